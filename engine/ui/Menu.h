#pragma once
// A layer of menu items with one touch listener: a touch that begins on an
// enabled, visible item selects it; sliding onto another item moves the
// selection; lifting the finger activates the item under it; a cancel
// drops the selection without activating anything.
//
// A menu is a window-sized layer placed at the window's centre (so items at
// (0, 0) sit in the middle of the screen); callers usually move it to (0, 0).
// A new touch that begins while another is tracked takes over the tracking,
// so a hand-driven menu that missed an end is never stuck.
//
// The touch handlers are public so that a widget that routes touches itself
// can drive the menu by hand after removing the menu's own listener.
#include <vector>

#include "2d/Scene.h"
#include "ui/MenuItem.h"

namespace engine {

class EventListenerTouchOneByOne;
class Event;
class Touch;

class Menu : public Layer {
public:
    enum class State { WAITING, TRACKING_TOUCH };

    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    // Menu::create(a, b, c): any number of items.
    template <typename... Items>
    static Menu* create(MenuItem* first, Items*... rest) {
        return createWithArray(std::vector<MenuItem*>{first, rest...});
    }
    ~Menu() override;
    bool init() override;
    bool initWithArray(const std::vector<MenuItem*>& items);

    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);

    // The listener the menu registered; remove it with the event dispatcher
    // to take over its touches.
    EventListenerTouchOneByOne* getTouchListener() const { return _touchListener; }

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    State getState() const { return _state; }
    MenuItem* getSelectedItem() const { return _selectedItem; }

    // Lays the items out in a row or a column, `padding` points apart, centred.
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVerticallyWithPadding(float padding);

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onExit() override;

protected:
    // The front-most enabled, visible item under the touch.
    MenuItem* itemForTouch(Touch* touch) const;
    void setSelectedItem(MenuItem* item);
    void dropSelection();

    EventListenerTouchOneByOne* _touchListener = nullptr;  // retained
    MenuItem* _selectedItem = nullptr;                     // retained while tracking
    const Touch* _trackedTouch = nullptr;                  // compared only, never dereferenced
    State _state = State::WAITING;
    bool _enabled = true;
};

}  // namespace engine
