/*
 * Holds actions that do their work in a single update call, whose progress argument they ignore.
 * ActionInstant::step marks the action done and then calls update(1). Actions that need a node
 * check _target first, because stop() sets it to null.
 */
#include "actions/ActionInstant.h"

#include "2d/Node.h"

namespace engine {

Show* Show::create() { return createAutoreleased<Show>(); }
void Show::update(float) {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() { return createAutoreleased<Hide>(); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return createAutoreleased<ToggleVisibility>(); }
void ToggleVisibility::update(float) {
    // Depends on the visibility at that moment, so a second run undoes the first.
    if (_target) _target->setVisible(!_target->isVisible());
}

Place* Place::create(const Vec2& p) {
    auto* a = createAutoreleased<Place>();
    a->_position = p;
    return a;
}
void Place::update(float) {
    if (_target) _target->setPosition(_position);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = createAutoreleased<RemoveSelf>();
    a->_cleanup = cleanup;
    return a;
}
void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = createAutoreleased<CallFunc>();
    a->_fn = std::move(fn);
    return a;
}
void CallFunc::update(float) {
    if (_fn) {
        auto fn = _fn;  // the call may release this action
        fn();
    }
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto* a = createAutoreleased<CallFuncN>();
    a->_fn = std::move(fn);
    return a;
}
void CallFuncN::update(float) {
    // Without a target the function is skipped, unlike in CallFunc, which does not look at
    // _target.
    if (_fn && _target) {
        // Copied for the same reason as in CallFunc.
        auto fn = _fn;
        fn(_target);
    }
}

}  // namespace engine
