#include "support/Touches.h"

namespace frosttest {

engine::RefPtr<engine::Touch> touchAt(const engine::Vec2& point) {
    engine::RefPtr<engine::Touch> touch(new engine::Touch());
    touch->release();  // the RefPtr holds the only reference
    touch->setTouchInfo(0, point, point);
    return touch;
}

}  // namespace frosttest
