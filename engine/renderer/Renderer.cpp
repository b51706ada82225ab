#include "renderer/Renderer.h"

#include <malloc.h>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/Director.h"
#include "base/Log.h"
#include "platform/GLView.h"
#include "renderer/GL.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"

namespace engine {

namespace {
// 16-bit indices address at most 65536 vertices per draw.
constexpr size_t kMaxQuadsPerDraw = 65536 / 4;
// How many draws are ordered together (the work grows with its square).
constexpr size_t kMoveWindow = 128;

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
    _drawList.clear();
}

void Renderer::recordDraw(Texture2D* texture, const GLProgramState* state, const BlendFunc& blend, size_t quads,
                          const Bounds& bounds, bool custom) {
    DrawRecord r;
    r.textureName = texture ? texture->getName() : 0;
    if (texture) r.texture = texture->getPath();
    r.state = state;
    r.blend = blend;
    r.quads = static_cast<unsigned>(quads);
    r.bounds = bounds;
    r.framebuffer = _target.framebuffer;
    r.custom = custom;
    _drawList.push_back(std::move(r));
}

std::string Renderer::describeDrawList() const {
    std::string out;
    char line[512];
    unsigned call = 0;
    for (const DrawRecord& r : _drawList) {
        if (r.command) {
            out += "    (custom command)\n";
            continue;
        }
        // Paths from the content pack's root: short enough to read.
        std::string name = r.texture;
        if (const size_t at = name.rfind("assets/"); at != std::string::npos) name.erase(0, at + 7);
        std::snprintf(line, sizeof line,
                      "%3u %s fb %u tex %u %-40s state %p blend %x/%x quads %u at (%.0f,%.0f)-(%.0f,%.0f)\n", call++,
                      r.custom ? "custom" : "queued", r.framebuffer, r.textureName, name.c_str(),
                      static_cast<const void*>(r.state), r.blend.src, r.blend.dst, r.quads, r.bounds.minX,
                      r.bounds.minY, r.bounds.maxX, r.bounds.maxY);
        out += line;
    }
    return out;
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
    Bounds b = boundsOf(quads, count);
    bool clipped = false;
    if (isOutsideTarget(b) || !clipBounds(b, clipped)) {
        _culledQuads += static_cast<unsigned>(count);
        return;
    }
    const bool white = allOpaqueWhite(quads, count);
    if (_batching && !_commands.empty()) {
        Command& last = _commands.back();
        if (last.kind == Command::Kind::QUADS && last.textureName == name && last.state == state &&
            last.blend == blend && last.clipped == clipped && (!clipped || last.clip.equals(_clipStack.back())) &&
            last.firstQuad + last.quadCount == _quads.size()) {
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
    c.clipped = clipped;
    if (clipped) c.clip = _clipStack.back();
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
    // It runs under the scissor it was queued under.
    c.clipped = !_clipStack.empty();
    if (c.clipped) c.clip = _clipStack.back();
    _commands.push_back(std::move(c));
}

void Renderer::pushClip(const Rect& rect) {
    if (_clipStack.empty()) {
        _clipStack.push_back(rect);
        return;
    }
    // Inside an enclosing clip only the overlap shows.
    const Rect& outer = _clipStack.back();
    const float x0 = std::max(rect.getMinX(), outer.getMinX()), x1 = std::min(rect.getMaxX(), outer.getMaxX());
    const float y0 = std::max(rect.getMinY(), outer.getMinY()), y1 = std::min(rect.getMaxY(), outer.getMaxY());
    _clipStack.push_back(Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)));
}

void Renderer::popClip() {
    if (!_clipStack.empty()) _clipStack.pop_back();
}

bool Renderer::clipBounds(Bounds& b, bool& clipped) const {
    clipped = false;
    if (_clipStack.empty()) return true;
    const Rect& r = _clipStack.back();
    clipped = true;
    const GLView* view = Director::getInstance()->getOpenGLView();
    // Only on the screen do points map to the view's pixels as the scissor
    // box assumes; elsewhere every draw keeps its clip.
    if (!view || _target.framebuffer != _defaultTarget.framebuffer) return true;
    // The pixels the scissor keeps, as GLView::setScissorInPoints rounds
    // them, against the pixels whose centres the quad's rectangle holds
    // (widened by a 64th of a pixel for the rasteriser's snapping).
    const float sx = view->getScaleX(), sy = view->getScaleY();
    const Rect& vp = view->getViewPortRect();
    const float boxX0 = std::floor(r.origin.x * sx + vp.origin.x), boxY0 = std::floor(r.origin.y * sy + vp.origin.y);
    const float boxX1 = boxX0 + std::ceil(r.size.width * sx), boxY1 = boxY0 + std::ceil(r.size.height * sy);
    constexpr float kSnap = 1.0f / 64;
    const float px0 = std::ceil(b.minX * sx + vp.origin.x - 0.5f - kSnap);
    const float px1 = std::floor(b.maxX * sx + vp.origin.x - 0.5f + kSnap);
    const float py0 = std::ceil(b.minY * sy + vp.origin.y - 0.5f - kSnap);
    const float py1 = std::floor(b.maxY * sy + vp.origin.y - 0.5f + kSnap);
    if (px1 < boxX0 || px0 >= boxX1 || py1 < boxY0 || py0 >= boxY1 || px1 < px0 || py1 < py0)
        return false;  // none of its pixels is kept
    if (px0 >= boxX0 && px1 < boxX1 && py0 >= boxY0 && py1 < boxY1) {
        clipped = false;  // the scissor keeps every pixel it can cover
        return true;
    }
    // What it can draw lies within the box (a pixel's margin around it).
    b.minX = std::max(b.minX, (boxX0 - 1 - vp.origin.x) / sx);
    b.minY = std::max(b.minY, (boxY0 - 1 - vp.origin.y) / sy);
    b.maxX = std::min(b.maxX, (boxX1 + 1 - vp.origin.x) / sx);
    b.maxY = std::min(b.maxY, (boxY1 + 1 - vp.origin.y) / sy);
    return true;
}

void Renderer::applyClip(const Command& c) {
    if (!c.clipped) {
        if (_appliedClipKind != AppliedClip::NONE) glDisable(GL_SCISSOR_TEST);
        _appliedClipKind = AppliedClip::NONE;
        return;
    }
    if (_appliedClipKind == AppliedClip::RECT && _appliedClip.equals(c.clip)) return;
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return;
    glEnable(GL_SCISSOR_TEST);
    view->setScissorInPoints(c.clip.origin.x, c.clip.origin.y, c.clip.size.width, c.clip.size.height);
    _appliedClipKind = AppliedClip::RECT;
    _appliedClip = c.clip;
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
    _appliedClipKind = AppliedClip::UNKNOWN;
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
    applyClip(c);
    if (_recordDraws) recordDraw(c.texture, c.state, c.blend, c.quadCount, {c.minX, c.minY, c.maxX, c.maxY}, false);
    drawBoundQuads(c.firstQuad, c.quadCount);
}

namespace {
bool overlaps(float aMinX, float aMinY, float aMaxX, float aMaxY, float bMinX, float bMinY, float bMaxX, float bMaxY) {
    // Touching counts as overlapping: a shared edge's pixels may belong to either.
    return aMinX <= bMaxX && bMinX <= aMaxX && aMinY <= bMaxY && bMinY <= aMaxY;
}
}  // namespace

bool Renderer::sameBatch(const Command& a, const Command& b) {
    return a.textureName == b.textureName && a.state == b.state && a.blend == b.blend && a.clipped == b.clipped &&
           (!a.clipped || a.clip.equals(b.clip));
}

bool Renderer::overlap(const Command& a, const Command& b) {
    return overlaps(a.minX, a.minY, a.maxX, a.maxY, b.minX, b.minY, b.maxX, b.maxY);
}

bool Renderer::batchesOverlap(const Batch& a, const Batch& b, const Command* run) const {
    if (!overlaps(a.minX, a.minY, a.maxX, a.maxY, b.minX, b.minY, b.maxX, b.maxY)) return false;
    // The rectangles around both batches meet; their draws may still lie apart.
    for (int i : a.members)
        for (int j : b.members)
            if (overlap(run[i], run[j])) return true;
    return false;
}

void Renderer::orderRun(Command* run, size_t n) {
    // Every draw must stay after the earlier draws it overlaps; draws that
    // do not overlap may change places. Each draw in turn joins the first
    // batch of its kind that lies after everything it overlaps; failing
    // that, the batches in its way move in front of the latest batch of its
    // kind when they overlap nothing they pass; failing that, it starts a
    // batch of its own at the end.
    _batches.clear();
    _batchOrder.clear();
    _batchOf.assign(n, -1);
    for (size_t j = 0; j < n; ++j) {
        const Command& c = run[j];
        int after = -1;  // the last position c must follow
        for (size_t i = 0; i < j; ++i)
            if (overlap(run[i], c)) after = std::max(after, _batches[static_cast<size_t>(_batchOf[i])].pos);
        int joined = -1;
        for (size_t p = static_cast<size_t>(std::max(after, 0)); p < _batchOrder.size() && joined < 0; ++p)
            if (sameBatch(run[_batches[static_cast<size_t>(_batchOrder[p])].members.front()], c))
                joined = _batchOrder[p];
        if (joined < 0) joined = liftInFrontOf(run, j, after);
        if (joined < 0) {
            joined = static_cast<int>(_batches.size());
            Batch b;
            b.pos = static_cast<int>(_batchOrder.size());
            b.minX = c.minX;
            b.minY = c.minY;
            b.maxX = c.maxX;
            b.maxY = c.maxY;
            _batches.push_back(std::move(b));
            _batchOrder.push_back(joined);
        }
        Batch& b = _batches[static_cast<size_t>(joined)];
        b.members.push_back(static_cast<int>(j));
        b.minX = std::min(b.minX, c.minX);
        b.minY = std::min(b.minY, c.minY);
        b.maxX = std::max(b.maxX, c.maxX);
        b.maxY = std::max(b.maxY, c.maxY);
        _batchOf[j] = joined;
    }
}

int Renderer::liftInFrontOf(const Command* run, size_t j, int after) {
    if (after < 0) return -1;
    // The latest batch of the draw's kind, before `after`.
    int target = -1;
    for (int p = after - 1; p >= 0 && target < 0; --p)
        if (sameBatch(run[_batches[static_cast<size_t>(_batchOrder[static_cast<size_t>(p)])].members.front()], run[j]))
            target = _batchOrder[static_cast<size_t>(p)];
    if (target < 0) return -1;
    const int from = _batches[static_cast<size_t>(target)].pos;
    // The batches behind it holding draws that this one overlaps.
    _lifted.clear();
    for (size_t i = 0; i < j; ++i) {
        const int b = _batchOf[i];
        if (_batches[static_cast<size_t>(b)].pos > from && overlap(run[i], run[j]) &&
            std::find(_lifted.begin(), _lifted.end(), b) == _lifted.end())
            _lifted.push_back(b);
    }
    std::sort(_lifted.begin(), _lifted.end(), [this](int a, int b) {
        return _batches[static_cast<size_t>(a)].pos < _batches[static_cast<size_t>(b)].pos;
    });
    // Each moves in front of the target past every batch from the target up
    // to itself, except those lifted before it (they stay in front of it).
    for (size_t k = 0; k < _lifted.size(); ++k) {
        const Batch& z = _batches[static_cast<size_t>(_lifted[k])];
        for (int p = from; p < z.pos; ++p) {
            const int other = _batchOrder[static_cast<size_t>(p)];
            if (std::find(_lifted.begin(), _lifted.begin() + static_cast<std::ptrdiff_t>(k), other) !=
                _lifted.begin() + static_cast<std::ptrdiff_t>(k))
                continue;
            if (batchesOverlap(z, _batches[static_cast<size_t>(other)], run)) return -1;
        }
    }
    // Move them, keeping their order, and renumber the positions.
    std::vector<int>& order = _batchOrder;
    for (int b : _lifted) order.erase(std::find(order.begin(), order.end(), b));
    order.insert(order.begin() + from, _lifted.begin(), _lifted.end());
    for (size_t p = 0; p < order.size(); ++p) _batches[static_cast<size_t>(order[p])].pos = static_cast<int>(p);
    return target;
}

void Renderer::mergeMovableDraws(std::vector<Command>& commands) {
    _merged.clear();
    _pieces.clear();
    // Runs of quad draws between custom commands (they may change any state:
    // nothing moves past them), at most kMoveWindow draws each, are ordered
    // into batches; neighbouring batches of one kind draw as one.
    for (size_t start = 0; start < commands.size();) {
        if (commands[start].kind != Command::Kind::QUADS) {
            _merged.push_back(std::move(commands[start]));
            ++start;
            continue;
        }
        size_t end = start;
        while (end < commands.size() && end - start < kMoveWindow && commands[end].kind == Command::Kind::QUADS) ++end;
        Command* run = &commands[start];
        const size_t n = end - start;
        orderRun(run, n);
        for (int id : _batchOrder) {
            const Batch& b = _batches[static_cast<size_t>(id)];
            for (int m : b.members) {
                Command& c = run[m];
                const int piece = static_cast<int>(_pieces.size());
                _pieces.push_back({c.firstQuad, c.quadCount, -1});
                if (!_merged.empty()) {
                    Command& last = _merged.back();
                    if (last.kind == Command::Kind::QUADS && sameBatch(last, c)) {
                        // Joins the draw before it: one draw call.
                        _pieces[static_cast<size_t>(last.lastPiece)].next = piece;
                        last.lastPiece = piece;
                        last.quadCount += c.quadCount;
                        last.white = last.white && c.white;
                        last.minX = std::min(last.minX, c.minX);
                        last.minY = std::min(last.minY, c.minY);
                        last.maxX = std::max(last.maxX, c.maxX);
                        last.maxY = std::max(last.maxY, c.maxY);
                        if (c.texture) c.texture->release();  // the joined draw holds the same ones
                        c.state->release();
                        continue;
                    }
                }
                c.firstPiece = c.lastPiece = piece;
                _merged.push_back(std::move(c));
            }
        }
        start = end;
    }
    commands.swap(_merged);
    _merged.clear();
    // The quads are in draw order already unless a draw changed places.
    bool moved = false;
    size_t next = 0;
    for (const Command& c : commands) {
        if (c.kind != Command::Kind::QUADS) continue;
        for (int p = c.firstPiece; p >= 0 && !moved; p = _pieces[static_cast<size_t>(p)].next) {
            if (_pieces[static_cast<size_t>(p)].first != next) moved = true;
            next += _pieces[static_cast<size_t>(p)].count;
        }
    }
    if (!moved) return;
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

uint64_t Renderer::s_completedRenders = 0;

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
                if (_recordDraws) {
                    _drawList.emplace_back();
                    _drawList.back().command = true;
                }
                applyClip(c);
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
    // Whoever draws next (a clear, a read-back) expects no scissor.
    if (_appliedClipKind == AppliedClip::RECT) glDisable(GL_SCISSOR_TEST);
    _appliedClipKind = AppliedClip::UNKNOWN;
    _rendering = false;
    ++s_completedRenders;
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
    if (_recordDraws) recordDraw(texture, state, blend, count, boundsOf(quads, count), true);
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
