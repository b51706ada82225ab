/*
 * Gives the overlays their common parts: some functions attach a listener, dimmer, picture or
 * button to a given node, and others turn a click into a notification. Button names join the two
 * halves, since the name passed to addButton() is what senderName() reads back and
 * answerEndOverlay() compares.
 */
#include "scenes/MiniGameOverlay.h"

#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "event/EventDispatcher.h"
#include "event/EventListener.h"
#include "frame/DaxVisibleRect.h"
#include "platform/FileUtils.h"
#include "ui/ControlButton.h"
#include "widgets/QuillHelper.h"

using namespace engine;

namespace minigame {

void swallowAllTouches(Node* layer) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch; with false it would pass on to the listeners below.
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
}

void addDimmer(Node* layer) {
    Size size = DaxVisibleRect::getRealDesignSize();
    // Falls back to the window size if either side is zero or negative, so the dimmer still has an
    // area to cover.
    if (size.width <= 0 || size.height <= 0) size = Director::getInstance()->getWinSize();
    auto* dimmer = LayerColor::create(Color4B(0, 0, 0, kDimmerAlpha), size.width, size.height);
    dimmer->setName("Dimmer");
    dimmer->setPosition(Vec2::ZERO);
    // Dimmer, pictures and buttons all use z 0, so the order of adding decides what is on top and
    // the dimmer must come first.
    layer->addChild(dimmer, 0);
}

Sprite* addPicture(Node* parent, const std::string& image, const Vec2& at) {
    Sprite* sprite = Sprite::create(image);
    // A missing picture was named by the sprite's loader; its place stays empty.
    if (!sprite) sprite = Sprite::create();
    DaxVisibleRect::setPositionAdapted(sprite, at, BorderNone, BorderNone);
    parent->addChild(sprite, 0);
    return sprite;
}

ControlButton* addButton(Node* parent, const std::string& image, const std::string& name, const Vec2& at,
                         const std::function<void(Ref*)>& onClick) {
    // The lambda keeps its own copy of onClick, because the button outlives this call and its
    // reference parameter.
    ControlButton* button =
        QuillHelper::getClickButton(image, image, name, parent, [onClick](Ref* sender, int) { onClick(sender); });
    DaxVisibleRect::setPositionAdapted(button, at, BorderNone, BorderNone);
    parent->addChild(button, 0);
    return button;
}

Sequence* timeline(std::vector<FiniteTimeAction*> steps) { return Sequence::create(steps); }

std::string senderName(Ref* sender) {
    // The cast gives null for a null sender too, so that case also ends in an empty name.
    auto* node = dynamic_cast<Node*>(sender);
    return node ? node->getName() : std::string();
}

void answerEndOverlay(Node* overlay, Ref* sender) {
    const std::string name = senderName(sender);
    // Keeps the overlay alive while the game reacts to the notification.
    overlay->retain();
    // A sender with neither name posts nothing, yet the overlay is still removed.
    if (name == "ResetBtn") NotificationCenter::getInstance()->postNotification("gameReset");
    else if (name == "NextBtn") NotificationCenter::getInstance()->postNotification("gameNext");
    overlay->removeFromParentAndCleanup(true);
    overlay->release();
}

}  // namespace minigame
