#include "MenusLayer.h"

#include <cstdio>

#include "../common/DemoFinger.h"
#include "../common/ExampleUi.h"

using namespace engine;

namespace example {

namespace {

// Where the demo finger taps (design points).
const Vec2 kFruitsItem(88, 660);
const Vec2 kStartButton(200, 430);
const Vec2 kSoundButton(460, 430);
const Vec2 kControlButton(320, 220);

// A short bounce, so every click is seen even when its picture barely changes.
void bounce(Node* node) {
    node->stopActionByTag(7);
    auto* action = Sequence::create(std::vector<FiniteTimeAction*>{ScaleTo::create(0.08f, 1.15f),
                                                                   EaseBackOut::create(ScaleTo::create(0.25f, 1.0f))});
    action->setTag(7);
    node->runAction(action);
}

}  // namespace

bool MenusLayer::init() {
    if (!Layer::init()) return false;
    addHeader(this, Color4B(90, 170, 200, 255), "Menus and buttons",
              "Menu items, ui::Button and ControlButton: tap any of them");
    addLabel(this, "Menu: MenuItemImage, and one disabled", 24, Vec2(320, 750));
    addLabel(this, "ui::Button: zooms while pressed", 24, Vec2(320, 555));
    addLabel(this, "ControlButton on a Scale9Sprite", 24, Vec2(320, 310));
    _status = addLabel(this, "Nothing tapped yet", 34, Vec2(320, 90), Color4B(255, 250, 170, 255));
    addMenu();
    addWidgetButtons();
    addControlButton();
    addDemoFinger();
    return true;
}

void MenusLayer::clicked(const std::string& what) {
    std::printf("clicked: %s\n", what.c_str());
    std::fflush(stdout);
    if (!_status) return;
    _status->setString("Clicked: " + what);
    bounce(_status);
}

void MenusLayer::addMenu() {
    // A normal and a selected (finger down) picture per item.
    std::vector<MenuItem*> items;
    for (const char* name : {"fruits", "sticker", "straw"}) {
        const std::string base = std::string("ui/icon/btn_") + name;
        auto* item = MenuItemImage::create(base + ".png", base + "_h.png",
                                           [this, name](Ref*) { clicked(std::string("MenuItemImage ") + name); });
        if (item) items.push_back(item);
    }
    // Any node can be a look: here a greyed copy of the picture is the disabled one.
    auto* normal = Sprite::create("ui/icon/btn_sprinkles.png");
    auto* selected = Sprite::create("ui/icon/btn_sprinkles_h.png");
    auto* disabled = Sprite::create("ui/icon/btn_sprinkles.png");
    if (normal && selected && disabled) {
        disabled->setColor(Color3B(110, 110, 110));
        disabled->setOpacity(160);
        auto* item = MenuItemSprite::create(normal, selected, disabled, [this](Ref*) { clicked("never: disabled"); });
        item->setEnabled(false);
        items.push_back(item);
    }
    auto* menu = Menu::createWithArray(items);
    menu->alignItemsHorizontallyWithPadding(14);
    menu->setPosition(320, 660);  // the items were centred on the menu's origin
    addChild(menu);
}

void MenusLayer::addWidgetButtons() {
    if (auto* start = ui::Button::create("ui/home/btn_start.png")) {
        start->setPressedActionEnabled(true);
        start->setPosition(kStartButton);
        start->addClickEventListener([this](Ref*) { clicked("ui::Button start"); });
        addChild(start);
    }
    // A two-state switch: the click swaps the picture.
    if (auto* sound = ui::Button::create("ui/home/btn_sound_on.png")) {
        sound->setPressedActionEnabled(true);
        sound->setScale(1.6f);
        sound->setPosition(kSoundButton);
        sound->addClickEventListener([this, sound](Ref*) {
            _soundOn = !_soundOn;
            sound->loadTextureNormal(_soundOn ? "ui/home/btn_sound_on.png" : "ui/home/btn_sound_off.png");
            clicked(_soundOn ? "ui::Button sound on" : "ui::Button sound off");
        });
        addChild(sound);
    }
}

void MenusLayer::addControlButton() {
    auto* background = Scale9Sprite::create("dialog/frame.png");
    auto* title = Label::createWithTTF("A stretched ControlButton", kFont, 30);
    if (!background || !title) return;
    title->enableOutline(Color4B(50, 30, 110, 255), 2);
    auto* button = ControlButton::create(title, background);
    // The frame picture is 520 x 400; the nine-part cut keeps its corners round at any size.
    button->setPreferredSize(Size(460, 110));
    button->setPosition(kControlButton);
    button->addTargetWithActionForControlEvents(
        this, [this](Ref*, Control::EventType) { clicked("ControlButton"); }, Control::EventType::TOUCH_UP_INSIDE);
    addChild(button);
}

void MenusLayer::addDemoFinger() {
    auto* finger = DemoFinger::create();
    finger->tap(kFruitsItem, 0.2f)
        ->tap(kStartButton, 0.3f, 0.9f)  // still held at 1.5 s, when the headless test takes its picture
        ->tap(kControlButton, 0.6f, 0.4f)
        ->tap(kSoundButton, 0.6f)
        ->tap(kSoundButton, 0.8f)
        ->repeat(true);
    addChild(finger, 100);
}

}  // namespace example
