#include "ClippingLayer.h"

#include "../common/ExampleUi.h"
#include "../common/ProceduralTextures.h"

using namespace engine;

namespace example {

namespace {

// Up and down forever, easing at both ends.
ActionInterval* bob(float seconds, const Vec2& delta) {
    return RepeatForever::create(Sequence::create(
        std::vector<FiniteTimeAction*>{EaseInOut::create(MoveBy::create(seconds, delta), 2),
                                       EaseInOut::create(MoveBy::create(seconds, Vec2(-delta.x, -delta.y)), 2)}));
}

}  // namespace

bool ClippingLayer::init() {
    if (!Layer::init()) return false;
    addHeader(this, Color4B(60, 140, 120, 255), "Clipping", "ClippingNode shows its children only inside a stencil");
    addStarWindow();
    addSlushInCup();
    addInvertedHole();
    return true;
}

void ClippingLayer::addStarWindow() {
    Texture2D* star = starTexture(370);
    auto* landscape = Sprite::create("deco/scenes/scenes7.jpg");
    if (!star || !landscape) return;
    auto* stencil = Sprite::createWithTexture(star);
    stencil->runAction(RepeatForever::create(RotateBy::create(8, 360)));
    auto* clip = ClippingNode::create(stencil);
    // Below 1, only the star's opaque texels write the stencil, not its square.
    clip->setAlphaThreshold(0.5f);
    clip->setPosition(320, 590);
    landscape->setScale(0.6f);
    landscape->runAction(bob(3, Vec2(0, -160)));  // the picture slides behind the window
    clip->addChild(landscape);
    addChild(clip);
    addLabel(this, "a turning star, cut by alpha", 24, Vec2(320, 375));
}

void ClippingLayer::addSlushInCup() {
    // The mask is the opaque silhouette of the cup's inside: the slush fills that and nothing else.
    auto* mask = Sprite::create("pickjuice/mask.png");
    auto* slush = Sprite::create("pickjuice/yeti.png");
    auto* cup = Sprite::create("cup/cup3_front.png");
    if (!mask || !slush || !cup) return;
    const Vec2 at(170, 230);
    auto* clip = ClippingNode::create(mask);
    clip->setAlphaThreshold(0.5f);
    clip->setPosition(at);
    clip->setScale(0.55f);
    slush->setColor(Color3B(255, 140, 190));
    slush->setPosition(0, -330);
    // Rises, holds, and drains again.
    slush->runAction(RepeatForever::create(Sequence::create(std::vector<FiniteTimeAction*>{
        EaseOut::create(MoveTo::create(1.5f, Vec2(0, -30)), 2), DelayTime::create(1.0f),
        EaseIn::create(MoveTo::create(1.0f, Vec2(0, -330)), 2), DelayTime::create(0.3f)})));
    clip->addChild(slush);
    addChild(clip);
    cup->setPosition(at.x, at.y - 20);
    cup->setScale(0.5f);
    addChild(cup, 1);
    addLabel(this, "a picture stencil", 24, Vec2(at.x, 50));
}

void ClippingLayer::addInvertedHole() {
    Texture2D* ball = ballTexture(160);
    if (!ball) return;
    const Vec2 at(470, 230);
    const Size box(250, 300);
    auto* frame = LayerColor::create(Color4B(20, 60, 50, 255), box.width, box.height);
    frame->setPosition(at.x - box.width / 2, at.y - box.height / 2);
    addChild(frame);

    // The outer node keeps the stripes inside the box (a colour layer writes the
    // stencil everywhere it covers); the inner, inverted one cuts the hole.
    auto* boxStencil = LayerColor::create(Color4B::WHITE, box.width, box.height);
    boxStencil->setPosition(-box.width / 2, -box.height / 2);
    auto* outer = ClippingNode::create(boxStencil);
    outer->setPosition(at);
    addChild(outer);

    auto* hole = Sprite::createWithTexture(ball);
    hole->runAction(bob(1.2f, Vec2(0, 90)));
    auto* inner = ClippingNode::create(hole);
    inner->setAlphaThreshold(0.5f);
    inner->setInverted(true);  // everything except the stencil
    outer->addChild(inner);
    const Color4B colors[] = {Color4B(255, 220, 80, 255), Color4B(255, 120, 120, 255), Color4B(120, 200, 255, 255)};
    for (int i = 0; i < 9; ++i) {
        auto* bar = LayerColor::create(colors[i % 3], 40, 420);
        bar->setIgnoreAnchorPointForPosition(false);
        bar->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        bar->setPosition(-160 + i * 40, 0);
        bar->setRotation(20);
        inner->addChild(bar);
    }
    addLabel(this, "inverted and nested", 24, Vec2(at.x, 50));
}

}  // namespace example
