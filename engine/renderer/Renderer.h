#pragma once
// The frame's command queue. Nodes add sprite quads (already transformed to
// world space on the CPU) and custom commands during the visit; render()
// executes them in order. Quads that share texture, program state and blend
// function are merged into one draw call: consecutive ones, and also ones
// that can move back to an earlier draw of theirs because nothing queued in
// between overlaps them on screen (so the picture stays the same).
#include <cstdint>
#include <functional>
#include <vector>

#include "base/Types.h"

namespace engine {

class GLProgramState;
class Texture2D;

struct V3F_C4B_T2F {
    float x, y, z;
    Color4B color;
    float u, v;
};

// Vertex order of a quad: bottom-left, bottom-right, top-left, top-right.
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F bl, br, tl, tr;
};

class Renderer {
public:
    Renderer();
    ~Renderer();

    // Creates the GL buffers; call once the context is current.
    bool initGL();

    // Adds `count` quads. Vertices are copied.
    void addQuads(const V3F_C4B_T2F_Quad* quads, size_t count, Texture2D* texture, GLProgramState* state,
                  const BlendFunc& blend);
    // Runs `fn` in order between the queued draws (GL state changes, custom drawing).
    void addCommand(std::function<void()> fn);

    // Executes everything queued so far (also used mid-frame to "render now").
    void render();
    void clear(const Color4F& color, bool depth = true, bool stencil = true);

    // Render target state used by the queued draws; pushed by render textures.
    struct Target {
        unsigned framebuffer;
        int viewport[4];
        Mat4 projection;
    };
    void setTarget(const Target& t);  // applies at once
    const Target& getTarget() const { return _target; }
    void pushTarget(const Target& t);
    void popTarget();
    void setDefaultTarget(const Target& t) { _defaultTarget = t; }
    const Target& getDefaultTarget() const { return _defaultTarget; }

    // Draws one batch of raw vertices right now with a program state (for
    // custom commands). Vertices in the space the program expects.
    void drawNow(const V3F_C4B_T2F_Quad* quads, size_t count, Texture2D* texture, GLProgramState* state,
                 const BlendFunc& blend, const Mat4& modelView = Mat4());

    // Per-frame statistics (reset by beginFrame()).
    void beginFrame();
    unsigned getDrawCalls() const { return _drawCalls; }
    unsigned getDrawnQuads() const { return _drawnQuads; }
    // Quads dropped because they lay wholly outside the render target.
    unsigned getCulledQuads() const { return _culledQuads; }
    // Disables merging and moving (for the batching benchmark's reference path).
    void setBatchingEnabled(bool on) { _batching = on; }

    // A 1x1 white texture: solid colours draw through the texture program
    // and so batch with sprites.
    Texture2D* getWhiteTexture() const { return _white; }

    // The pending queue (for tests).
    size_t getQueuedCommandCount() const { return _commands.size(); }

    struct Bounds {
        float minX, minY, maxX, maxY;
    };

private:
    bool isOutsideTarget(const Bounds& b) const;
    struct Command {
        enum class Kind { QUADS, CUSTOM } kind;
        size_t firstQuad = 0, quadCount = 0;
        unsigned textureName = 0;
        Texture2D* texture = nullptr;
        GLProgramState* state = nullptr;
        BlendFunc blend;
        // Every vertex is opaque white: the default program may draw the
        // texture alone (see drawQuadRange).
        bool white = false;
        std::function<void()> fn;
        // Screen rectangle of the quads (in the target's space).
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        // Pieces of the quad storage this draw takes, in order (moved draws join).
        int firstPiece = -1, lastPiece = -1;
    };
    struct Piece {
        size_t first, count;
        int next;
    };
    // Moves quad draws back to an earlier draw of the same batch where no
    // draw in between overlaps them, and lays the quads out in that order.
    void mergeMovableDraws(std::vector<Command>& commands);
    void drawQuadRange(const Command& c);
    // The state a draw runs with: the texture-only program for all-white
    // draws of the default program, else the draw's own.
    GLProgramState* stateFor(const Command& c) const;
    // Draws quads of the bound vertex buffer, in pieces the 16-bit indices can address.
    void drawBoundQuads(size_t firstQuad, size_t count);
    void applyBlend(const BlendFunc& b);
    void bindBuffers();
    void pointAttributes(size_t firstQuad);
    // Forgets what is bound, after GL was used by someone else.
    void invalidateStateCache();

    static constexpr size_t kNoChunk = static_cast<size_t>(-1);
    static constexpr unsigned kNoTexture = 0xFFFFFFFFu;

    std::vector<Command> _commands, _executing, _merged;
    std::vector<V3F_C4B_T2F_Quad> _quads, _mergedQuads;
    std::vector<Piece> _pieces;
    // Vertex buffers used in turn, one per pass: a pass writes into a buffer
    // the driver finished reading frames ago, so it neither waits nor
    // allocates a fresh store each frame.
    static constexpr int kVertexBuffers = 3;
    unsigned _vbos[kVertexBuffers] = {};
    size_t _vboCapacity[kVertexBuffers] = {};
    int _nextVbo = 0;
    unsigned _vbo = 0, _ibo = 0, _immediateVbo = 0;
    unsigned _drawCalls = 0, _drawnQuads = 0, _culledQuads = 0;
    bool _batching = true;
    bool _rendering = false;
    Target _target{}, _defaultTarget{};
    std::vector<Target> _targetStack;
    BlendFunc _currentBlend{0xFFFF, 0xFFFF};
    // What the queued draws last set, so repeats are skipped.
    const GLProgramState* _appliedState = nullptr;
    unsigned _appliedVersion = 0;
    Mat4 _appliedProjection;
    unsigned _boundTexture = kNoTexture;
    bool _buffersBound = false;
    size_t _pointedChunk = kNoChunk;
    Texture2D* _white = nullptr;
    // The default sprite program's shared state and its texture-only twin,
    // looked up at the start of each render (the program cache owns them).
    GLProgramState* _spriteState = nullptr;
    GLProgramState* _textureOnlyState = nullptr;
};

}  // namespace engine
