#pragma once
// Places a label by the ink of its glyphs rather than by its box: a box
// reserves room for accents and descenders, so digits centred by their box
// sit high in a pill. Shrinks the label to fit `maxWidth` (0: no limit).
// Call again after changing the text.
#include "base/Types.h"

namespace engine {
class Label;
}

void centreLabelInk(engine::Label* label, const engine::Vec2& centre, float maxWidth = 0);
