/*
 * Feeds reshaped progress to a wrapped action. The wrapper runs on its own clock, with the
 * duration it took from the inner action at creation; the inner action gets startWithTarget,
 * update and stop, but never step. Each curve passes on exactly 1 at the end, so rounding cannot
 * keep the inner action from its end value. Cloning a wrapper clones the inner action too.
 */
#include "actions/ActionEase.h"

#include <cmath>

#include "base/Types.h"

namespace engine {

ActionEase::~ActionEase() {
    if (_inner) _inner->release();
}

bool ActionEase::initWithAction(ActionInterval* inner) {
    if (!inner) return false;
    setRetained(_inner, inner);
    return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    _inner->startWithTarget(t);
}

void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
    return createAutoreleased<EaseIn>([&](EaseIn* a) { return a->initWithAction(inner, rate); });
}
EaseIn* EaseIn::clone() const { return create(_inner->clone(), _rate); }
// With rate 2, t 0.5 becomes 0.25.
void EaseIn::update(float t) { _inner->update(t >= 1 ? 1.0f : std::pow(t, _rate)); }

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    return createAutoreleased<EaseOut>([&](EaseOut* a) { return a->initWithAction(inner, rate); });
}
EaseOut* EaseOut::clone() const { return create(_inner->clone(), _rate); }
// With rate 2, t 0.25 becomes 0.5.
void EaseOut::update(float t) { _inner->update(t >= 1 ? 1.0f : std::pow(t, 1.0f / _rate)); }

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
    return createAutoreleased<EaseInOut>([&](EaseInOut* a) { return a->initWithAction(inner, rate); });
}
EaseInOut* EaseInOut::clone() const { return create(_inner->clone(), _rate); }
void EaseInOut::update(float t) {
    if (t >= 1) {
        _inner->update(1.0f);
        return;
    }
    // The two halves meet at 0.5: with rate 2, t 0.25 gives 0.125 and t 0.75 gives 0.875.
    t *= 2;
    if (t < 1) _inner->update(0.5f * std::pow(t, _rate));
    else _inner->update(1.0f - 0.5f * std::pow(2.0f - t, _rate));
}

EaseSineOut* EaseSineOut::create(ActionInterval* inner) {
    return createAutoreleased<EaseSineOut>([&](EaseSineOut* a) { return a->initWithAction(inner); });
}
EaseSineOut* EaseSineOut::clone() const { return create(_inner->clone()); }
void EaseSineOut::update(float t) { _inner->update(t >= 1 ? 1.0f : std::sin(t * kPi / 2)); }

EaseBackOut* EaseBackOut::create(ActionInterval* inner) {
    return createAutoreleased<EaseBackOut>([&](EaseBackOut* a) { return a->initWithAction(inner); });
}
EaseBackOut* EaseBackOut::clone() const { return create(_inner->clone()); }
void EaseBackOut::update(float t) {
    if (t >= 1) {
        _inner->update(1.0f);
        return;
    }
    const float overshoot = 1.70158f;
    t -= 1;
    // Runs past the end and comes back: t 0.5 gives about 1.088, so the inner action must cope
    // with progress above 1.
    _inner->update(t * t * ((overshoot + 1) * t + overshoot) + 1);
}

}  // namespace engine
