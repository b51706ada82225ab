/*
 * Holds listeners of both kinds in one flat retained list, in the order they were added, and sorts
 * a fresh snapshot of it for an event. Registration writes the node or fixed priority into the
 * listener itself, and orderedListeners() reads those fields back to decide who comes first. The
 * dispatch methods walk the snapshot, so callbacks may add or remove listeners freely. Removal
 * during a dispatch merely clears _registered; the list entry and its reference go in
 * cleanRemoved(), once _dispatching is back at zero. Claims made when a touch begins decide who
 * hears its later phases.
 */
#include "event/EventDispatcher.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "2d/Node.h"
#include "base/Scheduler.h"

namespace engine {

namespace {
// Numbers every node under root in draw order (children with negative z,
// the node, then the rest), so a higher number is drawn later, i.e. in front.
void numberInDrawOrder(Node* node, std::unordered_map<const Node*, int>& order, int& next) {
    // The split below stops at the first child whose z is not negative, so it depends on sorted
    // children. With children at z -1, 0 and 2 the numbers are: child -1 gets 0, the node 1, child
    // 0 gets 2, child 2 gets 3.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) numberInDrawOrder(children[i], order, next);
    order[node] = next++;
    for (; i < children.size(); ++i) numberInDrawOrder(children[i], order, next);
}

// The walk starts at the node itself, so a node counts as part of its own subtree and the
// recursive calls cover the target too.
bool isInSubtree(const Node* node, const Node* root) {
    for (const Node* n = node; n; n = n->getParent())
        if (n == root) return true;
    return false;
}
}  // namespace

EventDispatcher::~EventDispatcher() {
    // A listener retained elsewhere outlives the dispatcher; with the flag cleared it can be
    // registered again.
    for (auto* l : _listeners) {
        l->_registered = false;
        l->release();
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener that is already registered keeps its first node and priority; the second call
    // changes nothing.
    if (!listener || !node || listener->_registered) return;
    listener->retain();
    listener->_registered = true;
    listener->_node = node;
    listener->_fixedPriority = 0;
    // A node paused by pause() keeps its new listeners paused until resume().
    listener->_paused = !node->isRunning() || node->getScheduler()->isTargetPaused(node);
    _listeners.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    // Zero is refused because it is the value scene-graph listeners carry.
    if (!listener || listener->_registered || fixedPriority == 0) return;
    listener->retain();
    listener->_registered = true;
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority;
    listener->_paused = false;
    _listeners.push_back(listener);
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    // The new priority counts from the next event on, since the order is worked out per dispatch.
    // Listeners attached to a node are left alone.
    if (listener && listener->_registered && !listener->_node && fixedPriority != 0)
        listener->_fixedPriority = fixedPriority;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->_registered) return;
    listener->_registered = false;  // skipped from now on, even mid-dispatch
    listener->_node = nullptr;
    // Outside a dispatch the list's reference is dropped right here, which may destroy the
    // listener.
    if (!_dispatching) cleanRemoved();
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    for (auto* l : _listeners)
        if (l->_registered && l->_node && (l->_node == target || (recursive && isInSubtree(l->_node, target)))) {
            l->_registered = false;
            l->_node = nullptr;
        }
    if (!_dispatching) cleanRemoved();
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    for (auto* l : _listeners)
        if (l->_type == type) {
            l->_registered = false;
            l->_node = nullptr;
        }
    if (!_dispatching) cleanRemoved();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto* l : _listeners) {
        l->_registered = false;
        l->_node = nullptr;
    }
    if (!_dispatching) cleanRemoved();
}

// Works on the listeners present now; fixed-priority ones have no node and are never paused. A
// paused listener begins no touch and hears no moves, but still gets the end of a touch it
// claimed.
void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    for (auto* l : _listeners)
        if (l->_node && (l->_node == target || (recursive && isInSubtree(l->_node, target)))) l->_paused = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    for (auto* l : _listeners)
        if (l->_node && (l->_node == target || (recursive && isInSubtree(l->_node, target)))) l->_paused = false;
}

void EventDispatcher::cleanRemoved() {
    // Survivors keep their relative order, which the stable sorts use to break ties. The release()
    // balances the retain() made at registration.
    std::vector<EventListener*> keep;
    keep.reserve(_listeners.size());
    for (auto* l : _listeners) {
        if (l->_registered) keep.push_back(l);
        else l->release();
    }
    _listeners.swap(keep);
}

// Paused and disabled listeners stay in the result: a callback can change those flags mid-event,
// so the dispatch loops test them just before each call.
std::vector<EventListener*> EventDispatcher::orderedListeners(EventListener::Type type) const {
    std::vector<EventListener*> before, graph, after;
    std::unordered_map<const Node*, int> order;
    int next = 0;
    // Without a root the map stays empty, and so no scene-graph listener is chosen.
    if (_root) numberInDrawOrder(_root, order, next);
    for (auto* l : _listeners) {
        if (l->_type != type || !l->_registered) continue;
        if (l->_node) {
            // Only nodes of the running scene take part.
            if (order.count(l->_node)) graph.push_back(l);
        } else if (l->_fixedPriority < 0) {
            before.push_back(l);
        } else {
            after.push_back(l);
        }
    }
    auto byPriority = [](EventListener* a, EventListener* b) { return a->_fixedPriority < b->_fixedPriority; };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);
    // Front-most first; listeners of one node keep the order they were added.
    std::stable_sort(graph.begin(), graph.end(),
                     [&](EventListener* a, EventListener* b) { return order.at(a->_node) > order.at(b->_node); });
    // Fixed priorities -10 and 5 with nodes numbered 2 and 7 come out as -10, node 7, node 2, 5.
    before.insert(before.end(), graph.begin(), graph.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

std::vector<EventListenerTouchOneByOne*> EventDispatcher::getClaimants(const Touch* touch) const {
    std::vector<EventListenerTouchOneByOne*> out;
    for (auto* base : _listeners) {
        // The type test is what makes the static_cast below valid.
        if (base->_type != EventListener::Type::TOUCH_ONE_BY_ONE || !base->_registered) continue;
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        if (l->hasClaimed(touch)) out.push_back(l);
    }
    return out;
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event) return;
    switch (event->getType()) {
    case Event::Type::TOUCH: dispatchTouchEvent(static_cast<EventTouch*>(event)); break;
    case Event::Type::KEYBOARD: dispatchKeyboardEvent(static_cast<EventKeyboard*>(event)); break;
    default: break;
    }
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    const TouchPhase phase = event->getEventCode();
    // While disabled no new touch starts; touches already claimed still end,
    // so no listener is left waiting for its ended call.
    if (!_enabled && phase == TouchPhase::BEGAN) return;
    // A counter, not a flag, because a callback may dispatch another event; the inner dispatch
    // must leave the clean-up to the outer one.
    ++_dispatching;
    auto listeners = orderedListeners(EventListener::Type::TOUCH_ONE_BY_ONE);
    if (phase != TouchPhase::BEGAN) {
        // A listener whose node left the running scene mid-touch (removed,
        // or its scene covered) still hears how the touches it claimed move
        // on and end; it comes after the listeners of the running scene.
        for (auto* base : _listeners) {
            if (base->_type != EventListener::Type::TOUCH_ONE_BY_ONE || !base->_registered) continue;
            if (std::find(listeners.begin(), listeners.end(), base) != listeners.end()) continue;
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            for (Touch* t : event->getTouches())
                if (l->_claimed.count(t)) {
                    listeners.push_back(l);
                    break;
                }
        }
    }
    // The snapshot holds its own references, so reading _registered after a callback never touches
    // a freed listener.
    for (auto* l : listeners) l->retain();

    for (Touch* touch : event->getTouches()) {
        for (auto* base : listeners) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            // Tested again for every touch, as an earlier callback in this same event may have
            // removed the listener.
            if (!l->_registered) continue;
            if (phase == TouchPhase::BEGAN) {
                if (!l->_enabled || l->_paused || !l->onTouchBegan) continue;
                event->setCurrentTarget(l->_node);
                // A listener that removes itself inside onTouchBegan gets no claim, even when it
                // returns true.
                if (l->onTouchBegan(touch, event) && l->_registered) {
                    l->_claimed.insert(touch);
                    // Listeners further down are not asked, hence hold no claim and miss the later
                    // phases as well. If the front one returns false, the next is asked as usual.
                    if (l->_swallow) break;
                }
            } else {
                if (!l->_claimed.count(touch)) continue;
                event->setCurrentTarget(l->_node);
                // Read before the callback, so a handler that calls setSwallowTouches() does not
                // alter the current step.
                bool swallow = l->_swallow;
                if (phase == TouchPhase::MOVED) {
                    if (l->_enabled && !l->_paused && l->onTouchMoved) l->onTouchMoved(touch, event);
                } else {
                    // Erased before the handler runs, so hasClaimed() is already false inside it.
                    l->_claimed.erase(touch);
                    auto& handler = phase == TouchPhase::ENDED ? l->onTouchEnded : l->onTouchCancelled;
                    if (handler) handler(touch, event);
                }
                if (swallow) break;
            }
            if (event->isStopped()) break;
        }
        // Needed besides the test above: that one leaves just the listener loop, and a swallowing
        // break jumps past it. A stopped event skips its remaining touches too.
        if (event->isStopped()) break;
    }

    for (auto* l : listeners) l->release();
    if (--_dispatching == 0) cleanRemoved();
}

// The dispatcher's _enabled is not consulted, as it holds back new touches alone. Keys have no
// claims: listeners are called in turn until one stops the event.
void EventDispatcher::dispatchKeyboardEvent(EventKeyboard* event) {
    ++_dispatching;
    auto listeners = orderedListeners(EventListener::Type::KEYBOARD);
    for (auto* l : listeners) l->retain();
    for (auto* base : listeners) {
        auto* l = static_cast<EventListenerKeyboard*>(base);
        if (!l->_registered || !l->_enabled || l->_paused) continue;
        event->setCurrentTarget(l->_node);
        auto& handler = event->isPressed() ? l->onKeyPressed : l->onKeyReleased;
        if (handler) handler(event->getKeyCode(), event);
        if (event->isStopped()) break;
    }
    for (auto* l : listeners) l->release();
    if (--_dispatching == 0) cleanRemoved();
}

}  // namespace engine
