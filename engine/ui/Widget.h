#pragma once
// Base of the widget kit (namespace engine::ui): a node that can take
// touches and reports them to one callback as began, moved, ended (released
// on the widget) or canceled (released off it, or cancelled). A widget takes
// a touch only when touch is enabled, it is enabled and visible with all its
// ancestors, and the touch lands on its content rectangle.
#include <functional>

#include "2d/Node.h"
#include "base/Ref.h"

namespace engine {

class Event;
class EventListenerTouchOneByOne;
class Touch;

namespace ui {

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;

    ENGINE_CREATE_FUNC(Widget);
    ~Widget() override;
    bool init() override;

    void addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchCallback = callback; }
    // Called after ENDED, for callers that only want clicks.
    void addClickEventListener(const ccWidgetClickCallback& callback) { _clickCallback = callback; }

    // Registers or removes the widget's touch listener.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    // A widget that is not bright shows its disabled look.
    virtual void setBright(bool bright);
    bool isBright() const { return _bright; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }

    virtual bool hitTest(const Vec2& worldPoint) const;
    bool hasVisibleAncestors() const;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    EventListenerTouchOneByOne* getTouchListener() const { return _touchListener; }

protected:
    // The looks changed (bright, enabled, highlighted).
    virtual void onLooksChanged() {}

    ccWidgetTouchCallback _touchCallback;
    ccWidgetClickCallback _clickCallback;
    EventListenerTouchOneByOne* _touchListener = nullptr;  // retained while touch is enabled
    bool _touchEnabled = false;
    bool _swallowTouches = true;
    bool _enabled = true, _bright = true, _highlighted = false;
};

}  // namespace ui
}  // namespace engine
