#pragma once
// One decoration on the drink (a sprinkle, a fruit or a sticker): the
// picture in the middle of a selection box, with a close button at the box's
// top-left corner and a scale-and-turn handle at its bottom-right corner.
// Dragging the box moves the item inside a fixed area of the screen, dragging
// the handle scales (0.5 to 1.5) and turns it around its centre. The box and
// the buttons (the tips) show while the item is touched and hide a second
// after. "itemTouchForbidden" freezes every item before the drink is
// captured; "itemTouchAllowed" lets them be touched again.
#include <string>

#include "2d/Sprite.h"
#include "base/Ref.h"
#include "base/Types.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Texture2D;
class Touch;
}  // namespace engine
class SpriteButton;

class FillMaterialModel : public engine::Sprite {
public:
    static constexpr const char* kBoxImage = "spriteButton/dec_zoom_box.png";
    static constexpr const char* kClearBoxImage = "spriteButton/dec_zoom_box_clear.png";
    static constexpr const char* kCloseImage = "spriteButton/dec_btn_close.png";
    static constexpr const char* kZoomImage = "spriteButton/dec_btn_zoom.png";
    static constexpr const char* kForbiddenNotification = "itemTouchForbidden";
    static constexpr const char* kAllowedNotification = "itemTouchAllowed";
    // A touch this far outside the box still grabs the item.
    static constexpr float kTouchMargin = 27;
    static constexpr float kMinScale = 0.5f, kMaxScale = 1.5f;
    // At this distance of the finger from the centre the scale is 1.
    static constexpr float kUnitScaleDistanceSquared = 20000;
    static constexpr float kTipsDelay = 1;
    static constexpr int kRaise = 50;

    // Null when the box or the picture cannot be loaded.
    static FillMaterialModel* create(const std::string& path);
    static FillMaterialModel* createWithTexture(engine::Texture2D* texture);
    ~FillMaterialModel() override;

    virtual bool init(const std::string& path);
    bool initWithTexture(engine::Texture2D* texture) override;
    virtual void updateTipsFrameStatus(float dt);
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    void onEnter() override;
    void onExit() override;

    void setEnable(bool enable) { isEnabled = enable; }
    bool getEnable() const { return isEnabled; }
    void hiddenTipsFrame();
    void deleteSelf(engine::Ref* sender);
    void forbiddenTouch(engine::Ref* sender);
    void allowTouch(engine::Ref* sender);

    bool getIsTipsShown() const { return isTipsShown; }
    int getTouchMode() const { return touchMode; }
    const engine::Rect& getMoveBounds() const { return moveBounds; }
    SpriteButton* getCloseButton() const { return closeButton; }
    engine::Sprite* getZoomHandle() const { return zoomHandle; }
    engine::Sprite* getContentSprite() const { return contentSprite; }

protected:
    ENGINE_CREATE_ACCESS;
    FillMaterialModel();

private:
    bool build(engine::Sprite* content);
    void showTips();
    void scheduleHiding();
    void scaleAndTurn(engine::Touch* touch);
    void drag(engine::Touch* touch);

    SpriteButton* closeButton = nullptr;
    engine::Sprite* zoomHandle = nullptr;
    engine::Sprite* contentSprite = nullptr;
    engine::EventListenerTouchOneByOne* touchListener = nullptr;
    int touchMode = 0;  // 0 undecided (began on the handle), 1 drag, 2 scale and turn
    float startRotation = 0;
    bool isTipsShown = true;
    bool isEnabled = true;
    engine::Rect moveBounds;
};
