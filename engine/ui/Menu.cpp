/*
 * Follows one touch at a time and turns it into the selection and activation of a child item. A
 * beginning touch is hit-tested against the children, and later events count only while the state
 * is tracking and the touch is the one that began. Handlers change the selection through
 * setSelectedItem, which pairs the retain and release of the selected item; dropSelection adds the
 * return to waiting. Removing the selected child, clearing the children or leaving the scene drops
 * the selection first, so no item is left looking pressed.
 */
#include "ui/Menu.h"

#include <algorithm>

#include "base/Director.h"
#include "event/EventDispatcher.h"
#include "event/EventListener.h"
#include "event/Touch.h"

namespace engine {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return createAutoreleased<Menu>([&](Menu* menu) { return menu->initWithArray(items); });
}

Menu::~Menu() {
    if (_selectedItem) _selectedItem->release();
    if (_touchListener) {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
    }
}

bool Menu::init() { return initWithArray({}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    setPosition(win.width / 2, win.height / 2);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    int z = 0;
    // Null entries are skipped without using up a z order, so later items lie in front of earlier
    // ones.
    for (MenuItem* item : items)
        if (item) addChild(item, z++);

    _touchListener = createTouchListenerFor(this, true);
    _touchListener->retain();
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    return true;
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    const Vec2 location = touch->getLocation();
    // Children are kept in draw order: the last drawn is in front.
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        const Vec2 local = item->convertToNodeSpace(location);
        const Size& s = item->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
    }
    return nullptr;
}

void Menu::setSelectedItem(MenuItem* item) {
    // Leaving early keeps selected() from running again on each small move, and keeps the release
    // below from dropping the last reference to the item about to be retained.
    if (item == _selectedItem) return;
    if (_selectedItem) {
        _selectedItem->unselected();
        _selectedItem->release();
    }
    _selectedItem = item;
    if (_selectedItem) {
        _selectedItem->retain();
        _selectedItem->selected();
    }
}

void Menu::dropSelection() {
    setSelectedItem(nullptr);
    _state = State::WAITING;
    _trackedTouch = nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    if (!touch || !_visible || !_enabled) return false;
    for (Node* n = _parent; n; n = n->getParent())
        if (!n->isVisible()) return false;
    // The hit test relies on the children's order, so pending z changes are applied first.
    sortAllChildren();
    MenuItem* item = itemForTouch(touch);
    // The old selection goes even when the new touch hits nothing; the menu is then waiting and
    // refuses the touch.
    if (_state == State::TRACKING_TOUCH) dropSelection();
    if (!item) return false;
    setSelectedItem(item);
    _state = State::TRACKING_TOUCH;
    _trackedTouch = touch;
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (_state != State::TRACKING_TOUCH || touch != _trackedTouch) return;
    // Off all items this selects null, but tracking goes on, so sliding back selects again.
    setSelectedItem(itemForTouch(touch));
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (_state != State::TRACKING_TOUCH || touch != _trackedTouch) return;
    // This reference keeps the item alive after dropSelection gives up the menu's own. The menu is
    // already waiting when the callback runs, so the callback may change it freely.
    RefPtr<MenuItem> item(_selectedItem);
    dropSelection();
    if (item) item->activate();
}

void Menu::onTouchCancelled(Touch* touch, Event*) {
    if (_state != State::TRACKING_TOUCH || touch != _trackedTouch) return;
    dropSelection();
}

void Menu::removeChild(Node* child, bool cleanup) {
    if (child && child == _selectedItem) dropSelection();
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup) {
    dropSelection();
    Layer::removeAllChildrenWithCleanup(cleanup);
}

void Menu::onExit() {
    dropSelection();
    Layer::onExit();
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // Starting at -padding cancels the padding counted after the last item. Widths 40 and 60 with
    // padding 10 give 110, so x starts at -55 and centre-anchored items land at -35 and 25.
    float width = -padding;
    for (Node* c : getChildren()) width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2;
    for (Node* c : getChildren()) {
        const float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + w * c->getAnchorPoint().x, 0);
        x += w + padding;
    }
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    float height = -padding;
    for (Node* c : getChildren()) height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2;
    for (Node* c : getChildren()) {
        const float h = c->getContentSize().height * c->getScaleY();
        // y is the item's top edge, and 1 - anchor is the share of its height above the anchor
        // point.
        c->setPosition(0, y - h * (1 - c->getAnchorPoint().y));
        y -= h + padding;
    }
}

}  // namespace engine
