/*
 * Measures the gap between the real screen's bottom edge and the counter's adapted top, then
 * covers it with one full-width colour layer.
 */
#include "scenes/CounterFill.h"

#include "2d/Scene.h"
#include "frame/DaxVisibleRect.h"

using namespace engine;

void fillBelowCounter(Node* scene, float designTop, const Color4B& color, int z) {
    if (!scene) return;
    const Vec2 bottomLeft = DaxVisibleRect::getPointOfSceneLeftBottom();
    const Vec2 topRight = DaxVisibleRect::getPointOfSceneRightUp();
    // One point of overlap so no seam shows under the counter's edge.
    const float top = DaxVisibleRect::getPositionAdapted(Vec2(0, designTop)).y + 1;
    // Both sides carry the extra point, so a counter level with the screen edge gets nothing.
    if (top <= bottomLeft.y + 1) return;
    LayerColor* fill = LayerColor::create(color, topRight.x - bottomLeft.x, top - bottomLeft.y);
    if (!fill) return;
    fill->setPosition(bottomLeft);
    scene->addChild(fill, z);
}
