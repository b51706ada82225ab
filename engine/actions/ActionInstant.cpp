#include "actions/ActionInstant.h"

#include <new>

#include "2d/Node.h"

namespace engine {

namespace {
template <typename T>
T* make() {
    auto* a = new (std::nothrow) T();
    if (a) a->autorelease();
    return a;
}
}  // namespace

Show* Show::create() { return make<Show>(); }
void Show::update(float) {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() { return make<Hide>(); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return make<ToggleVisibility>(); }
void ToggleVisibility::update(float) {
    if (_target) _target->setVisible(!_target->isVisible());
}

Place* Place::create(const Vec2& p) {
    auto* a = make<Place>();
    a->_position = p;
    return a;
}
void Place::update(float) {
    if (_target) _target->setPosition(_position);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = make<RemoveSelf>();
    a->_cleanup = cleanup;
    return a;
}
void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = make<CallFunc>();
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
    auto* a = make<CallFuncN>();
    a->_fn = std::move(fn);
    return a;
}
void CallFuncN::update(float) {
    if (_fn && _target) {
        auto fn = _fn;
        fn(_target);
    }
}

}  // namespace engine
