#pragma once
// How a window shows the game's frame: the frame keeps the size and shape it
// was given at start, and any window (resized, maximised, full screen) shows
// it scaled uniformly to fit, centred, with bars on the two spare sides. The
// same numbers map a pointer in the window back into frame pixels, so what is
// touched is what is seen. Window and frame coordinates: pixels, origin top
// left, y down.
#include "base/Types.h"

namespace engine {

class FrameFit {
public:
    FrameFit() = default;
    FrameFit(Size frame, Size window);

    // Uniform window pixels per frame pixel (0 when either size is empty).
    float getScale() const { return _scale; }
    // Where the frame's picture lies in the window, whole pixels.
    const Rect& getShownRect() const { return _shown; }
    bool isEmpty() const { return _scale <= 0; }

    Vec2 windowToFrame(const Vec2& windowPixel) const;
    Vec2 frameToWindow(const Vec2& framePixel) const;
    // True when a window pixel lies on the shown picture (not on a bar).
    bool showsFrameAt(const Vec2& windowPixel) const;  // edges included
    // A window pixel moved onto the nearest edge of the shown picture.
    Vec2 clampToShown(const Vec2& windowPixel) const;

private:
    Size _frame;
    float _scale = 0;
    Rect _shown;
};

}  // namespace engine
