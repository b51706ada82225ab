#include "widgets/FillMaterialModel.h"

#include <algorithm>
#include <cmath>

#include "base/Director.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "event/EventDispatcher.h"
#include "event/EventListener.h"
#include "event/Touch.h"
#include "frame/DaxVisibleRect.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "widgets/SpriteButton.h"

using namespace engine;

namespace {

const char* const kTag = "FillMaterialModel";
const char* const kHideKey = "FillMaterialModel.hideTips";

// The picture from the atlas page of the item's own picture where the page
// holds a copy of it (see DecorationLayer::init): the item then draws in one batch.
Texture2D* loadBeside(const char* path, const Sprite* content) {
    return Director::getInstance()->getTextureCache()->addImageBeside(path, content ? content->getTexture() : nullptr);
}

}  // namespace

FillMaterialModel* FillMaterialModel::create(const std::string& path) {
    return createAutoreleased<FillMaterialModel>([&](FillMaterialModel* m) { return m->init(path); });
}

FillMaterialModel* FillMaterialModel::createWithTexture(Texture2D* texture) {
    return createAutoreleased<FillMaterialModel>([&](FillMaterialModel* m) { return m->initWithTexture(texture); });
}

FillMaterialModel::FillMaterialModel() {
    // The area is fixed when the item is made: the centre stays 150 points
    // inside the left edge, 80 above the bottom and 200 below the top, clear
    // of the board on the left and the category bar on top.
    const Vec2 lb = DaxVisibleRect::getPointOfSceneLeftBottom();
    const Vec2 rt = DaxVisibleRect::getPointOfSceneRightUp();
    // Width and height are what remains after the margins, so the right side is the area's own
    // edge. With corners (0, 0) and (960, 640) the centre may go from x 150 to 960 and from y 80
    // to 440.
    moveBounds = Rect(lb.x + 150, lb.y + 80, (rt.x - lb.x) - 150, (rt.y - lb.y) - 80 - 200);

    NotificationCenter* centre = NotificationCenter::getInstance();
    centre->addObserver(
        this, [this](Ref* sender) { forbiddenTouch(sender); }, kForbiddenNotification);
    centre->addObserver(
        this, [this](Ref* sender) { allowTouch(sender); }, kAllowedNotification);
}

// The observers capture a bare `this`; left registered, they would be called on a destroyed item.
FillMaterialModel::~FillMaterialModel() {
    // The node removes its own listeners.
    NotificationCenter::getInstance()->removeAllObservers(this);
}

bool FillMaterialModel::init(const std::string& path) {
    Sprite* content = Sprite::create(path);
    if (!content) {
        logWithTag(LogLevel::Warning, kTag, "no decoration picture %s", path.c_str());
        return false;
    }
    return build(content);
}

bool FillMaterialModel::initWithTexture(Texture2D* texture) {
    Sprite* content = texture ? Sprite::createWithTexture(texture) : nullptr;
    if (!content) return false;
    return build(content);
}

bool FillMaterialModel::build(Sprite* content) {
    // Qualified: the sprite's own set-up, not this class's initWithTexture.
    Texture2D* box = loadBeside(kBoxImage, content);
    if (!box || !Sprite::initWithTexture(box)) return false;

    touchListener = EventListenerTouchOneByOne::create();
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener, this);

    closeButton = SpriteButton::create(
        kCloseImage, [this](Ref* sender) { deleteSelf(sender); }, true, true);
    Texture2D* zoom = loadBeside(kZoomImage, content);
    zoomHandle = zoom ? Sprite::createWithTexture(zoom) : nullptr;
    if (!closeButton || !zoomHandle) return false;
    if (Texture2D* close = loadBeside(kCloseImage, content)) closeButton->setTexture(close);
    contentSprite = content;

    const Size box_size = getContentSize();
    contentSprite->setPosition(Vec2(box_size.width / 2, box_size.height / 2));
    closeButton->setPosition(Vec2(0, box_size.height));
    zoomHandle->setPosition(Vec2(box_size.width, 0));
    addChild(contentSprite);
    addChild(closeButton);
    addChild(zoomHandle);
    closeButton->setName("CloseBtn");
    zoomHandle->setName("ZoomHandle");
    isTipsShown = true;
    return true;
}

// The countdown starts on entering, so the box also hides on an item nobody touches.
void FillMaterialModel::onEnter() {
    Sprite::onEnter();
    scheduleHiding();
}

void FillMaterialModel::onExit() {
    unschedule(kHideKey);
    Sprite::onExit();
}

void FillMaterialModel::draw(Renderer* renderer, const AffineTransform& transform, bool transformDirty) {
    if (isTipsShown) Sprite::draw(renderer, transform, transformDirty);
}

void FillMaterialModel::scheduleHiding() {
    scheduleOnce([this](float dt) { updateTipsFrameStatus(dt); }, kTipsDelay, kHideKey);
}

void FillMaterialModel::hiddenTipsFrame() {
    if (closeButton) closeButton->setVisible(false);
    if (zoomHandle) zoomHandle->setVisible(false);
    setSpriteFrame(kClearBoxImage);
    isTipsShown = false;
}

void FillMaterialModel::updateTipsFrameStatus(float) { hiddenTipsFrame(); }

void FillMaterialModel::showTips() {
    if (closeButton) closeButton->setVisible(true);
    if (zoomHandle) zoomHandle->setVisible(true);
    if (Texture2D* box = loadBeside(kBoxImage, contentSprite)) {
        setTexture(box);
        setTextureRect(Rect(Vec2(), box->getContentSize()));
    }
    isTipsShown = true;
}

void FillMaterialModel::deleteSelf(Ref*) {
    // Last use of `this`: the parent held the only reference.
    removeFromParentAndCleanup(true);
}

void FillMaterialModel::forbiddenTouch(Ref*) {
    // The pending hide is dropped because the box is hidden at once here.
    unschedule(kHideKey);
    hiddenTipsFrame();
    setEnable(false);
    if (closeButton) closeButton->setEnable(false);
}

// The box stays hidden after this; the next touch on the item brings it back.
void FillMaterialModel::allowTouch(Ref*) {
    setEnable(true);
    if (closeButton) closeButton->setEnable(true);
}

bool FillMaterialModel::onTouchBegan(Touch* touch, Event*) {
    // Returning false leaves the touch to listeners beneath; returning true claims it, and its
    // moves and end then come to this item.
    if (!isEnabled) return false;
    // The point is taken in the item's own space, so the test follows its turn and scale; at scale
    // 0.5 the margin of 27 covers only 13.5 points in the parent.
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    const Size s = getContentSize();
    const Rect grab(-kTouchMargin, -kTouchMargin, s.width + 2 * kTouchMargin, s.height + 2 * kTouchMargin);
    if (!grab.containsPoint(p)) return false;

    if (!isTipsShown) showTips();
    // The box must not vanish while a finger holds the item; onTouchEnded schedules the hiding
    // afresh.
    unschedule(kHideKey);
    if (Node* parent = getParent()) parent->reorderChild(this, getLocalZOrder() + kRaise);
    // The handle's place counts also while it is hidden.
    touchMode = zoomHandle && zoomHandle->getBoundingBox().containsPoint(p) ? 0 : 1;
    // scaleAndTurn measures its angle from the touch's start, not from the last move, so it needs
    // the rotation the item had then.
    startRotation = getRotation();
    return true;
}

void FillMaterialModel::onTouchMoved(Touch* touch, Event*) {
    // Mode 0 becomes 2 only on the first move, so a press on the handle without moving changes
    // neither scale nor rotation.
    if (touchMode == 0) touchMode = 2;
    if (touchMode == 2) scaleAndTurn(touch);
    else drag(touch);
}

void FillMaterialModel::scaleAndTurn(Touch* touch) {
    Node* parent = getParent();
    const Vec2 centre = parent ? parent->convertToWorldSpace(getPosition()) : getPosition();
    const Vec2 now = touch->getLocation() - centre;
    const Vec2 start = touch->getStartLocation() - centre;

    // Only the finger's present distance from the centre counts, not how far it moved. The unit
    // distance is about 141, so 100 points away gives about 0.71, and 300 is held at 1.5.
    const float scale = std::clamp(now.length() / std::sqrt(kUnitScaleDistanceSquared), kMinScale, kMaxScale);
    setScale(scale);
    // Counter-clockwise angle from where the finger started to where it is;
    // the engine turns clockwise, so the item follows the finger.
    const float angle = std::atan2(start.x * now.y - start.y * now.x, start.dot(now)) * 180 / kPi;
    // A finger going from (100, 0) to (0, 100) around the centre gives +90, so the rotation
    // becomes its starting value less 90.
    setRotation(startRotation - angle);
}

void FillMaterialModel::drag(Touch* touch) {
    setPosition(getPosition() + touch->getDelta());
    Node* parent = getParent();
    auto toWorld = [parent](const Vec2& p) { return parent ? parent->convertToWorldSpace(p) : p; };
    auto toParent = [parent](const Vec2& p) { return parent ? parent->convertToNodeSpace(p) : p; };
    // The limits are world points while a node's position is in its parent's space, so each axis
    // is compared in world space and the limit is converted back before it is set.
    const Vec2 low(moveBounds.getMinX(), moveBounds.getMinY());
    const Vec2 high(moveBounds.getMaxX(), moveBounds.getMaxY());

    Vec2 world = toWorld(getPosition());
    if (world.x < low.x) setPositionX(toParent(low).x);
    else if (world.x > high.x) setPositionX(toParent(high).x);
    // Read again, because in a turned parent the correction of x may also have moved the world y.
    world = toWorld(getPosition());
    if (world.y < low.y) setPositionY(toParent(low).y);
    else if (world.y > high.y) setPositionY(toParent(high).y);
}

void FillMaterialModel::onTouchEnded(Touch*, Event*) {
    touchMode = 0;
    // Takes off exactly what onTouchBegan added, so the item returns to its former z-order.
    if (Node* parent = getParent()) parent->reorderChild(this, getLocalZOrder() - kRaise);
    scheduleHiding();
}

// A cancelled touch needs the same ending, or the item would stay raised by 50 and its box would
// not hide.
void FillMaterialModel::onTouchCancelled(Touch* touch, Event* event) { onTouchEnded(touch, event); }
