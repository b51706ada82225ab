#include "ui/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create(const MenuCallback& callback) {
    return createAutoreleased<MenuItem>([&](MenuItem* item) { return item->initWithCallback(callback); });
}

bool MenuItem::initWithCallback(const MenuCallback& callback) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    _callback = callback;
    _enabled = true;
    _selected = false;
    return true;
}

void MenuItem::activate() {
    if (!_enabled || !_callback) return;
    // The callback may remove the item (or its menu); keep it alive until it returns.
    retain();
    MenuCallback cb = _callback;
    cb(this);
    release();
}

}  // namespace engine
