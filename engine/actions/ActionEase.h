/*
 * Declares a base that holds the inner action, a layer that adds a rate, and the concrete curves.
 * A curve supplies create, clone and an update that passes altered progress on; starting, stopping
 * and timing come from the base classes.
 */
#pragma once
// Easing wrappers: they reshape the progress of the action they wrap.
#include "actions/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* t) override;
    void stop() override;
    ActionInterval* getInnerAction() const { return _inner; }

protected:
    bool initWithAction(ActionInterval* inner);
    // Retained by initWithAction and released by the destructor. Other methods use it without a
    // null check, so a wrapper needs a successful init first.
    ActionInterval* _inner = nullptr;
};

class EaseRateAction : public ActionEase {
public:
    float getRate() const { return _rate; }

protected:
    bool initWithAction(ActionInterval* inner, float rate) {
        _rate = rate;
        return ActionEase::initWithAction(inner);
    }
    float _rate = 2;
};

// t^rate: starts slow.
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* inner, float rate);
    EaseIn* clone() const override;
    void update(float t) override;
};

// t^(1/rate): ends slow.
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* inner, float rate);
    EaseOut* clone() const override;
    void update(float t) override;
};

// With a rate above 1, slow at both ends: t^rate scaled into the first half, its mirror image in
// the second.
class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* inner, float rate);
    EaseInOut* clone() const override;
    void update(float t) override;
};

// A quarter sine wave: fast at first, slow at the end.
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* inner);
    EaseSineOut* clone() const override;
    void update(float t) override;
};

// Overshoots the end value, then settles on it.
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* inner);
    EaseBackOut* clone() const override;
    void update(float t) override;
};

}  // namespace engine
