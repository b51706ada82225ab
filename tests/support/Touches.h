#pragma once
// A touch object for handing straight to a listener's callbacks, without
// going through the view and the dispatcher.
#include "base/Ref.h"
#include "base/Types.h"
#include "event/Touch.h"

namespace frosttest {

// Touch 0 at `point` (design points), started and now both there.
engine::RefPtr<engine::Touch> touchAt(const engine::Vec2& point);

}  // namespace frosttest
