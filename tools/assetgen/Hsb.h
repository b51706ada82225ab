// The game's flavour recolouring (hue shift in degrees, saturation and
// brightness in percent, integer arithmetic), repeated here so the machine
// windows, the streams and the labels get exactly the colour the slush gets.
#pragma once

#include <cstdint>
#include <vector>

namespace gen {

// Recolours straight RGBA pixels in place.
void applyHsb(std::vector<uint8_t>& rgba, int h, int s, int b);

}  // namespace gen
