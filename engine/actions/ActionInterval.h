/*
 * Declares the timed actions and the composites that run other actions. clone and reverse go
 * through create again, so a copy carries settings but no run state. MoveTo and JumpTo build on
 * MoveBy and JumpBy by working out the offset at start, while ScaleBy goes the other way and
 * builds on ScaleTo. The composites accept instant and timed actions alike, except RepeatForever,
 * which needs an ActionInterval because it reads the elapsed time.
 */
#pragma once
// Timed actions. Each reaches exactly its end value when its duration has
// elapsed. "By" actions move relative to where the node was when the action
// started; "To" actions go to an absolute value.
#include <initializer_list>
#include <vector>

#include "actions/Action.h"
#include "base/Types.h"

namespace engine {

// update does nothing; the duration alone holds back whatever follows in a Sequence. Reversed, a
// delay is the same delay.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);
    DelayTime* clone() const override { return create(_duration); }
    DelayTime* reverse() const override { return create(_duration); }
    void update(float) override {}
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float d, const Vec2& delta);
    MoveBy* clone() const override { return create(_duration, _delta); }
    MoveBy* reverse() const override { return create(_duration, -_delta); }
    void startWithTarget(Node* t) override;
    void update(float t) override;

protected:
    // _start is taken at each start and update sets the position from it, so a position set by
    // other code during the move is overwritten.
    Vec2 _delta, _start;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float d, const Vec2& position);
    // Passes _end rather than _delta, which is not known until the action starts and depends on
    // that node's position.
    MoveTo* clone() const override { return create(_duration, _end); }
    void startWithTarget(Node* t) override;
    void update(float t) override;

private:
    Vec2 _end;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float d, float deltaDegrees);
    RotateBy* clone() const override { return create(_duration, _delta); }
    RotateBy* reverse() const override { return create(_duration, -_delta); }
    void startWithTarget(Node* t) override;
    void update(float t) override;

protected:
    float _delta = 0, _start = 0;
};

// Turns the shorter way round to the target angle.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float d, float degrees);
    RotateTo* clone() const override { return create(_duration, _to); }
    void startWithTarget(Node* t) override;
    void update(float t) override;

private:
    float _to = 0, _start = 0, _diff = 0;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float d, float s) { return create(d, s, s); }
    static ScaleTo* create(float d, float sx, float sy);
    ScaleTo* clone() const override { return create(_duration, _endX, _endY); }
    void startWithTarget(Node* t) override;
    void update(float t) override;

protected:
    // _endX and _endY hold the arguments of create: the goal scale in ScaleTo, a factor in
    // ScaleBy. That is why update takes the end from _finalX and _finalY. A start of 2 and a
    // factor of 1.5 in ScaleBy give a delta of 1 and a final scale of 3.
    float _endX = 1, _endY = 1, _startX = 1, _startY = 1, _deltaX = 0, _deltaY = 0;
    float _finalX = 1, _finalY = 1;  // the exact scale at the end
};

// Multiplies the scale the node had when the action started.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float d, float s) { return create(d, s, s); }
    static ScaleBy* create(float d, float sx, float sy);
    ScaleBy* clone() const override { return create(_duration, _endX, _endY); }
    // The reciprocal undoes the factor, 4 becoming 0.25, which calls for factors other than zero.
    ScaleBy* reverse() const override { return create(_duration, 1 / _endX, 1 / _endY); }
    void startWithTarget(Node* t) override;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float d, uint8_t opacity);
    FadeTo* clone() const override { return create(_duration, _to); }
    void startWithTarget(Node* t) override;
    void update(float t) override;

protected:
    uint8_t _to = 255, _from = 255;
};

// Fades to 255 from the opacity the node has at start, not from 0, so a node that is already
// opaque shows no change.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d);
    FadeIn* clone() const override { return create(_duration); }
    FadeTo* reverse() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d);
    FadeOut* clone() const override { return create(_duration); }
    FadeTo* reverse() const override;
};

// Hops: `jumps` arcs of `height` while moving by `delta`.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float d, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override { return create(_duration, _delta, _height, _jumps); }
    // Only the offset changes sign; the height stays, so the arcs bend the same way on the return.
    JumpBy* reverse() const override { return create(_duration, -_delta, _height, _jumps); }
    void startWithTarget(Node* t) override;
    void update(float t) override;

protected:
    Vec2 _delta, _start;
    float _height = 0;
    int _jumps = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float d, const Vec2& position, float height, int jumps);
    JumpTo* clone() const override { return create(_duration, _end, _height, _jumps); }
    void startWithTarget(Node* t) override;

private:
    Vec2 _end;
};

// Toggles visibility `times` times; the node's visibility is restored at the end.
class Blink : public ActionInterval {
public:
    static Blink* create(float d, int times);
    Blink* clone() const override { return create(_duration, _times); }
    void startWithTarget(Node* t) override;
    void update(float t) override;
    void stop() override;

private:
    int _times = 1;
    bool _originalVisible = true;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float d, const Color3B& color);
    TintTo* clone() const override { return create(_duration, _to); }
    void startWithTarget(Node* t) override;
    void update(float t) override;

private:
    Color3B _to, _from;
};

// Runs actions one after another. An instant action runs in the frame in
// which the actions before it finish.
class Sequence : public ActionInterval {
public:
    // Null-terminated list, e.g. Sequence::create(a, b, c, nullptr).
    static Sequence* create(FiniteTimeAction* first, ...);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<FiniteTimeAction*> _actions;  // retained
    std::vector<double> _starts;              // start time of each action
    // Index of the child now running or next to start; equal to the size of _actions once all are
    // finished.
    size_t _current = 0;
    // Tells a child that is waiting for its turn from one that has had startWithTarget and so
    // needs a stop.
    bool _currentStarted = false;
};

// Runs actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(FiniteTimeAction* first, ...);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;
    Spawn* clone() const override;
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<FiniteTimeAction*> _actions;  // retained
    // Runs parallel to _actions and is sized in startWithTarget, so that call has to come before
    // update and stop.
    std::vector<bool> _finished;
};

// Runs _inner _times times as one action whose duration is the product of the two. Zero times is
// allowed: _inner is never started and isDone is true from the outset.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    Repeat* clone() const override;
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override;

private:
    FiniteTimeAction* _inner = nullptr;
    unsigned _times = 1, _done = 0;
};

class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    RepeatForever* clone() const override;
    void startWithTarget(Node* t) override;
    void stop() override;
    void step(float dt) override;
    // It never ends by itself, so the manager keeps it until it is removed.
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return _inner; }

private:
    ActionInterval* _inner = nullptr;
};

}  // namespace engine
