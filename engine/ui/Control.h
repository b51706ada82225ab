#pragma once
// Base of touch controls: an enabled/selected/highlighted state and targets
// called for control events (touch down, drags inside and outside, touch up
// inside and outside, cancel). A control takes a touch only when it is
// enabled and visible with all its ancestors, and the touch lands on it.
#include <functional>
#include <vector>

#include "2d/Node.h"

namespace engine {

class Event;
class EventListenerTouchOneByOne;
class Touch;

class Control : public Node {
public:
    enum class State { NORMAL = 1, HIGH_LIGHTED = 2, DISABLED = 4, SELECTED = 8 };
    // Bit flags; targets may listen to several at once.
    enum class EventType {
        TOUCH_DOWN = 1 << 0,
        DRAG_INSIDE = 1 << 1,
        DRAG_OUTSIDE = 1 << 2,
        DRAG_ENTER = 1 << 3,
        DRAG_EXIT = 1 << 4,
        TOUCH_UP_INSIDE = 1 << 5,
        TOUCH_UP_OUTSIDE = 1 << 6,
        TOUCH_CANCEL = 1 << 7,
        VALUE_CHANGED = 1 << 8,
    };
    using Handler = std::function<void(Ref* sender, EventType event)>;

    ~Control() override;
    bool init() override;

    // `target` (usually the object that owns the handler) only identifies the
    // registration for removal; it is never dereferenced or retained.
    void addTargetWithActionForControlEvents(const void* target, const Handler& action, EventType events);
    void removeTargetWithActionForControlEvents(const void* target, EventType events);
    // Calls every target registered for any of `events`, in registration order.
    void sendActionsForControlEvents(EventType events);

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    virtual void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }
    State getState() const;

    // The touch lies on the control's touch area: its content rectangle,
    // grown evenly about its centre to the minimum touch size if smaller.
    virtual bool isTouchInside(Touch* touch) const;
    // A small picture can answer a finger-sized area (in the control's own
    // points, before its scale); zero keeps the content rectangle.
    void setMinimumTouchSize(const Size& size) { _minimumTouchSize = size; }
    const Size& getMinimumTouchSize() const { return _minimumTouchSize; }
    // The control and all its ancestors are visible.
    bool hasVisibleParents() const;

    virtual bool onTouchBegan(Touch* touch, Event* event) { return false; }
    virtual void onTouchMoved(Touch* touch, Event* event) {}
    virtual void onTouchEnded(Touch* touch, Event* event) {}
    virtual void onTouchCancelled(Touch* touch, Event* event) {}

    EventListenerTouchOneByOne* getTouchListener() const { return _touchListener; }

protected:
    // Called when enabled, selected or highlighted changed.
    virtual void needsLayout() {}

    struct Target {
        const void* target;
        Handler action;
        int events;
    };
    std::vector<Target> _targets;
    bool _enabled = true, _selected = false, _highlighted = false;
    EventListenerTouchOneByOne* _touchListener = nullptr;  // retained
    Size _minimumTouchSize;
};

// A content rectangle (origin 0, 0) grown evenly about its centre so each side
// is at least the minimum: the touch area of a small target.
Rect touchAreaAtLeast(const Size& content, const Size& minimum);

inline Control::EventType operator|(Control::EventType a, Control::EventType b) {
    return static_cast<Control::EventType>(static_cast<int>(a) | static_cast<int>(b));
}

}  // namespace engine
