#include "TouchSprite.h"

#include "base/Director.h"
#include "base/Log.h"
#include "event/EventDispatcher.h"
#include "event/EventListener.h"
#include "event/Touch.h"
#include "ui/Control.h"

using namespace engine;

TouchSprite* TouchSprite::create(const std::string& imageFile) {
    return engine::createAutoreleased<TouchSprite>(
        [&](TouchSprite* sprite) { return sprite->initWithFile(imageFile); });
}

bool TouchSprite::initWithFile(const std::string& imageFile) {
    if (!Sprite::initWithFile(imageFile)) return false;

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    // Every touch is claimed, on the sprite or not, so that a touch which
    // starts beside the sprite and ends on it still reaches the ended report;
    // the listener does not swallow, so others still see the touch.
    listener->onTouchBegan = [this](Touch* touch, Event* event) {
        if (isTouchInside(touch) && !isTouchFinished) {
            log("------TouchSprite TouchBegan-------");
            if (delegate) delegate->spriteDidTouchBegan(touch, event, this);
        }
        return true;
    };
    listener->onTouchEnded = [this](Touch* touch, Event* event) {
        if (!isTouchInside(touch) || isTouchFinished) return;
        isTouchFinished = true;
        log("------TouchSprite TouchEnded-------");
        // Last statement: the delegate may remove (and free) this sprite.
        if (delegate) delegate->spriteDidTouchEnded(touch, event, this);
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

bool TouchSprite::isTouchInside(Touch* touch) const {
    Vec2 local = convertToNodeSpace(touch->getLocation());
    return engine::touchAreaAtLeast(_contentSize, minimumTouchSize).containsPoint(local);
}
