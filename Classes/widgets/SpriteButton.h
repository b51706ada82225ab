#pragma once
// A sprite that works as a button through its own touch listener. Used where
// a button has to ride on a movable sprite (the close button of a decoration
// item) and be switched off while that sprite is dragged.
#include <functional>
#include <string>

#include "2d/Sprite.h"
#include "base/Ref.h"
#include "base/Types.h"

namespace engine {
class EventListenerTouchOneByOne;
class Touch;
class Event;
}  // namespace engine

class SpriteButton : public engine::Sprite {
public:
    using ClickCallback = std::function<void(engine::Ref* sender)>;

    // Null when the picture cannot be loaded.
    static SpriteButton* create(const std::string& imageFile, const ClickCallback& callback, bool swallowTouches,
                                bool grayWhenPressed);
    bool init(const std::string& imageFile, const ClickCallback& callback, bool swallowTouches, bool grayWhenPressed);

    // A disabled button declines new presses; a press already claimed runs on.
    void setEnable(bool enable) { isEnable = enable; }
    bool getEnable() const { return isEnable; }
    bool getGrayWhenPressed() const { return isGrayWhenPressed; }

    // Shows another picture; a picture that cannot be loaded keeps the old one.
    void updateButtonImage(const std::string& imageFile);

    engine::EventListenerTouchOneByOne* getTouchListener() const { return touchListener; }
    const engine::Vec2& getTouchBeganPos() const { return touchBeganPos; }

protected:
    ENGINE_CREATE_ACCESS;
    SpriteButton() = default;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    bool isTouchInside(engine::Touch* touch) const;

    ClickCallback clickCallback;
    engine::EventListenerTouchOneByOne* touchListener = nullptr;
    engine::Vec2 touchBeganPos;
    bool isGrayWhenPressed = false;
    bool isEnable = true;
};
