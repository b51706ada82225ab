/*
 * Draws a button from one background per state and an optional title, and turns a touch into
 * control events. _pushed lasts from an accepted touch until it ends, is cancelled or the button
 * leaves the scene, while _highlighted follows the finger in and out during that time. Changing a
 * state flag runs needsLayout, which picks the background and sizes everything; setHighlighted
 * also drives the zoom, which reads _pushed, so the touch methods set _pushed first.
 */
#include "ui/ControlButton.h"

#include <algorithm>

#include "actions/ActionInterval.h"
#include "ui/Scale9Sprite.h"

namespace engine {

namespace {
constexpr int kZoomActionTag = 0xC0B7;
constexpr float kZoomDuration = 0.05f;
}  // namespace

ControlButton* ControlButton::create() { return create(nullptr, nullptr); }
ControlButton* ControlButton::create(Scale9Sprite* background) { return create(nullptr, background); }

ControlButton* ControlButton::create(Node* title, Scale9Sprite* background) {
    return createAutoreleased<ControlButton>(
        [&](ControlButton* b) { return b->initWithTitleAndBackground(title, background); });
}

ControlButton::~ControlButton() {
    // These are the references the map took itself, apart from the backgrounds being children.
    for (auto& [state, bg] : _backgrounds) bg->release();
}

bool ControlButton::init() { return initWithTitleAndBackground(nullptr, nullptr); }

bool ControlButton::initWithTitleAndBackground(Node* title, Scale9Sprite* background) {
    if (!Control::init()) return false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    if (background) setBackgroundSpriteForState(background, State::NORMAL);
    if (title) setTitleLabel(title);
    needsLayout();
    return true;
}

void ControlButton::setBackgroundSpriteForState(Scale9Sprite* sprite, State state) {
    auto it = _backgrounds.find(state);
    if (it != _backgrounds.end()) {
        // Setting the same sprite again must stop here, or it would be removed and released before
        // being added back.
        if (it->second == sprite) return;
        removeChild(it->second, true);
        it->second->release();
        _backgrounds.erase(it);
    }
    if (sprite) {
        sprite->retain();
        _backgrounds[state] = sprite;
        // Hidden until needsLayout below decides which background shows.
        sprite->setVisible(false);
        addChild(sprite, -1);
    }
    needsLayout();
}

Scale9Sprite* ControlButton::getBackgroundSpriteForState(State state) const {
    auto it = _backgrounds.find(state);
    // A state without its own background borrows the normal one; null means there is neither.
    if (it != _backgrounds.end()) return it->second;
    it = _backgrounds.find(State::NORMAL);
    return it != _backgrounds.end() ? it->second : nullptr;
}

void ControlButton::setPreferredSize(const Size& size) {
    _preferredSize = size;
    needsLayout();
}

void ControlButton::setTitleLabel(Node* title) {
    if (title == _titleLabel) return;
    if (_titleLabel) removeChild(_titleLabel, true);
    _titleLabel = title;
    if (_titleLabel) addChild(_titleLabel, 1);
    needsLayout();
}

void ControlButton::needsLayout() {
    Scale9Sprite* shown = getBackgroundSpriteForState(getState());
    _shownBackground = shown;
    Size size = _preferredSize;
    // One side of zero or less switches off the whole preferred size, so 200 x 0 does not keep the
    // 200.
    if (size.width <= 0 || size.height <= 0) {
        // Measures the normal background, not the shown one, so the button keeps its size when its
        // state changes.
        Scale9Sprite* normal = getBackgroundSpriteForState(State::NORMAL);
        size = normal ? normal->getOriginalSize() : Size();
        if (_titleLabel) {
            const Size t = _titleLabel->getContentSize();
            // The larger side wins separately: a 100 x 40 background and a 120 x 30 title give 120
            // x 40.
            size = Size(std::max(size.width, t.width), std::max(size.height, t.height));
        }
    }
    setContentSize(size);
    const Vec2 centre(size.width / 2, size.height / 2);
    for (auto& [state, bg] : _backgrounds) {
        bg->setPreferredSize(size);
        bg->setPosition(centre);
        bg->setVisible(bg == shown);
    }
    if (_titleLabel) _titleLabel->setPosition(centre);
}

void ControlButton::zoom(bool in) {
    if (!_zoomOnTouchDown || in == _zoomed) return;
    stopActionByTag(kZoomActionTag);
    if (in) {
        _restScaleX = getScaleX();
        _restScaleY = getScaleY();
    }
    // Each axis grows from its own resting scale, so a stretched button keeps its proportions: 2 x
    // 1 with a ratio of 1.1 goes to 2.2 x 1.1.
    Action* a = ScaleTo::create(kZoomDuration, in ? _restScaleX * _scaleRatio : _restScaleX,
                                in ? _restScaleY * _scaleRatio : _restScaleY);
    a->setTag(kZoomActionTag);
    runAction(a);
    _zoomed = in;
}

void ControlButton::setHighlighted(bool highlighted) {
    Control::setHighlighted(highlighted);
    // Highlighting from code without a touch changes the background but does not zoom in.
    zoom(highlighted && _pushed);
}

bool ControlButton::onTouchBegan(Touch* touch, Event*) {
    if (!isTouchInside(touch) || !_enabled || !hasVisibleParents()) return false;
    _pushed = true;
    setHighlighted(true);
    // Handlers are called last here and in the other touch methods: one may remove the button, and
    // sendActionsForControlEvents keeps it alive only until it returns.
    sendActionsForControlEvents(EventType::TOUCH_DOWN);
    return true;
}

void ControlButton::onTouchMoved(Touch* touch, Event*) {
    // Disabled or selected in mid-press, the button loses its highlight and sends no drag events.
    // _pushed stays set, so the end of the touch is still reported.
    if (!_enabled || !_pushed || _selected) {
        if (_highlighted) setHighlighted(false);
        return;
    }
    // _highlighted still tells where the finger was at the last move. Going out, staying out and
    // coming back sends DRAG_EXIT, DRAG_OUTSIDE and DRAG_ENTER.
    const bool inside = isTouchInside(touch);
    if (inside && !_highlighted) {
        setHighlighted(true);
        sendActionsForControlEvents(EventType::DRAG_ENTER);
    } else if (inside) {
        sendActionsForControlEvents(EventType::DRAG_INSIDE);
    } else if (_highlighted) {
        setHighlighted(false);
        sendActionsForControlEvents(EventType::DRAG_EXIT);
    } else {
        sendActionsForControlEvents(EventType::DRAG_OUTSIDE);
    }
}

void ControlButton::onTouchEnded(Touch* touch, Event*) {
    // Also catches a touch that ends after onExit has already dropped the press.
    if (!_pushed) return;
    _pushed = false;
    setHighlighted(false);
    // Hidden or switched off meanwhile: the press leads nowhere.
    const bool live = _enabled && hasVisibleParents();
    // A button hidden or disabled during the press reports TOUCH_UP_OUTSIDE even with the finger
    // on it, so targets still hear that the press ended.
    if (live && isTouchInside(touch)) sendActionsForControlEvents(EventType::TOUCH_UP_INSIDE);
    else sendActionsForControlEvents(EventType::TOUCH_UP_OUTSIDE);
}

void ControlButton::onTouchCancelled(Touch*, Event*) {
    if (!_pushed) return;
    _pushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(EventType::TOUCH_CANCEL);
}

// No event is sent for a press dropped this way, not even TOUCH_CANCEL.
void ControlButton::onExit() {
    // Leaving the scene mid-press: drop the press and its zoom at once.
    _pushed = false;
    if (_zoomed) {
        stopActionByTag(kZoomActionTag);
        // The resting scale is set directly, without waiting for an action to run.
        setScale(_restScaleX, _restScaleY);
        _zoomed = false;
    }
    // The base version is enough, as the zoom is already undone; it still runs needsLayout, which
    // brings back the right background.
    if (_highlighted) Control::setHighlighted(false);
    Control::onExit();
}

}  // namespace engine
