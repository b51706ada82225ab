#pragma once
// An entry of a Menu: a node with a callback that the menu fires when a
// touch that began on the item ends on it. Items know nothing of touches;
// the menu tells them when they are selected (finger down on them) and
// when they are activated.
#include <functional>

#include "2d/Node.h"

namespace engine {

using MenuCallback = std::function<void(Ref*)>;

class MenuItem : public Node {
public:
    static MenuItem* create(const MenuCallback& callback = nullptr);
    bool initWithCallback(const MenuCallback& callback);

    // Fires the callback with the item as sender (enabled items only).
    virtual void activate();
    // Looks of the pressed and released item.
    virtual void selected() { _selected = true; }
    virtual void unselected() { _selected = false; }
    bool isSelected() const { return _selected; }

    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    void setCallback(const MenuCallback& callback) { _callback = callback; }
    const MenuCallback& getCallback() const { return _callback; }

    // The item's rectangle in its parent's (the menu's) space.
    Rect rect() const { return getBoundingBox(); }

protected:
    MenuCallback _callback;
    bool _enabled = true;
    bool _selected = false;
};

}  // namespace engine
