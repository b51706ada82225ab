#pragma once
// One finger (or the mouse) on the screen. Locations are in GL points (origin
// bottom left, design resolution); the view variants are in screen pixels of
// the window (origin top left), as the platform delivered them.
#include "base/Ref.h"
#include "base/Types.h"

namespace engine {

class Touch : public Ref {
public:
    int getID() const { return _id; }
    Vec2 getLocation() const { return _point; }
    Vec2 getPreviousLocation() const { return _prevPoint; }
    Vec2 getStartLocation() const { return _startPoint; }
    Vec2 getDelta() const { return _point - _prevPoint; }
    Vec2 getLocationInView() const { return _viewPoint; }
    Vec2 getPreviousLocationInView() const { return _prevViewPoint; }
    Vec2 getStartLocationInView() const { return _startViewPoint; }

    // Called by the view: the first set fixes the start location.
    void setTouchInfo(int id, const Vec2& glPoint, const Vec2& viewPoint) {
        _id = id;
        if (!_started) {
            _startPoint = _prevPoint = glPoint;
            _startViewPoint = _prevViewPoint = viewPoint;
            _started = true;
        } else {
            _prevPoint = _point;
            _prevViewPoint = _viewPoint;
        }
        _point = glPoint;
        _viewPoint = viewPoint;
    }

private:
    int _id = 0;
    bool _started = false;
    Vec2 _point, _prevPoint, _startPoint;
    Vec2 _viewPoint, _prevViewPoint, _startViewPoint;
};

enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

}  // namespace engine
