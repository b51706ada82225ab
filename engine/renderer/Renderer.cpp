#include "renderer/Renderer.h"

#include <malloc.h>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "base/Log.h"
#include "renderer/GL.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"

namespace engine {

namespace {
// 16-bit indices address at most 65536 vertices per draw.
constexpr size_t kMaxQuadsPerDraw = 65536 / 4;
// How many earlier draws a draw may move back past to join its batch.
constexpr size_t kMoveWindow = 64;

using Bounds = Renderer::Bounds;
Bounds boundsOf(const V3F_C4B_T2F_Quad* quads, size_t count) {
    Bounds b{quads[0].bl.x, quads[0].bl.y, quads[0].bl.x, quads[0].bl.y};
    for (size_t i = 0; i < count; ++i)
        for (const V3F_C4B_T2F* v : {&quads[i].bl, &quads[i].br, &quads[i].tl, &quads[i].tr}) {
            b.minX = std::min(b.minX, v->x);
            b.maxX = std::max(b.maxX, v->x);
            b.minY = std::min(b.minY, v->y);
            b.maxY = std::max(b.maxY, v->y);
        }
    return b;
}

bool allOpaqueWhite(const V3F_C4B_T2F_Quad* quads, size_t count) {
    static_assert(sizeof(Color4B) == 4);
    uint32_t all = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i)
        for (const V3F_C4B_T2F* v : {&quads[i].bl, &quads[i].br, &quads[i].tl, &quads[i].tr}) {
            uint32_t c;
            std::memcpy(&c, &v->color, sizeof c);
            all &= c;
        }
    return all == 0xFFFFFFFFu;
}
}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() {
    if (_vbos[0]) glDeleteBuffers(kVertexBuffers, _vbos);
    if (_ibo) glDeleteBuffers(1, &_ibo);
    if (_immediateVbo) glDeleteBuffers(1, &_immediateVbo);
    if (_white) _white->release();
}

bool Renderer::initGL() {
    // The GL driver allocates and frees its per-frame storage every frame;
    // glibc would hand the heap's top back to the kernel each time and the
    // next frame would fault the pages in again (a third of the main
    // thread's time with many sprites). Keeping 4 MiB at the top avoids it.
    mallopt(M_TOP_PAD, 4 << 20);
    glGenBuffers(kVertexBuffers, _vbos);
    _vbo = _vbos[0];
    glGenBuffers(1, &_ibo);
    glGenBuffers(1, &_immediateVbo);
    std::vector<uint16_t> indices(kMaxQuadsPerDraw * 6);
    for (size_t q = 0; q < kMaxQuadsPerDraw; ++q) {
        uint16_t b = static_cast<uint16_t>(q * 4);
        uint16_t* i = &indices[q * 6];
        i[0] = b;
        i[1] = b + 1;
        i[2] = b + 2;
        i[3] = b + 2;
        i[4] = b + 1;
        i[5] = b + 3;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint16_t), indices.data(), GL_STATIC_DRAW);
    _white = new Texture2D();
    const uint8_t px[4] = {255, 255, 255, 255};
    _white->initWithData(px, 1, 1, true);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    CHECK_GL_ERROR();
    return true;
}

void Renderer::beginFrame() {
    _drawCalls = 0;
    _drawnQuads = 0;
    _culledQuads = 0;
}

bool Renderer::isOutsideTarget(const Bounds& b) const {
    // Quads wholly outside the target's clip volume draw no pixel: a pager's
    // far pages, a list scrolled away. Only for a flat (orthographic) projection.
    const float* m = _target.projection.m;
    if (m[3] != 0 || m[7] != 0 || m[15] != 1) return false;
    float minX = 2, maxX = -2, minY = 2, maxY = -2;
    for (const auto& [x, y] : {std::pair{b.minX, b.minY}, {b.maxX, b.minY}, {b.minX, b.maxY}, {b.maxX, b.maxY}}) {
        const float cx = m[0] * x + m[4] * y + m[12], cy = m[1] * x + m[5] * y + m[13];
        minX = std::min(minX, cx);
        maxX = std::max(maxX, cx);
        minY = std::min(minY, cy);
        maxY = std::max(maxY, cy);
    }
    return maxX < -1 || minX > 1 || maxY < -1 || minY > 1;
}

void Renderer::addQuads(const V3F_C4B_T2F_Quad* quads, size_t count, Texture2D* texture, GLProgramState* state,
                        const BlendFunc& blend) {
    if (!count || !state) return;
    unsigned name = texture ? texture->getName() : 0;
    const Bounds b = boundsOf(quads, count);
    if (isOutsideTarget(b)) {
        _culledQuads += static_cast<unsigned>(count);
        return;
    }
    const bool white = allOpaqueWhite(quads, count);
    if (_batching && !_commands.empty()) {
        Command& last = _commands.back();
        if (last.kind == Command::Kind::QUADS && last.textureName == name && last.state == state &&
            last.blend == blend && last.firstQuad + last.quadCount == _quads.size()) {
            _quads.insert(_quads.end(), quads, quads + count);
            last.quadCount += count;
            last.white = last.white && white;
            last.minX = std::min(last.minX, b.minX);
            last.minY = std::min(last.minY, b.minY);
            last.maxX = std::max(last.maxX, b.maxX);
            last.maxY = std::max(last.maxY, b.maxY);
            return;
        }
    }
    Command c;
    c.kind = Command::Kind::QUADS;
    c.firstQuad = _quads.size();
    c.quadCount = count;
    c.textureName = name;
    c.texture = texture;
    c.state = state;
    c.blend = blend;
    c.white = white;
    c.minX = b.minX;
    c.minY = b.minY;
    c.maxX = b.maxX;
    c.maxY = b.maxY;
    // Keep what the command needs alive until it has run.
    if (texture) texture->retain();
    state->retain();
    _quads.insert(_quads.end(), quads, quads + count);
    _commands.push_back(std::move(c));
}

void Renderer::addCommand(std::function<void()> fn) {
    Command c;
    c.kind = Command::Kind::CUSTOM;
    c.fn = std::move(fn);
    _commands.push_back(std::move(c));
}

void Renderer::bindBuffers() {
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glEnableVertexAttribArray(GLProgram::ATTRIB_POSITION);
    glEnableVertexAttribArray(GLProgram::ATTRIB_COLOR);
    glEnableVertexAttribArray(GLProgram::ATTRIB_TEX_COORD);
    _pointedChunk = kNoChunk;
}

void Renderer::pointAttributes(size_t firstQuad) {
    // Positions are 2D (z is always 0): the driver fetches two floats, w = 1.
    size_t base = firstQuad * sizeof(V3F_C4B_T2F_Quad);
    glVertexAttribPointer(GLProgram::ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F),
                          reinterpret_cast<void*>(base + offsetof(V3F_C4B_T2F, x)));
    glVertexAttribPointer(GLProgram::ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V3F_C4B_T2F),
                          reinterpret_cast<void*>(base + offsetof(V3F_C4B_T2F, color)));
    glVertexAttribPointer(GLProgram::ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F),
                          reinterpret_cast<void*>(base + offsetof(V3F_C4B_T2F, u)));
}

void Renderer::invalidateStateCache() {
    _currentBlend = BlendFunc{0xFFFF, 0xFFFF};
    _appliedState = nullptr;
    _boundTexture = kNoTexture;
    _buffersBound = false;
}

void Renderer::applyBlend(const BlendFunc& b) {
    if (b == _currentBlend) return;
    if (b == BlendFunc::DISABLE) glDisable(GL_BLEND);
    else {
        glEnable(GL_BLEND);
        glBlendFunc(b.src, b.dst);
    }
    _currentBlend = b;
}

void Renderer::drawBoundQuads(size_t firstQuad, size_t count) {
    // The attributes point at the start of a chunk of quads the 16-bit
    // indices can address; a range draws with an index offset inside its
    // chunk, so the pointers change only when a frame outgrows a chunk.
    while (count > 0) {
        size_t chunk = firstQuad / kMaxQuadsPerDraw;
        if (chunk != _pointedChunk) {
            pointAttributes(chunk * kMaxQuadsPerDraw);
            _pointedChunk = chunk;
        }
        size_t inChunk = firstQuad - chunk * kMaxQuadsPerDraw;
        size_t n = std::min(kMaxQuadsPerDraw - inChunk, count);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<void*>(inChunk * 6 * sizeof(uint16_t)));
        ++_drawCalls;
        _drawnQuads += static_cast<unsigned>(n);
        firstQuad += n;
        count -= n;
    }
}

GLProgramState* Renderer::stateFor(const Command& c) const {
    // White times the texture is the texture: the same picture, and the
    // rasteriser has one varying less to interpolate per pixel, the vertex
    // stage one attribute less to fetch and pass on. Only for the shared
    // default state, and only while nobody has given it uniforms of its own.
    if (c.white && c.state == _spriteState && _textureOnlyState && c.state->getUniformCount() == 0)
        return _textureOnlyState;
    return c.state;
}

void Renderer::drawQuadRange(const Command& c) {
    if (!_buffersBound) {
        bindBuffers();
        _buffersBound = true;
    }
    // The program and its uniforms go to GL only when they differ from the
    // previous draw's: consecutive draws of one state pay for it once.
    GLProgramState* state = stateFor(c);
    if (state != _appliedState || state->getVersion() != _appliedVersion ||
        std::memcmp(_target.projection.m, _appliedProjection.m, sizeof _appliedProjection.m) != 0) {
        state->apply(_target.projection, Mat4());
        _appliedState = state;
        _appliedVersion = state->getVersion();
        _appliedProjection = _target.projection;
    }
    if (c.textureName != _boundTexture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, c.textureName);
        _boundTexture = c.textureName;
    }
    // An opaque texture under opaque white vertices gives alpha 1 at every
    // pixel, and both alpha blends then write the source unchanged: the
    // rasteriser need not read the framebuffer back.
    const bool opaque = c.white && c.texture && c.texture->isOpaque() &&
                        (c.blend == BlendFunc::ALPHA_PREMULTIPLIED || c.blend == BlendFunc::ALPHA_NON_PREMULTIPLIED);
    applyBlend(opaque ? BlendFunc::DISABLE : c.blend);
    drawBoundQuads(c.firstQuad, c.quadCount);
}

void Renderer::mergeMovableDraws(std::vector<Command>& commands) {
    _merged.clear();
    _pieces.clear();
    bool moved = false;
    size_t barrier = 0;  // custom commands may change any state: nothing moves past them
    for (Command& c : commands) {
        if (c.kind != Command::Kind::QUADS) {
            _merged.push_back(std::move(c));
            barrier = _merged.size();
            continue;
        }
        const int piece = static_cast<int>(_pieces.size());
        _pieces.push_back({c.firstQuad, c.quadCount, -1});
        Command* target = nullptr;
        for (size_t j = _merged.size(); j > barrier && _merged.size() - j < kMoveWindow; --j) {
            Command& o = _merged[j - 1];
            if (o.textureName == c.textureName && o.state == c.state && o.blend == c.blend) {
                target = &o;
                break;
            }
            // Touching counts as overlapping: a shared edge's pixels may belong to either.
            if (o.minX <= c.maxX && c.minX <= o.maxX && o.minY <= c.maxY && c.minY <= o.maxY) break;
        }
        if (!target) {
            c.firstPiece = c.lastPiece = piece;
            _merged.push_back(std::move(c));
            continue;
        }
        moved = true;
        _pieces[static_cast<size_t>(target->lastPiece)].next = piece;
        target->lastPiece = piece;
        target->quadCount += c.quadCount;
        target->white = target->white && c.white;
        target->minX = std::min(target->minX, c.minX);
        target->minY = std::min(target->minY, c.minY);
        target->maxX = std::max(target->maxX, c.maxX);
        target->maxY = std::max(target->maxY, c.maxY);
        if (c.texture) c.texture->release();  // the joined draw holds the same ones
        c.state->release();
    }
    commands.swap(_merged);
    _merged.clear();
    if (!moved) return;  // the quads are in draw order already
    // Lay the quads out in draw order, each draw's pieces one after another.
    _mergedQuads.clear();
    for (Command& c : commands) {
        if (c.kind != Command::Kind::QUADS) continue;
        c.firstQuad = _mergedQuads.size();
        for (int p = c.firstPiece; p >= 0; p = _pieces[static_cast<size_t>(p)].next) {
            const Piece& piece = _pieces[static_cast<size_t>(p)];
            _mergedQuads.insert(_mergedQuads.end(), _quads.begin() + static_cast<std::ptrdiff_t>(piece.first),
                                _quads.begin() + static_cast<std::ptrdiff_t>(piece.first + piece.count));
        }
    }
    _quads.swap(_mergedQuads);
}

void Renderer::render() {
    if (_rendering) return;  // a custom command asked for a flush: already flushing
    _rendering = true;
    // Custom commands may queue more work (a render texture drawn during the
    // frame); loop until the queue is empty.
    // GL state left by whoever drew before (a read-back, a test) is unknown.
    invalidateStateCache();
    if (!_commands.empty()) {
        _spriteState = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP);
        _textureOnlyState = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_POSITION_TEXTURE_NO_MVP);
    }
    while (!_commands.empty()) {
        // The queue and the quad storage keep their memory from frame to
        // frame; commands queued while these run go into the emptied ones.
        std::vector<Command>& commands = _executing;
        commands.swap(_commands);
        if (_batching) mergeMovableDraws(commands);

        if (size_t bytes = _quads.size() * sizeof(V3F_C4B_T2F_Quad)) {
            const int i = _nextVbo;
            _nextVbo = (_nextVbo + 1) % kVertexBuffers;
            _vbo = _vbos[i];
            glBindBuffer(GL_ARRAY_BUFFER, _vbo);
            if (bytes > _vboCapacity[i]) {
                _vboCapacity[i] = std::max(bytes, _vboCapacity[i] * 3 / 2);
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vboCapacity[i]), nullptr, GL_DYNAMIC_DRAW);
            }
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _quads.data());
        }
        _quads.clear();
        _buffersBound = false;

        for (auto& c : commands) {
            if (c.kind == Command::Kind::QUADS) {
                drawQuadRange(c);
            } else if (c.fn) {
                c.fn();
                invalidateStateCache();  // the command may have changed any of it
            }
        }
        for (auto& c : commands) {
            if (c.texture) c.texture->release();
            if (c.state) c.state->release();
        }
        commands.clear();
        CHECK_GL_ERROR();
    }
    _rendering = false;
}

void Renderer::drawNow(const V3F_C4B_T2F_Quad* quads, size_t count, Texture2D* texture, GLProgramState* state,
                       const BlendFunc& blend, const Mat4& modelView) {
    if (!count || !state) return;
    // A buffer of its own, so the quads of a flush in progress stay intact.
    size_t bytes = count * sizeof(V3F_C4B_T2F_Quad);
    glBindBuffer(GL_ARRAY_BUFFER, _immediateVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), quads, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glEnableVertexAttribArray(GLProgram::ATTRIB_POSITION);
    glEnableVertexAttribArray(GLProgram::ATTRIB_COLOR);
    glEnableVertexAttribArray(GLProgram::ATTRIB_TEX_COORD);
    state->apply(_target.projection, modelView);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture ? texture->getName() : 0);
    applyBlend(blend);
    _pointedChunk = kNoChunk;
    drawBoundQuads(0, count);
    // The queued draws' buffer, program and texture are no longer bound.
    invalidateStateCache();
    CHECK_GL_ERROR();
}

void Renderer::clear(const Color4F& color, bool depth, bool stencil) {
    glClearColor(color.r, color.g, color.b, color.a);
    GLbitfield bits = GL_COLOR_BUFFER_BIT;
    if (depth) {
        glClearDepthf(1.0f);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (stencil) {
        glClearStencil(0);
        glStencilMask(0xFF);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(bits);
}

void Renderer::setTarget(const Target& t) {
    _target = t;
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glViewport(t.viewport[0], t.viewport[1], t.viewport[2], t.viewport[3]);
}

void Renderer::pushTarget(const Target& t) {
    _targetStack.push_back(_target);
    setTarget(t);
}

void Renderer::popTarget() {
    if (_targetStack.empty()) {
        setTarget(_defaultTarget);
        return;
    }
    Target t = _targetStack.back();
    _targetStack.pop_back();
    setTarget(t);
}

}  // namespace engine
