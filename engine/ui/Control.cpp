/*
 * Holds the state flags, the touch listener and the registered targets of a touch control. The
 * setters store a flag and call needsLayout, where a subclass updates its looks. Events go out
 * through sendActionsForControlEvents, which splits the mask into single bits and calls the
 * targets that asked for each.
 */
#include "ui/Control.h"

#include <algorithm>

#include "event/EventDispatcher.h"
#include "event/EventListener.h"
#include "event/Touch.h"

namespace engine {

Control::~Control() {
    // Null when init never got as far as making the listener.
    if (_touchListener) {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
    }
}

bool Control::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _touchListener = createTouchListenerFor(this, true);
    _touchListener->retain();
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    return true;
}

void Control::addTargetWithActionForControlEvents(const void* target, const Handler& action, EventType events) {
    if (!action) return;
    // Registrations are not merged: the same target added twice for one event is called twice.
    _targets.push_back({target, action, static_cast<int>(events)});
}

void Control::removeTargetWithActionForControlEvents(const void* target, EventType events) {
    const int mask = static_cast<int>(events);
    for (auto it = _targets.begin(); it != _targets.end();) {
        if (it->target == target) {
            // A target registered for TOUCH_DOWN and TOUCH_UP_INSIDE has 1 + 32 = 33; removing
            // TOUCH_DOWN leaves 32, so the entry stays.
            it->events &= ~mask;
            if (it->events == 0) {
                it = _targets.erase(it);
                continue;
            }
        }
        ++it;
    }
}

void Control::sendActionsForControlEvents(EventType events) {
    // A handler may remove this control or change the targets: work on a copy
    // and keep the control alive until all handlers ran.
    RefPtr<Control> keep(this);
    // Because of the copy, a target removed by a handler is still called in this round, and one
    // added waits for the next send.
    const std::vector<Target> targets = _targets;
    // Lower bits go first, and each handler gets a single event even when several were sent. The
    // loop ends at VALUE_CHANGED, so an event with a higher bit would need a new bound.
    for (int bit = 1; bit <= static_cast<int>(EventType::VALUE_CHANGED); bit <<= 1) {
        if (!(static_cast<int>(events) & bit)) continue;
        for (const Target& t : targets)
            if (t.events & bit) t.action(this, static_cast<EventType>(bit));
    }
}

void Control::setEnabled(bool enabled) {
    _enabled = enabled;
    needsLayout();
}

void Control::setSelected(bool selected) {
    _selected = selected;
    needsLayout();
}

void Control::setHighlighted(bool highlighted) {
    _highlighted = highlighted;
    needsLayout();
}

// Disabled hides selected, and selected hides highlighted.
Control::State Control::getState() const {
    if (!_enabled) return State::DISABLED;
    if (_selected) return State::SELECTED;
    if (_highlighted) return State::HIGH_LIGHTED;
    return State::NORMAL;
}

Rect touchAreaAtLeast(const Size& content, const Size& minimum) {
    // Content 30 x 60 with a minimum of 44 x 44 gives w = 44 and h = 60, so the area starts at
    // (-7, 0).
    const float w = std::max(content.width, minimum.width), h = std::max(content.height, minimum.height);
    return Rect((content.width - w) / 2, (content.height - h) / 2, w, h);
}

bool Control::isTouchInside(Touch* touch) const {
    if (!touch) return false;
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    return touchAreaAtLeast(_contentSize, _minimumTouchSize).containsPoint(local);
}

bool Control::hasVisibleParents() const {
    // Starts at the control itself. A control without a parent passes if it is visible, so this
    // does not tell whether it is in a scene.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

}  // namespace engine
