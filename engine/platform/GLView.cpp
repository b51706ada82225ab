/*
 * Keeps the mapping between design points and frame pixels, and turns raw finger input into Touch
 * objects for a sink. Setting the frame size or the design size recomputes the scales and the
 * viewport rectangle, which the viewport, scissor and coordinate conversions all use. Input passes
 * through dispatchTouches(), which pairs platform finger ids with live touches in _activeTouches
 * and calls the sink synchronously. Key events go straight to their own sink.
 */
#include "platform/GLView.h"

#include <algorithm>
#include <cmath>

#include "platform/Image.h"
#include "renderer/GL.h"

namespace engine {

// Drops the map's references to touches still down; the sink hears nothing of it.
GLView::~GLView() {
    for (auto& [id, t] : _activeTouches) t->release();
}

void GLView::setFrameSize(float width, float height) {
    _frameSize = Size(width, height);
    // Without a design size the scales stay as they are and the viewport is simply the whole
    // frame.
    if (_designResolutionSize.width > 0) updateDesignResolution();
    else _viewPortRect = Rect(0, 0, width, height);
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) return;
    _designResolutionSize = Size(width, height);
    _resolutionPolicy = policy;
    // Does nothing while the frame size is still empty; setFrameSize() then finishes the work, so
    // the two may be called in either order.
    updateDesignResolution();
}

void GLView::updateDesignResolution() {
    const Size& f = _frameSize;
    const Size& d = _designResolutionSize;
    if (f.width <= 0 || f.height <= 0 || d.width <= 0 || d.height <= 0) return;
    // Example for the policies: a 1920x1080 frame with a 960x640 design gives scales 2 and 1.6875.
    // NO_BORDER takes 2 and SHOW_ALL takes 1.6875.
    _scaleX = f.width / d.width;
    _scaleY = f.height / d.height;
    switch (_resolutionPolicy) {
    case ResolutionPolicy::NO_BORDER: _scaleX = _scaleY = std::max(_scaleX, _scaleY); break;
    case ResolutionPolicy::SHOW_ALL: _scaleX = _scaleY = std::min(_scaleX, _scaleY); break;
    case ResolutionPolicy::FIXED_HEIGHT:
        _scaleX = _scaleY;
        // Replaces the requested width: 1920 / 1.6875 = 1137.8 becomes 1138. A later recompute
        // still starts from the kept height, so the replaced width does not affect its result.
        _designResolutionSize.width = std::ceil(f.width / _scaleX);
        break;
    case ResolutionPolicy::FIXED_WIDTH:
        _scaleY = _scaleX;
        _designResolutionSize.height = std::ceil(f.height / _scaleY);
        break;
    // EXACT_FIT and UNKNOWN keep separate scales, so the design area is stretched to fill the
    // frame.
    default: break;
    }
    float vw = _designResolutionSize.width * _scaleX, vh = _designResolutionSize.height * _scaleY;
    // The origin goes negative when the scaled design is larger than the frame: NO_BORDER above
    // gives 1920x1280 at y -100.
    _viewPortRect = Rect((f.width - vw) / 2, (f.height - vh) / 2, vw, vh);
}

Size GLView::getVisibleSize() const {
    // Only the part of the design that fits in the frame counts: in the example 960x540 of
    // 960x640.
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER)
        return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    return _designResolutionSize.width > 0 ? _designResolutionSize : _frameSize;
}

Vec2 GLView::getVisibleOrigin() const {
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        Size v = getVisibleSize();
        // The hidden part is split evenly between both sides, so the example's visible area starts
        // at y (640 - 540) / 2 = 50.
        return Vec2((_designResolutionSize.width - v.width) / 2, (_designResolutionSize.height - v.height) / 2);
    }
    return Vec2();
}

void GLView::setViewPortInPoints(float x, float y, float w, float h) {
    glViewport(static_cast<GLint>(x * _scaleX + _viewPortRect.origin.x),
               static_cast<GLint>(y * _scaleY + _viewPortRect.origin.y), static_cast<GLsizei>(w * _scaleX),
               static_cast<GLsizei>(h * _scaleY));
}

void GLView::setScissorInPoints(float x, float y, float w, float h) {
    // floor takes a negative edge downwards, -0.5 to -1, where a bare cast would give 0.
    glScissor(static_cast<GLint>(std::floor(x * _scaleX + _viewPortRect.origin.x)),
              static_cast<GLint>(std::floor(y * _scaleY + _viewPortRect.origin.y)),
              static_cast<GLsizei>(std::ceil(w * _scaleX)), static_cast<GLsizei>(std::ceil(h * _scaleY)));
}

bool GLView::isScissorEnabled() const { return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE; }

// Reads the box back from GL, so the result carries the whole-pixel rounding of
// setScissorInPoints() and may differ slightly from what was set.
Rect GLView::getScissorRect() const {
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    return Rect((box[0] - _viewPortRect.origin.x) / _scaleX, (box[1] - _viewPortRect.origin.y) / _scaleY,
                box[2] / _scaleX, box[3] / _scaleY);
}

bool GLView::readPixels(Image& out) const {
    const int w = static_cast<int>(_frameSize.width), h = static_cast<int>(_frameSize.height);
    if (w <= 0 || h <= 0) return false;
    // Widened before multiplying, so the byte count is not computed in int.
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    // Leaves the view's default framebuffer bound afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, getDefaultFramebuffer());
    // RGBA rows are a multiple of 4 bytes long, so this alignment adds no padding and the buffer
    // size above is exact.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up; images are top-down.
    std::vector<uint8_t> flipped(pixels.size());
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(&pixels[static_cast<size_t>(h - 1 - y) * row], row, &flipped[static_cast<size_t>(y) * row]);
    return out.initWithRawData(flipped.data(), flipped.size(), w, h, 8, true);
}

Vec2 GLView::convertToGL(const Vec2& s) const {
    // Screen pixels (y down) -> design points (y up).
    float x = (s.x - _viewPortRect.origin.x) / _scaleX;
    // The viewport's origin is measured from the bottom, so y is flipped before subtracting it.
    // With SHOW_ALL in the example (origin 150, 0), pixel (960, 540) becomes point (480, 320).
    float y = (_frameSize.height - s.y - _viewPortRect.origin.y) / _scaleY;
    return Vec2(x, y);
}

// The inverse of convertToGL(): scale and shift first, then flip y.
Vec2 GLView::convertToScreen(const Vec2& p) const {
    float x = p.x * _scaleX + _viewPortRect.origin.x;
    float y = _frameSize.height - (p.y * _scaleY + _viewPortRect.origin.y);
    return Vec2(x, y);
}

// Runs one phase for a batch of fingers. A press creates the touch and stores it in the map, which
// owns a reference until the finger ends or is cancelled; ids that do not suit the phase are
// skipped, and a batch with none left never reaches the sink.
void GLView::dispatchTouches(TouchPhase phase, int num, const int ids[], const float xs[], const float ys[]) {
    std::vector<Touch*> touches;
    for (int i = 0; i < num; ++i) {
        Vec2 screen(xs[i], ys[i]);
        auto it = _activeTouches.find(ids[i]);
        Touch* t = nullptr;
        if (phase == TouchPhase::BEGAN) {
            if (it != _activeTouches.end()) continue;  // the platform repeated a press
            t = new Touch();
            _activeTouches[ids[i]] = t;
        } else {
            if (it == _activeTouches.end()) continue;  // a move or release of an unknown finger
            t = it->second;
        }
        t->setTouchInfo(ids[i], convertToGL(screen), screen);
        touches.push_back(t);
    }
    if (touches.empty()) return;
    // Extra references for the length of the call: if the sink cancels touches during a move, the
    // map lets go of them while this vector still points to them.
    for (Touch* t : touches) t->retain();
    if (_touchSink) _touchSink(phase, touches);
    // Runs even without a sink, so finished fingers leave the map and their ids can start new
    // touches.
    if (phase == TouchPhase::ENDED || phase == TouchPhase::CANCELLED) {
        for (Touch* t : touches) {
            _activeTouches.erase(t->getID());
            t->release();  // the map's reference
        }
    }
    for (Touch* t : touches) t->release();
}

void GLView::handleTouchesBegin(int num, const int ids[], const float xs[], const float ys[]) {
    dispatchTouches(TouchPhase::BEGAN, num, ids, xs, ys);
}
void GLView::handleTouchesMove(int num, const int ids[], const float xs[], const float ys[]) {
    dispatchTouches(TouchPhase::MOVED, num, ids, xs, ys);
}
void GLView::handleTouchesEnd(int num, const int ids[], const float xs[], const float ys[]) {
    dispatchTouches(TouchPhase::ENDED, num, ids, xs, ys);
}
void GLView::handleTouchesCancel(int num, const int ids[], const float xs[], const float ys[]) {
    dispatchTouches(TouchPhase::CANCELLED, num, ids, xs, ys);
}

void GLView::cancelAllTouches() {
    // The ids and last positions are copied out first, because dispatching erases entries from the
    // map that this loop walks. The sink then gets a single CANCELLED call with all the fingers.
    std::vector<int> ids;
    std::vector<float> xs, ys;
    for (auto& [id, t] : _activeTouches) {
        ids.push_back(id);
        xs.push_back(t->getLocationInView().x);
        ys.push_back(t->getLocationInView().y);
    }
    if (!ids.empty()) handleTouchesCancel(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
}

void GLView::handleKey(KeyCode code, bool pressed) {
    // No key state is kept here, so a key that arrives before a sink is installed is lost.
    if (_keySink) _keySink(code, pressed);
}

}  // namespace engine
