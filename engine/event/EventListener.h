#pragma once
// Listeners registered with the event dispatcher, either attached to a node
// (scene-graph priority: front-most node first) or with a fixed priority
// (negative before the scene graph, positive after).
#include <functional>
#include <set>

#include "base/Ref.h"
#include "event/Event.h"

namespace engine {

class Node;

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD };

    Type getType() const { return _type; }
    void setEnabled(bool on) { _enabled = on; }
    bool isEnabled() const { return _enabled; }
    virtual EventListener* clone() const = 0;

    // Dispatcher bookkeeping.
    Node* getAssociatedNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }
    bool isPaused() const { return _paused; }
    bool isRegistered() const { return _registered; }

protected:
    explicit EventListener(Type t) : _type(t) {}
    friend class EventDispatcher;

    Type _type;
    bool _enabled = true;
    bool _paused = false;
    bool _registered = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    // Return true to claim the touch: only a claiming listener gets its
    // moved/ended/cancelled calls.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // A swallowing listener hides the touches it claims from lower listeners.
    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }
    EventListenerTouchOneByOne* clone() const override;

    bool hasClaimed(const Touch* t) const { return _claimed.count(t) > 0; }

private:
    ENGINE_CREATE_ACCESS;
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    friend class EventDispatcher;
    bool _swallow = false;
    std::set<const Touch*> _claimed;
};

// A listener that hands every phase to the owner's onTouchBegan/Moved/
// Ended/Cancelled, as the touch-driven widgets do (autoreleased).
template <typename Owner>
EventListenerTouchOneByOne* createTouchListenerFor(Owner* owner, bool swallow) {
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    l->onTouchBegan = [owner](Touch* t, Event* e) { return owner->onTouchBegan(t, e); };
    l->onTouchMoved = [owner](Touch* t, Event* e) { owner->onTouchMoved(t, e); };
    l->onTouchEnded = [owner](Touch* t, Event* e) { owner->onTouchEnded(t, e); };
    l->onTouchCancelled = [owner](Touch* t, Event* e) { owner->onTouchCancelled(t, e); };
    return l;
}

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
    EventListenerKeyboard* clone() const override;

private:
    ENGINE_CREATE_ACCESS;
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

}  // namespace engine
