/*
 * Turns elapsed time into progress for timed actions and lets Speed scale the time an inner action
 * receives. startWithTarget resets the clock, step advances it, and isDone tells when the duration
 * is used up.
 */
#include "actions/Action.h"

#include <algorithm>

namespace engine {

bool ActionInterval::initWithDuration(float d) {
    _duration = d;
    _elapsed = 0;
    _started = false;
    return true;
}

// Needs a first step, so even an action of zero duration gets its update(1) before it counts as
// done.
bool ActionInterval::isDone() const { return _started && _elapsed + 1e-9 >= _duration; }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
    _started = false;
}

void ActionInterval::step(float dt) {
    _started = true;
    _elapsed += dt;
    float t = _duration <= 0 ? 1.0f : static_cast<float>(std::min(1.0, _elapsed / _duration));
    if (_elapsed + 1e-9 >= _duration) t = 1.0f;  // land exactly on the end value
    update(std::max(0.0f, t));
}

Speed* Speed::create(ActionInterval* inner, float speed) {
    if (!inner) return nullptr;
    return createAutoreleased<Speed>([&](Speed* s) {
        setRetained(s->_inner, inner);
        s->_speed = speed;
        return true;
    });
}

Speed::~Speed() {
    if (_inner) _inner->release();
}

Speed* Speed::clone() const { return Speed::create(_inner->clone(), _speed); }

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void Speed::stop() {
    _inner->stop();
    Action::stop();
}

// At speed 2 a dt of 0.1 moves the inner action by 0.2; the inner clock alone decides when both
// are done.
void Speed::step(float dt) { _inner->step(dt * _speed); }
bool Speed::isDone() const { return _inner->isDone(); }

}  // namespace engine
