#pragma once
// Delivers touches and keys to listeners in priority order. Listener lists
// may change while an event is delivered: removed listeners are not called
// again, added ones take part from the next event.
#include <vector>

#include "base/Ref.h"
#include "event/EventListener.h"

namespace engine {

class Node;

class EventDispatcher : public Ref {
public:
    ~EventDispatcher() override;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeEventListenersForType(EventListener::Type type);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    void setPriority(EventListener* listener, int fixedPriority);

    // Off while a scene transition runs, so taps land in no half-faded scene.
    void setEnabled(bool on) { _enabled = on; }
    bool isEnabled() const { return _enabled; }

    void dispatchEvent(Event* event);
    void dispatchTouchEvent(EventTouch* event);
    void dispatchKeyboardEvent(EventKeyboard* event);

    // The root whose draw order decides scene-graph priority (the running scene).
    void setSceneGraphRoot(Node* root) { _root = root; }

    size_t getListenerCount() const { return _listeners.size(); }
    // The registered touch listeners holding this touch (they claimed it when
    // it began), in the order they were added. Lets tools see who got a tap.
    std::vector<EventListenerTouchOneByOne*> getClaimants(const Touch* touch) const;

private:
    // Listeners that may receive the event, in delivery order.
    std::vector<EventListener*> orderedListeners(EventListener::Type type) const;
    void cleanRemoved();

    std::vector<EventListener*> _listeners;  // retained
    Node* _root = nullptr;
    bool _enabled = true;
    int _dispatching = 0;
};

}  // namespace engine
