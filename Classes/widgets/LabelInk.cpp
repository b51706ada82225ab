/*
 * Places a label so that the middle of its drawn glyphs, not of its content box, falls on a given
 * point, shrinking it when too wide.
 */
#include "widgets/LabelInk.h"

#include <algorithm>

#include "ui/Label.h"

using namespace engine;

void centreLabelInk(Label* label, const Vec2& centre, float maxWidth) {
    if (!label) return;
    const std::vector<Rect> glyphs = label->getGlyphRects();
    if (glyphs.empty()) {
        label->setPosition(centre);
        return;
    }
    float left = glyphs[0].origin.x, right = left + glyphs[0].size.width;
    float bottom = glyphs[0].origin.y, top = bottom + glyphs[0].size.height;
    for (const Rect& g : glyphs) {
        left = std::min(left, g.origin.x);
        right = std::max(right, g.origin.x + g.size.width);
        bottom = std::min(bottom, g.origin.y);
        top = std::max(top, g.origin.y + g.size.height);
    }
    const float inkWidth = right - left;
    const float scale = maxWidth > 0 && inkWidth > maxWidth ? maxWidth / inkWidth : 1.0f;
    label->setScale(scale);
    // The ink's centre in the label's own space, measured from the anchor.
    const Size& size = label->getContentSize();
    const Vec2 anchor = label->getAnchorPoint();
    const Vec2 ink((left + right) / 2 - anchor.x * size.width, (bottom + top) / 2 - anchor.y * size.height);
    // The offset shrinks with the label. Ink from 10 to 110 in a 100-wide label anchored at 0.5
    // lies 10 too far right; with maxWidth 50 the scale is 0.5, so the label goes 5 left.
    label->setPosition(centre.x - ink.x * scale, centre.y - ink.y * scale);
}
