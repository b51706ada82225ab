#pragma once
// The frame's command queue. Nodes add sprite quads (already transformed to
// world space on the CPU) and custom commands during the visit; render()
// executes them in order. Quads that share texture, program state and blend
// function are merged into one draw call: consecutive ones, and also ones
// that can move back to an earlier draw of theirs because nothing queued in
// between overlaps them on screen (so the picture stays the same).
#include <cstdint>
#include <functional>
#include <string>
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

    // Clips what is queued until the matching popClip to a rectangle in
    // design points (the view's scissor box around it), inside any enclosing
    // clip. A clip is part of the draws, not a barrier between them: quads
    // well inside it draw unclipped and batch with everything else, quads
    // wholly outside it are dropped, the others batch with their own clip.
    void pushClip(const Rect& rect);
    void popClip();

    // Executes everything queued so far (also used mid-frame to "render now").
    void render();
    // How many times the queue has been emptied so far: a draw queued
    // before it has run once the count has gone past its value then.
    static uint64_t completedRenders() { return s_completedRenders; }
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

    // A debug switch: records every draw call of the frame (cleared by
    // beginFrame()), to see which textures alternate where a frame splits.
    // drawNow's calls (custom commands) are recorded too, with custom = true,
    // and where each custom command ran (command = true).
    struct DrawRecord {
        unsigned textureName = 0;
        std::string texture;  // the texture's path ("atlas page" for a page)
        const GLProgramState* state = nullptr;
        BlendFunc blend;
        unsigned quads = 0;
        Bounds bounds{};
        unsigned framebuffer = 0;  // the target drawn into
        bool custom = false;
        bool command = false;  // not a draw: a custom command ran here
    };
    void setDrawListRecording(bool on) { _recordDraws = on; }
    const std::vector<DrawRecord>& getDrawList() const { return _drawList; }
    // The draw list as text, one call a line.
    std::string describeDrawList() const;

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
        // The scissor rectangle it draws through, in design points.
        bool clipped = false;
        Rect clip;
    };
    struct Piece {
        size_t first, count;
        int next;
    };
    // A batch of draws of one kind being formed: its draws (indices into
    // the run), its place in the run's new order, the rectangle around them.
    struct Batch {
        std::vector<int> members;
        int pos = 0;
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
    };
    // Changes the order of quad draws so that draws of one texture, program
    // state and blend function come together where the picture stays the
    // same (a draw stays after every earlier draw it overlaps), and lays the
    // quads out in that order.
    void mergeMovableDraws(std::vector<Command>& commands);
    // Forms the batches of a run of quad draws (_batches, _batchOrder).
    void orderRun(Command* run, size_t n);
    // Moves the batches holding what draw j overlaps in front of the latest
    // batch of j's kind, if they overlap nothing they pass; that batch, or -1.
    int liftInFrontOf(const Command* run, size_t j, int after);
    static bool sameBatch(const Command& a, const Command& b);
    static bool overlap(const Command& a, const Command& b);
    bool batchesOverlap(const Batch& a, const Batch& b, const Command* run) const;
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
    // Sets the scissor a command was queued under.
    void applyClip(const Command& c);
    // Applies the current clip to a quad draw's rectangle: false when it
    // falls wholly outside; `clipped` when the clip cuts into it.
    bool clipBounds(Bounds& b, bool& clipped) const;
    void recordDraw(Texture2D* texture, const GLProgramState* state, const BlendFunc& blend, size_t quads,
                    const Bounds& bounds, bool custom);

    static constexpr size_t kNoChunk = static_cast<size_t>(-1);
    static constexpr unsigned kNoTexture = 0xFFFFFFFFu;

    std::vector<Command> _commands, _executing, _merged;
    std::vector<V3F_C4B_T2F_Quad> _quads, _mergedQuads;
    std::vector<Piece> _pieces;
    std::vector<Batch> _batches;
    std::vector<int> _batchOrder, _batchOf, _lifted;
    // Vertex buffers used in turn, one per pass: a pass writes into a buffer
    // the driver finished reading frames ago, so it neither waits nor
    // allocates a fresh store each frame.
    static constexpr int kVertexBuffers = 3;
    static uint64_t s_completedRenders;
    unsigned _vbos[kVertexBuffers] = {};
    size_t _vboCapacity[kVertexBuffers] = {};
    int _nextVbo = 0;
    unsigned _vbo = 0, _ibo = 0, _immediateVbo = 0;
    unsigned _drawCalls = 0, _drawnQuads = 0, _culledQuads = 0;
    bool _batching = true;
    bool _recordDraws = false;
    std::vector<DrawRecord> _drawList;
    bool _rendering = false;
    Target _target{}, _defaultTarget{};
    std::vector<Target> _targetStack;
    std::vector<Rect> _clipStack;
    enum class AppliedClip { UNKNOWN, NONE, RECT } _appliedClipKind = AppliedClip::UNKNOWN;
    Rect _appliedClip;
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
