#pragma once
// Touch targets sized for a child's finger: 48 dp on the narrowest screens.
// A 360 dp wide phone shows the 640-point canvas across, so 1 dp is 1.78
// points there and 48 dp is about 86 points; wider screens only add margin.
#include "base/Types.h"

namespace touchsize {

constexpr float kFingerPoints = 86;

inline engine::Size finger() { return engine::Size(kFingerPoints, kFingerPoints); }

}  // namespace touchsize
