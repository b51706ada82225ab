#pragma once
// Counters stand on the canvas's bottom edge; on screens taller than the
// canvas the space below them would show the background (and the cup tray
// waiting out of view). This fills it with the counter's own colour.
#include "base/Types.h"

namespace engine {
class Node;
}

// Adds to `scene` at `z` a block of `color` from the real screen's bottom
// edge up to the design height `designTop` (placed like BorderNone), across
// the whole screen; nothing when the screen ends above that height.
void fillBelowCounter(engine::Node* scene, float designTop, const engine::Color4B& color, int z);
