/*
 * Turns raw touches into highlight changes and callbacks. Enabling touch registers one listener
 * for the widget, which is expected to feed the four touch handlers. The highlight flag doubles as
 * the touch's state: moves keep it in step with whether the finger is over an enabled widget, and
 * the end of the touch reads it to choose between a click and a cancel.
 */
#include "ui/Widget.h"

#include "event/EventDispatcher.h"
#include "event/EventListener.h"
#include "event/Touch.h"

namespace engine {
namespace ui {

Widget::~Widget() { setTouchEnabled(false); }

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void Widget::setTouchEnabled(bool enabled) {
    // Asking again for the current state does nothing, except that enabling builds a new listener
    // when the old one is no longer registered.
    if (enabled == _touchEnabled && (!enabled || (_touchListener && _touchListener->isRegistered()))) return;
    _touchEnabled = enabled;
    if (_touchListener) {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
    if (!enabled) return;
    _touchListener = createTouchListenerFor(this, _swallowTouches);
    // Our own reference keeps the pointer usable after the dispatcher lets go of the listener; the
    // release above balances it.
    _touchListener->retain();
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

bool Widget::isSwallowTouches() const { return _swallowTouches; }

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
    onLooksChanged();
}

void Widget::setBright(bool bright) {
    _bright = bright;
    onLooksChanged();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == _highlighted) return;
    _highlighted = highlighted;
    onLooksChanged();
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    const Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(local);
}

bool Widget::hasVisibleAncestors() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    if (!touch || !_enabled || !hasVisibleAncestors() || !hitTest(touch->getLocation())) return false;
    setHighlighted(true);
    // The callback may remove the widget from its parent, so this reference keeps it alive until
    // the handler returns.
    RefPtr<Widget> keep(this);
    if (_touchCallback) _touchCallback(this, TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    setHighlighted(_enabled && hitTest(touch->getLocation()));
    RefPtr<Widget> keep(this);
    if (_touchCallback) _touchCallback(this, TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    // Must be read before the next line clears the highlight, or no touch would ever count as a
    // click.
    const bool released = _highlighted && _enabled && hasVisibleAncestors();
    setHighlighted(false);
    RefPtr<Widget> keep(this);
    if (released) {
        if (_touchCallback) _touchCallback(this, TouchEventType::ENDED);
        if (_clickCallback) _clickCallback(this);
    } else if (_touchCallback) {
        _touchCallback(this, TouchEventType::CANCELED);
    }
}

void Widget::onTouchCancelled(Touch*, Event*) {
    setHighlighted(false);
    RefPtr<Widget> keep(this);
    if (_touchCallback) _touchCallback(this, TouchEventType::CANCELED);
}

}  // namespace ui
}  // namespace engine
