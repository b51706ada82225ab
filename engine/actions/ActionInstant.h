/*
 * Declares node actions that do their work in update, whose progress argument no declaration
 * names. A static create builds each one, and clone calls create again with the stored settings,
 * so a copy starts without state from an earlier run. Composite actions rely on this when they
 * clone their children.
 */
#pragma once
// Actions that happen at once.
#include <functional>

#include "actions/Action.h"
#include "base/Types.h"

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override { return create(); }
    void update(float) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override { return create(); }
    void update(float) override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override { return create(); }
    void update(float) override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override { return create(_position); }
    void update(float) override;

private:
    Vec2 _position;
};

// Removes the target from its parent (with clean-up).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override { return create(_cleanup); }
    void update(float) override;

private:
    // clone hands this on, so a copy keeps the choice made at create.
    bool _cleanup = true;
};

// clone copies the std::function, captures included; whatever a captured pointer or reference
// leads to is shared between the copies and must outlive them.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    CallFunc* clone() const override { return create(_fn); }
    void update(float) override;

private:
    std::function<void()> _fn;
};

// Calls a function with the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    CallFuncN* clone() const override { return create(_fn); }
    void update(float) override;

private:
    std::function<void(Node*)> _fn;
};

}  // namespace engine
