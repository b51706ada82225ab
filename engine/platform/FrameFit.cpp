/*
 * Fits a frame into a window once, at construction, and then converts points between the two. The
 * constructor derives the scale and the shown rectangle, which the const methods read. Built from
 * an empty size, the object keeps scale 0 and its conversions return the point as given.
 */
#include "platform/FrameFit.h"

#include <algorithm>
#include <cmath>

namespace engine {

FrameFit::FrameFit(Size frame, Size window) : _frame(frame) {
    if (frame.width <= 0 || frame.height <= 0 || window.width <= 0 || window.height <= 0) return;
    // The tighter axis decides: a 960x640 frame in a 1920x1080 window gets min(2, 1.6875) =
    // 1.6875, shown as 1620x1080 at x 150.
    _scale = std::min(window.width / frame.width, window.height / frame.height);
    // Whole pixels keep the picture's edges crisp; rounding never lets it outgrow the window.
    const float w = std::min(window.width, std::round(frame.width * _scale));
    const float h = std::min(window.height, std::round(frame.height * _scale));
    _shown = Rect(std::floor((window.width - w) / 2), std::floor((window.height - h) / 2), w, h);
}

Vec2 FrameFit::windowToFrame(const Vec2& p) const {
    if (isEmpty()) return p;
    // Uses the rounded shown size, not _scale, so the picture's far edge lands on the frame's far
    // edge.
    return Vec2((p.x - _shown.origin.x) * _frame.width / _shown.size.width,
                (p.y - _shown.origin.y) * _frame.height / _shown.size.height);
}

Vec2 FrameFit::frameToWindow(const Vec2& p) const {
    if (isEmpty()) return p;
    return Vec2(_shown.origin.x + p.x * _shown.size.width / _frame.width,
                _shown.origin.y + p.y * _shown.size.height / _frame.height);
}

bool FrameFit::showsFrameAt(const Vec2& p) const {
    return !isEmpty() && p.x >= _shown.origin.x && p.x <= _shown.origin.x + _shown.size.width &&
           p.y >= _shown.origin.y && p.y <= _shown.origin.y + _shown.size.height;
}

Vec2 FrameFit::clampToShown(const Vec2& p) const {
    if (isEmpty()) return p;
    return Vec2(std::clamp(p.x, _shown.origin.x, _shown.origin.x + _shown.size.width),
                std::clamp(p.y, _shown.origin.y, _shown.origin.y + _shown.size.height));
}

}  // namespace engine
