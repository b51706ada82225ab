/*
 * Implements the timed actions as functions of a progress value t running from 0 to 1.
 * startWithTarget records the node's current state, and update computes an absolute value from
 * that record, so rounding does not pile up from frame to frame and the start has to come first.
 * Sequence, Spawn and Repeat turn t back into a time, give each child its own progress, and start
 * and stop the children they retain. RepeatForever works from step instead and carries surplus
 * time into the next pass.
 */
#include "actions/ActionInterval.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <limits>

#include "2d/Node.h"

namespace engine {

namespace {
// Slack for comparing times: a moment that falls short of a child's boundary through rounding
// still counts as having reached it.
constexpr double kEps = 1e-9;

// Reads pointers until the first null, so the arguments must end with a null pointer, and a null
// in the middle cuts off whatever follows. The vector overloads of create skip nulls and carry on
// instead.
std::vector<FiniteTimeAction*> collect(FiniteTimeAction* first, va_list args) {
    std::vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a = first; a; a = va_arg(args, FiniteTimeAction*)) list.push_back(a);
    return list;
}

// Rounds to nearest instead of truncating: from 0 to 255 at t = 0.5 gives 127.5, stored as 128.
// With t between 0 and 1 the result stays between a and b, so it fits a byte.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(std::lround(a + (static_cast<float>(b) - a) * t));
}
}  // namespace

// --- DelayTime ------------------------------------------------------------------

DelayTime* DelayTime::create(float d) {
    auto* a = createAutoreleased<DelayTime>();
    a->initWithDuration(d);
    return a;
}

// --- MoveBy / MoveTo --------------------------------------------------------------

MoveBy* MoveBy::create(float d, const Vec2& delta) {
    auto* a = createAutoreleased<MoveBy>();
    a->initWithDuration(d);
    a->_delta = delta;
    return a;
}

void MoveBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    _start = t->getPosition();
}

void MoveBy::update(float t) {
    if (_target) _target->setPosition(_start + _delta * t);
}

void MoveTo::update(float t) {
    if (!_target) return;
    // At the end the stored target is used as is, since _start + _delta in floating point may miss
    // it by a rounding error.
    _target->setPosition(t >= 1 ? _end : _start + _delta * t);
}

MoveTo* MoveTo::create(float d, const Vec2& position) {
    auto* a = createAutoreleased<MoveTo>();
    a->initWithDuration(d);
    a->_end = position;
    return a;
}

void MoveTo::startWithTarget(Node* t) {
    MoveBy::startWithTarget(t);
    _delta = _end - _start;
}

// --- Rotate ------------------------------------------------------------------------

RotateBy* RotateBy::create(float d, float delta) {
    auto* a = createAutoreleased<RotateBy>();
    a->initWithDuration(d);
    a->_delta = delta;
    return a;
}

void RotateBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    _start = t->getRotation();
}

void RotateBy::update(float t) {
    if (_target) _target->setRotation(_start + _delta * t);
}

RotateTo* RotateTo::create(float d, float degrees) {
    auto* a = createAutoreleased<RotateTo>();
    a->initWithDuration(d);
    a->_to = degrees;
    return a;
}

void RotateTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Whole turns are dropped first, then the difference is brought into -180 to 180. From 730 to
    // 350, _start becomes 10 and _diff 340, which the loop turns into -20, so the node turns back
    // 20 degrees.
    _start = std::fmod(t->getRotation(), 360.0f);
    _diff = _to - _start;
    while (_diff > 180) _diff -= 360;
    while (_diff < -180) _diff += 360;
}

void RotateTo::update(float t) {
    if (!_target) return;
    // Ends on _start + _diff, the target angle give or take whole turns: going from 10 to 350 it
    // is -10. Setting _to instead would make the stored rotation jump by 360 at the last step.
    _target->setRotation(t >= 1 ? _start + _diff : _start + _diff * t);
}

// --- Scale ------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float d, float sx, float sy) {
    auto* a = createAutoreleased<ScaleTo>();
    a->initWithDuration(d);
    a->_endX = sx;
    a->_endY = sy;
    return a;
}

void ScaleTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    _startX = t->getScaleX();
    _startY = t->getScaleY();
    _deltaX = _endX - _startX;
    _deltaY = _endY - _startY;
    _finalX = _endX;
    _finalY = _endY;
}

void ScaleTo::update(float t) {
    if (!_target) return;
    if (t >= 1) {
        _target->setScaleX(_finalX);
        _target->setScaleY(_finalY);
        return;
    }
    _target->setScaleX(_startX + _deltaX * t);
    _target->setScaleY(_startY + _deltaY * t);
}

ScaleBy* ScaleBy::create(float d, float sx, float sy) {
    auto* a = createAutoreleased<ScaleBy>();
    a->initWithDuration(d);
    a->_endX = sx;
    a->_endY = sy;
    return a;
}

void ScaleBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    _startX = t->getScaleX();
    _startY = t->getScaleY();
    _deltaX = _startX * _endX - _startX;
    _deltaY = _startY * _endY - _startY;
    _finalX = _startX * _endX;
    _finalY = _startY * _endY;
}

// --- Fade ---------------------------------------------------------------------------

FadeTo* FadeTo::create(float d, uint8_t opacity) {
    auto* a = createAutoreleased<FadeTo>();
    a->initWithDuration(d);
    a->_to = opacity;
    return a;
}

void FadeTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    _from = t->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(t >= 1 ? _to : lerpByte(_from, _to, t));
}

FadeIn* FadeIn::create(float d) {
    auto* a = createAutoreleased<FadeIn>();
    a->initWithDuration(d);
    a->_to = 255;
    return a;
}

FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(float d) {
    auto* a = createAutoreleased<FadeOut>();
    a->initWithDuration(d);
    a->_to = 0;
    return a;
}

FadeTo* FadeOut::reverse() const { return FadeIn::create(_duration); }

// --- Jump ---------------------------------------------------------------------------

JumpBy* JumpBy::create(float d, const Vec2& delta, float height, int jumps) {
    auto* a = createAutoreleased<JumpBy>();
    a->initWithDuration(d);
    a->_delta = delta;
    a->_height = height;
    a->_jumps = std::max(1, jumps);
    return a;
}

void JumpBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    _start = t->getPosition();
}

void JumpBy::update(float t) {
    if (!_target) return;
    if (t >= 1) {
        _target->setPosition(_start + _delta);
        return;
    }
    // frac is the progress within the current arc, and 4 * frac * (1 - frac) is a parabola that is
    // 0 at both ends and 1 in the middle. With two jumps, t = 0.25 gives frac 0.5 and the full
    // height, and t = 0.5 gives frac 0, back on the straight line.
    float frac = std::fmod(t * _jumps, 1.0f);
    float y = _height * 4 * frac * (1 - frac) + _delta.y * t;
    _target->setPosition(_start + Vec2(_delta.x * t, y));
}

JumpTo* JumpTo::create(float d, const Vec2& position, float height, int jumps) {
    auto* a = createAutoreleased<JumpTo>();
    a->initWithDuration(d);
    a->_end = position;
    a->_height = height;
    a->_jumps = std::max(1, jumps);
    return a;
}

void JumpTo::startWithTarget(Node* t) {
    JumpBy::startWithTarget(t);
    // Turns the absolute goal into an offset for the inherited update; the base call has to set
    // _start before this.
    _delta = _end - _start;
}

// --- Blink ----------------------------------------------------------------------------

Blink* Blink::create(float d, int times) {
    auto* a = createAutoreleased<Blink>();
    a->initWithDuration(d);
    // Keeps the division by _times in update away from zero.
    a->_times = std::max(1, times);
    return a;
}

void Blink::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    _originalVisible = t->isVisible();
}

void Blink::update(float t) {
    if (!_target) return;
    if (t >= 1) {
        _target->setVisible(_originalVisible);
        return;
    }
    // Each blink takes one slice, hidden in the first half and visible in the second. With _times
    // = 2 a slice is 0.5, so t = 0.1 hides the node and t = 0.3 shows it.
    float slice = 1.0f / _times;
    float m = std::fmod(t, slice);
    _target->setVisible(m > slice / 2);
}

void Blink::stop() {
    // A blink cut short may have left the node hidden. The restore needs _target, so it goes
    // before the base stop.
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

// --- Tint -----------------------------------------------------------------------------

TintTo* TintTo::create(float d, const Color3B& color) {
    auto* a = createAutoreleased<TintTo>();
    a->initWithDuration(d);
    a->_to = color;
    return a;
}

void TintTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    _from = t->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    if (t >= 1) {
        _target->setColor(_to);
        return;
    }
    _target->setColor(Color3B(lerpByte(_from.r, _to.r, t), lerpByte(_from.g, _to.g, t), lerpByte(_from.b, _to.b, t)));
}

// --- Sequence ---------------------------------------------------------------------------

Sequence* Sequence::create(FiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    auto list = collect(first, args);
    va_end(args);
    return create(list);
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = createAutoreleased<Sequence>();
    double total = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        s->_actions.push_back(a);
        // Start times are the running sum of durations: children lasting 1, 0 and 2 start at 0, 1
        // and 1, with a total of 3. A negative duration counts as zero, so starts never go
        // backwards.
        s->_starts.push_back(total);
        total += std::max(0.0f, a->getDuration());
    }
    s->initWithDuration(static_cast<float>(total));
    return s;
}

Sequence::~Sequence() {
    for (auto* a : _actions) a->release();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (auto* a : _actions) copies.push_back(a->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = _actions.rbegin(); it != _actions.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        // One child that cannot be reversed makes the whole sequence irreversible, so callers have
        // to check for null.
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

void Sequence::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    _current = 0;
    _currentStarted = false;
}

void Sequence::stop() {
    if (_current < _actions.size() && _currentStarted) _actions[_current]->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    Node* target = _target;
    if (!target) return;
    // At the end every remaining step runs, whatever the rounding of the
    // stored duration against the summed start times.
    const double now = t >= 1 ? std::numeric_limits<double>::infinity() : static_cast<double>(t) * _duration;
    while (_current < _actions.size()) {
        FiniteTimeAction* a = _actions[_current];
        const double start = _starts[_current];
        const double end = start + a->getDuration();
        if (!_currentStarted) {
            if (now + kEps < start) break;
            a->startWithTarget(target);
            _currentStarted = true;
        }
        // The loop goes on after each finished child, so one long frame can finish several. With
        // children of 1, 0 and 2 at time 1, the first ends, the second starts and ends, and the
        // third starts with progress 0.
        if (now + kEps >= end) {
            a->update(1.0f);
            // In that case stop() has stopped the child already, and moving on would start the
            // next one on a sequence that is over.
            if (!_target) return;  // a callback stopped this sequence
            a->stop();
            ++_current;
            _currentStarted = false;
            continue;
        }
        // The division is by a positive duration: a child without length passes the test above as
        // soon as it has been started.
        a->update(static_cast<float>((now - start) / a->getDuration()));
        break;
    }
}

// --- Spawn ------------------------------------------------------------------------------

Spawn* Spawn::create(FiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    auto list = collect(first, args);
    va_end(args);
    return create(list);
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = createAutoreleased<Spawn>();
    float longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        s->_actions.push_back(a);
        longest = std::max(longest, a->getDuration());
    }
    s->initWithDuration(longest);
    return s;
}

Spawn::~Spawn() {
    for (auto* a : _actions) a->release();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (auto* a : _actions) copies.push_back(a->clone());
    return create(copies);
}

void Spawn::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    _finished.assign(_actions.size(), false);
    for (auto* a : _actions) a->startWithTarget(t);
}

void Spawn::stop() {
    for (size_t i = 0; i < _actions.size(); ++i)
        if (!_finished[i]) _actions[i]->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const double now = t >= 1 ? std::numeric_limits<double>::infinity() : static_cast<double>(t) * _duration;
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i] || !_target) continue;
        FiniteTimeAction* a = _actions[i];
        double d = a->getDuration();
        // Each child runs on its own duration. With children of 1 and 4, t = 0.25 is time 1: the
        // first gets its final update and is stopped, while the second gets 0.25. A child of zero
        // length is done on the first update, so its duration is never a divisor.
        bool done = now + kEps >= d;
        a->update(done ? 1.0f : static_cast<float>(now / d));
        if (done) {
            a->stop();
            _finished[i] = true;
        }
    }
}

// --- Repeat -----------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    auto* r = createAutoreleased<Repeat>();
    setRetained(r->_inner, action);
    r->_times = times;
    r->initWithDuration(action->getDuration() * times);
    return r;
}

Repeat::~Repeat() {
    if (_inner) _inner->release();
}

Repeat* Repeat::clone() const { return create(_inner->clone(), _times); }

void Repeat::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    _done = 0;
    if (_times > 0) _inner->startWithTarget(t);
}

void Repeat::stop() {
    // After the last pass update has already stopped _inner, and with _times at 0 it was never
    // started.
    if (_done < _times) _inner->stop();
    ActionInterval::stop();
}

bool Repeat::isDone() const { return _done >= _times || ActionInterval::isDone(); }

void Repeat::update(float t) {
    Node* target = _target;
    const double d = _inner->getDuration();
    const double now = t >= 1 ? std::numeric_limits<double>::infinity() : static_cast<double>(t) * _duration;
    // Finishes every pass that lies behind the current time and opens the next. With d = 2 and
    // three passes, t = 0.75 is time 4.5: passes end at 2 and 4, and the third gets (4.5 - 4) / 2
    // = 0.25 below. With d = 0 all passes run in a single update.
    while (_done < _times && now + kEps >= (_done + 1) * d) {
        _inner->update(1.0f);
        if (!_target) return;
        _inner->stop();
        ++_done;
        if (_done < _times) _inner->startWithTarget(target);
        if (d <= 0) continue;
    }
    // At the end the loop has used up all the passes, so the infinite time never reaches this
    // division.
    if (_done < _times && d > 0) _inner->update(static_cast<float>((now - _done * d) / d));
}

// --- RepeatForever ------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* r = createAutoreleased<RepeatForever>();
    setRetained(r->_inner, action);
    r->initWithDuration(action->getDuration());
    return r;
}

RepeatForever::~RepeatForever() {
    if (_inner) _inner->release();
}

RepeatForever* RepeatForever::clone() const { return create(_inner->clone()); }

void RepeatForever::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    _inner->startWithTarget(t);
}

void RepeatForever::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    _inner->step(dt);
    if (!_target || !_inner->isDone()) return;
    double d = _inner->getDuration();
    // The time past the end goes to the next pass so that the rhythm does not drift. With d = 1
    // and 1.25 elapsed, 0.25 is carried over; with 3.5 elapsed the surplus of 2.5 is cut to 0.5
    // and the whole passes in between are skipped.
    double overflow = _inner->getElapsed() - d;
    if (d > 0 && overflow > d) overflow = std::fmod(overflow, d);
    if (overflow < 0) overflow = 0;
    _inner->startWithTarget(_target);
    _inner->step(static_cast<float>(overflow));
}

}  // namespace engine
