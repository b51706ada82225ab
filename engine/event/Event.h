/*
 * Carries input from the dispatcher to listeners as a kind tag plus a payload fixed at
 * construction. Only the stopped flag and the current target change afterwards, so listeners given
 * the same event share both.
 */
#pragma once
// Events handed to listeners by the dispatcher.
#include <vector>

#include "base/Ref.h"
#include "event/KeyCode.h"
#include "event/Touch.h"

namespace engine {

class Node;

class Event : public Ref {
public:
    // Tells a listener which subclass it has before it casts.
    enum class Type { TOUCH, KEYBOARD, CUSTOM };
    explicit Event(Type t) : _type(t) {}
    Type getType() const { return _type; }
    // Only sets a flag, which cannot be cleared again; whoever delivers the event has to check
    // isStopped().
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    // The node of the listener being called (null for fixed priority).
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* n) { _currentTarget = n; }

private:
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

class EventTouch : public Event {
public:
    EventTouch(TouchPhase phase, std::vector<Touch*> touches)
        : Event(Type::TOUCH), _phase(phase), _touches(std::move(touches)) {}
    TouchPhase getEventCode() const { return _phase; }
    const std::vector<Touch*>& getTouches() const { return _touches; }

private:
    TouchPhase _phase;
    // Plain pointers that this class neither retains nor releases, so the touches must outlive the
    // event's use.
    std::vector<Touch*> _touches;
};

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode code, bool pressed) : Event(Type::KEYBOARD), _code(code), _pressed(pressed) {}
    KeyCode getKeyCode() const { return _code; }
    bool isPressed() const { return _pressed; }

private:
    KeyCode _code;
    bool _pressed;
};

}  // namespace engine
