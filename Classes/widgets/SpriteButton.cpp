/*
 * Makes a sprite clickable through a touch listener of its own that forwards to the member
 * handlers. A press is claimed only when it begins inside an enabled button; the click is decided
 * when the touch ends. The grey tint is only feedback and has no say in whether the callback runs.
 */
#include "SpriteButton.h"

#include "2d/SpriteFrame.h"
#include "base/Log.h"
#include "event/EventDispatcher.h"
#include "event/EventListener.h"
#include "event/Touch.h"

using namespace engine;

SpriteButton* SpriteButton::create(const std::string& imageFile, const ClickCallback& callback, bool swallowTouches,
                                   bool grayWhenPressed) {
    return engine::createAutoreleased<SpriteButton>(
        [&](SpriteButton* button) { return button->init(imageFile, callback, swallowTouches, grayWhenPressed); });
}

bool SpriteButton::init(const std::string& imageFile, const ClickCallback& callback, bool swallowTouches,
                        bool grayWhenPressed) {
    if (!Sprite::initWithFile(imageFile)) return false;
    isGrayWhenPressed = grayWhenPressed;

    touchListener = EventListenerTouchOneByOne::create();
    touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    // A cancelled press ends the same way as a lifted finger.
    touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    touchListener->setSwallowTouches(swallowTouches);
    // Ties the listener to this node, so touches are offered in drawing order, with the sprites in
    // front asked first.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener, this);

    clickCallback = callback;
    return true;
}

bool SpriteButton::isTouchInside(Touch* touch) const {
    // Tested in the button's own coordinates, so moving, scaling or rotating the button or its
    // parents moves the touch area along.
    Vec2 local = convertToNodeSpace(touch->getLocation());
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(local);
}

bool SpriteButton::onTouchBegan(Touch* touch, Event*) {
    // Returning false leaves the touch unclaimed, and no move or end event follows for it.
    // Enabling is looked at only here.
    if (!isEnable) return false;
    if (!isTouchInside(touch)) return false;
    touchBeganPos = touch->getLocation();
    if (isGrayWhenPressed) setColor(Color3B::GRAY);  // the tint of every pressed button
    return true;
}

void SpriteButton::onTouchMoved(Touch* touch, Event*) {
    // Sliding off drops the tint for good; coming back does not bring it back.
    if (!isTouchInside(touch)) setColor(Color3B::WHITE);
}

void SpriteButton::onTouchEnded(Touch* touch, Event*) {
    // Comes before the checks so that the tint is removed on each way out, and before the
    // callback, after which the button may be gone.
    setColor(Color3B::WHITE);
    // Only the end position counts: a finger that slid off and came back still clicks, even though
    // the tint is gone.
    if (!isTouchInside(touch) || !isVisible() || !clickCallback) return;
    // Last statement: the callback may remove (and free) this button.
    clickCallback(this);
}

void SpriteButton::updateButtonImage(const std::string& imageFile) {
    // A temporary sprite loads the picture first, so a failed load is noticed before the button
    // has changed; only its frame is taken over.
    Sprite* fresh = Sprite::create(imageFile);
    if (!fresh) {
        logWithTag(LogLevel::Warning, "SpriteButton", "cannot show %s, keeping the current picture", imageFile.c_str());
        return;
    }
    setSpriteFrame(fresh->getSpriteFrame());
}
