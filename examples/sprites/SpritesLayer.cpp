/*
 * Sets up a coloured stage with three groups of tinted sprites, whose endless actions keep them
 * moving with no per-frame code here. init() takes the visible rectangle once and passes it to the
 * add methods, which place their sprites from its left edge or its middle. Each new touch goes
 * through the listener to dropStarAt(), whose star removes itself when its animation ends. Drawing
 * order runs from -2 for the background to 2 for dropped stars.
 */
#include "SpritesLayer.h"

#include <cstdio>

#include "../common/ProceduralTextures.h"

using namespace engine;

namespace example {

namespace {

// Back and forth by `delta` forever, easing at both ends.
Action* swing(float seconds, const Vec2& delta) {
    // The second move is the exact opposite of the first, so every round ends where it began and
    // the loop doesn't drift. A full round takes twice `seconds`.
    return RepeatForever::create(Sequence::create(
        std::vector<FiniteTimeAction*>{EaseInOut::create(MoveBy::create(seconds, delta), 2.0f),
                                       EaseInOut::create(MoveBy::create(seconds, Vec2(-delta.x, -delta.y)), 2.0f)}));
}

}  // namespace

bool SpritesLayer::init() {
    if (!Layer::init()) return false;
    Director* director = Director::getInstance();
    Rect visible(director->getVisibleOrigin(), director->getVisibleSize());

    addChild(LayerColor::create(Color4B(58, 110, 165, 255)), -2);
    // A lighter band across the lower third, half transparent over the blue.
    auto* band = LayerColor::create(Color4B(255, 236, 200, 110), director->getWinSize().width, 320);
    addChild(band, -1);

    addBalls(visible);
    addStars(visible);
    addSquares(visible);

    auto* touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](Touch* touch, Event*) {
        Vec2 p = touch->getLocation();
        std::printf("touch began at (%.0f, %.0f)\n", p.x, p.y);
        // Flushed so that the line shows up at once even when the output goes to a pipe or a file.
        std::fflush(stdout);
        dropStarAt(p);
        // Claims the touch, so that its end is reported to onTouchEnded as well.
        return true;
    };
    touches->onTouchEnded = [](Touch* touch, Event*) {
        Vec2 p = touch->getLocation();
        std::printf("touch ended at (%.0f, %.0f)\n", p.x, p.y);
        std::fflush(stdout);
    };
    // The listener's callback holds a plain pointer to this layer, so it is registered on the
    // layer itself and must not outlive it.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    return true;
}

void SpritesLayer::addBalls(const Rect& visible) {
    Texture2D* tex = ballTexture(128);
    // Without a texture this group is left out, and the rest of the scene is still built.
    if (!tex) return;
    const Color3B tints[] = {Color3B(240, 80, 80), Color3B(250, 210, 60), Color3B(90, 200, 110)};
    for (int i = 0; i < 3; ++i) {
        auto* ball = Sprite::createWithTexture(tex);
        ball->setColor(tints[i]);
        ball->setPosition(visible.getMinX() + 90, 220 + i * 110.0f);
        ball->setScale(0.7f + 0.15f * i);
        // Starting 90 from the left edge and travelling the width less 180, a ball turns back 90
        // from the right edge. In a visible width of 640 it runs from 90 to 550. The larger balls
        // take longer: 1.6, 2.0 and 2.4 seconds one way.
        ball->runAction(swing(1.6f + 0.4f * i, Vec2(visible.size.width - 180, 0)));
        addChild(ball);
    }
}

void SpritesLayer::addStars(const Rect& visible) {
    Texture2D* tex = starTexture(160);
    if (!tex) return;
    for (int i = 0; i < 2; ++i) {
        auto* star = Sprite::createWithTexture(tex);
        star->setColor(i == 0 ? Color3B(255, 200, 40) : Color3B(255, 140, 220));
        star->setOpacity(i == 0 ? 255 : 190);
        star->setPosition(visible.getMidX() + (i == 0 ? -120 : 120), 700);
        // Turning clockwise and counter-clockwise, one of them pulsing as well.
        star->runAction(RepeatForever::create(RotateBy::create(3.0f, i == 0 ? 360.0f : -360.0f)));
        // ScaleTo sets absolute sizes, so the pulse must end at 1.0, the scale the star started
        // with, to repeat without a jump. It runs beside the turn because the two change different
        // properties.
        if (i == 1)
            star->runAction(RepeatForever::create(Sequence::create(
                std::vector<FiniteTimeAction*>{EaseInOut::create(ScaleTo::create(0.8f, 1.25f), 2.0f),
                                               EaseInOut::create(ScaleTo::create(0.8f, 1.0f), 2.0f)})));
        addChild(star);
    }
}

void SpritesLayer::addSquares(const Rect& visible) {
    Texture2D* tex = roundedSquareTexture(120, 26);
    if (!tex) return;
    const Color3B tints[] = {Color3B(120, 220, 255), Color3B(190, 130, 255)};
    for (int i = 0; i < 2; ++i) {
        auto* square = Sprite::createWithTexture(tex);
        square->setColor(tints[i]);
        square->setOpacity(160);  // semi-transparent: the band and balls show through
        square->setPosition(visible.getMidX() + (i == 0 ? -90 : 90), 480);
        square->setRotation(i * 20.0f);
        // The squares swing in opposite directions from y = 480, the left one up to 630 and the
        // right one down to 330.
        square->runAction(swing(1.2f + 0.5f * i, Vec2(0, i == 0 ? 150 : -150)));
        square->runAction(RepeatForever::create(RotateBy::create(4.0f, 90.0f)));
        addChild(square, 1);
    }
}

void SpritesLayer::dropStarAt(const Vec2& point) {
    Texture2D* tex = starTexture(160);
    if (!tex) return;
    auto* star = Sprite::createWithTexture(tex);
    star->setPosition(point);
    star->setScale(0.3f);
    star->setColor(Color3B(255, 255, 255));
    // The star grows, fades and turns at once for half a second. RemoveSelf has to come last:
    // without it every touch would leave an invisible sprite in the layer.
    star->runAction(Sequence::create(std::vector<FiniteTimeAction*>{
        Spawn::create(std::vector<FiniteTimeAction*>{ScaleTo::create(0.5f, 0.8f), FadeOut::create(0.5f),
                                                     RotateBy::create(0.5f, 90)}),
        RemoveSelf::create()}));
    addChild(star, 2);
}

}  // namespace example
