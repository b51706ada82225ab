/*
 * Slides a source sprite behind a clipping mask and reports when it arrives. Both ways of creating
 * it end in buildWindow, which records the start height and the distance to travel. resumAction
 * works out the rest of the way from the source's present position, so pausing only has to stop
 * the action. Once a movement has ended, resetScrSprite must be called before resumAction will
 * move anything again.
 */
#include "widgets/ShadeSprite.h"

#include <cmath>

#include "2d/ClippingNode.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Log.h"

using engine::Sprite;
using engine::Vec2;

namespace {
// Mask texels with alpha above this let the source through.
constexpr float kMaskAlphaThreshold = 0.05f;
}  // namespace

ShadeSprite* ShadeSprite::create(const std::string& srcPath, const std::string& maskPath, const Vec2& srcPos,
                                 const Vec2& maskPos, shde_action_type type) {
    return engine::createAutoreleased<ShadeSprite>(
        [&](ShadeSprite* s) { return s->initSprite(srcPath, maskPath, srcPos, maskPos, type); });
}

ShadeSprite* ShadeSprite::create(Sprite* src, Sprite* mask, shde_action_type type) {
    return engine::createAutoreleased<ShadeSprite>([&](ShadeSprite* s) {
        // Set here because the two-sprite initSprite takes no type.
        s->actionType = type;
        return s->initSprite(src, mask);
    });
}

ShadeSprite::~ShadeSprite() {
    if (srcSprite) srcSprite->release();
    if (maskSprite) maskSprite->release();
}

bool ShadeSprite::initSprite(const std::string& srcPath, const std::string& maskPath, const Vec2& srcPos,
                             const Vec2& maskPos, shde_action_type type) {
    if (!Node::init()) return false;
    Sprite* src = Sprite::create(srcPath);
    if (!src) return false;
    Sprite* mask = Sprite::create(maskPath);
    if (!mask) return false;
    engine::setRetained(srcSprite, src);
    engine::setRetained(maskSprite, mask);
    actionType = type;

    mask->setAnchorPoint(Vec2(0, 0));
    mask->setPosition(maskPos);
    // A rising source hangs by its top edge from `srcPos` and a sinking one stands on its bottom
    // edge there. With the mask's lower edge at that height, the first starts just below the
    // window and the second starts inside it.
    if (type == shde_action_rise) src->setAnchorPoint(Vec2(0, 1));
    else if (type == shde_action_sink) src->setAnchorPoint(Vec2(0, 0));
    src->setPosition(srcPos);
    buildWindow();
    return true;
}

bool ShadeSprite::initSprite(Sprite* src, Sprite* mask) {
    if (!src || !mask) {
        engine::log("ShadeSprite: a source and a mask sprite are needed");
        return false;
    }
    if (!Node::init()) return false;
    engine::setRetained(srcSprite, src);
    engine::setRetained(maskSprite, mask);
    buildWindow();
    return true;
}

// Needs both sprites retained and already placed, since it takes the start height from the
// source's position. The node gets the size of the mask.
void ShadeSprite::buildWindow() {
    const engine::Size size = maskSprite->getContentSize();
    setContentSize(size);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    clippingNode = engine::ClippingNode::create();
    clippingNode->setContentSize(size);
    clippingNode->setAnchorPoint(Vec2(0, 0));
    clippingNode->setPosition(Vec2(0, 0));
    clippingNode->setAlphaThreshold(kMaskAlphaThreshold);
    clippingNode->setStencil(maskSprite);
    addChild(clippingNode);
    clippingNode->addChild(srcSprite);
    // By default the source travels its own full height; setDistance can change this afterwards.
    distance = srcSprite->getContentSize().height;
    originY = srcSprite->getPositionY();
}

void ShadeSprite::setSpeed(float pointsPerSecond) {
    // Written as a negated comparison so that NaN is refused too. The speed is a divisor in
    // resumAction, so zero must not get through.
    if (!(pointsPerSecond > 0)) {
        engine::log("ShadeSprite: speed %f refused; it stays %f", pointsPerSecond, speed);
        return;
    }
    speed = pointsPerSecond;
}

void ShadeSprite::resumAction() {
    if (isRunning || isEnded || !srcSprite) return;
    srcSprite->stopActionByTag(actionTag);
    isRunning = true;
    const float target = actionType == shde_action_sink ? -distance : distance;
    // Zero at the start height, negative once the source has risen, positive once it has sunk.
    // Rising 90 at speed 30 from height 0 and paused at 60: `travelled` is -60, the duration |60 -
    // 90| / 30 = 1 second, and the move -60 + 90 = 30. Sinking and paused at -60, the move is 60 -
    // 90 = -30, again in 1 second.
    const float travelled = originY - srcSprite->getPositionY();
    const float duration = std::fabs(std::fabs(travelled) - std::fabs(distance)) / speed;
    auto* move = engine::Sequence::create(engine::MoveBy::create(duration, Vec2(0, travelled + target)),
                                          engine::CallFunc::create([this] { endAction(); }), nullptr);
    // The tag is on the whole sequence, so stopping it also drops the pending endAction call.
    move->setTag(actionTag);
    srcSprite->runAction(move);
}

void ShadeSprite::pasuAction() {
    // The source keeps its position, from which the next resumAction works out the remaining way.
    if (srcSprite) srcSprite->stopActionByTag(actionTag);
    isRunning = false;
}

void ShadeSprite::endAction() {
    isEnded = true;
    if (endCallback) endCallback(this);
}

void ShadeSprite::resetScrSprite() {
    if (srcSprite) {
        srcSprite->stopActionByTag(actionTag);
        srcSprite->setPositionY(originY);
    }
    isEnded = false;
    isRunning = false;
}

// Changes neither `distance`, `originY` nor the two state flags, so the new source is measured
// against the start height recorded before.
void ShadeSprite::setNewSrc(Sprite* src) {
    if (!src || src == srcSprite) return;
    const int z = srcSprite ? srcSprite->getLocalZOrder() : 0;
    // The old source stays a child of the window (and keeps showing in front).
    engine::setRetained(srcSprite, src);
    // One below the current source: starting from 0, further sources get -1, -2 and so on, each
    // behind the one before.
    clippingNode->addChild(src, z - 1);
}
