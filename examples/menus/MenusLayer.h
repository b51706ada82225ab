#pragma once
// The three kinds of buttons: a Menu of MenuItemImage / MenuItemSprite
// entries (one of them disabled), ui::Button widgets that zoom while
// pressed, and a ControlButton whose background is a stretched
// Scale9Sprite. Every click names itself on the status line; a demo finger
// taps a few of them until the first real touch.
#include <string>

#include "engine.h"

namespace example {

class MenusLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(MenusLayer);
    bool init() override;

private:
    void addMenu();
    void addWidgetButtons();
    void addControlButton();
    void addDemoFinger();
    void clicked(const std::string& what);

    engine::Label* _status = nullptr;  // child
    bool _soundOn = true;
};

}  // namespace example
