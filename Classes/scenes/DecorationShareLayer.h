#pragma once
// The finished slushy, rebuilt from "MyJuice.png", "MyFood.png" and
// "MySticker.png" with the chosen cup, lid, straw and background. Holding a
// finger on the straw's mouth drinks it (the slush sinks, with a slurping
// loop); rubbing anywhere else bites the toppings away, with crumbs. Once it
// is drunk a drink-again button builds a fresh share scene. E-mail and
// favourite send or keep a picture of the drink; previous goes back to
// decorating, home starts over after a yes.
#include <memory>
#include <string>

#include "2d/RenderTexture.h"
#include "Items/Scribble/MyScribbleTouchNode.h"
#include "base/Ref.h"
#include "base/Types.h"
#include "widgets/BaseLayer.h"
#include "widgets/PicturesAhead.h"

namespace engine {
class ControlButton;
class Event;
class Layer;
class Sprite;
class Touch;
}  // namespace engine
class ShadeSprite;

class DecorationShareLayer : public BaseLayer {
public:
    static constexpr int kHomeTag = 1;
    static constexpr int kFavoriteTag = 2;
    static constexpr int kDialogZOrder = 20;
    static constexpr int kCrumbsZOrder = 19;
    static constexpr float kDrinkDistance = 435;
    static constexpr float kDrinkSpeed = 75;
    static constexpr const char* kEmailFile = "MyEmailPic.png";
    static constexpr const char* kFavoriteDir = "RoDoroza";
    // The straw's mouth in the straw picture's own space (lower-left origin).
    static engine::Rect strawMouth() { return engine::Rect(43, 482, 67, 167); }

    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(DecorationShareLayer);

    // The costliest pieces of this scene's entry, made by the decoration
    // scene on the frames between its Next and the push (the scene is pushed
    // without a fade, so everything it makes falls on one frame): the eat
    // canvas with this drink's food drawn straight into it, the count of its
    // visible pixels, and the stickers drawn into a target of their own. So
    // no picture of the drink is read back into a texture. A scene pushed
    // over the decoration scene takes them from it; anything else reads the
    // files ("MyFood.png", "MySticker.png").
    struct EntryAhead {
        engine::RefPtr<engine::RenderTexture> eatCanvas;  // holds the food
        int foodVisible = 0;                              // MyScribbleTouchNode::countVisible of it
        engine::RefPtr<engine::RenderTexture> stickers;
    };

    ~DecorationShareLayer() override;
    // Frames without a finger down before the next favourite's target is made.
    static constexpr int kQuietFramesBeforeTarget = 30;
    bool hasFavoriteTargetReady() const { return favoriteTarget != nullptr; }
    bool init() override;
    void onExit() override;
    // Its pictures held ahead are its own as much as those it shows.
    void addOwnTextures(std::vector<engine::Texture2D*>& out) const override;
    void onEnterTransitionDidFinish() override;
    void showCupAndJuice();
    void showFoodsAndStickers(const EntryAhead& ahead);
    void getEatPercentageCallback(float share);
    void btnClicked(engine::Ref* sender, int controlEvent);

    void homeClicked(engine::Ref* sender) override;
    void emailClicked(engine::Ref* sender) override;
    void favoriteClicked(engine::Ref* sender) override;
    void previousClicked(engine::Ref* sender) override;
    void sendEmail(float dt);

    void btnYesClicked(int tag, engine::Ref* sender) override;
    void btnNoClicked(int tag, engine::Ref* sender) override;
    void btnOkClicked(int tag, engine::Ref* sender) override;

    // Where the e-mail picture is written.
    static std::string emailPicturePath();

    // For tests and scripts.
    engine::Layer* getContainerLayer() const { return containerLayer; }
    engine::Sprite* getStrawSprite() const { return strawSprite; }
    ShadeSprite* getJuiceShade() const { return juiceShade; }
    MyScribbleTouchNode* getEatCanvas() const { return eatCanvas; }
    engine::ControlButton* getDrinkAgainButton() const { return drinkAgainButton; }
    Dialog* getFavoriteDialog() const { return favoriteDialog; }
    bool getIsDrunk() const { return isDrunk; }
    bool getIsDrinking() const { return isDrinking; }
    unsigned getDrinkSoundId() const { return drinkSoundId; }
    float getLastShare() const { return lastShare; }

private:
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    bool isOnStrawMouth(engine::Touch* touch) const;
    void stopDrinking();
    void onDrinkFinished();
    void bite(const engine::Vec2& at);
    Dialog* openDialog(const char* text, DialogType type, int tag);
    void closeDialog(Dialog*& which);

    engine::Layer* containerLayer = nullptr;
    engine::Sprite* strawSprite = nullptr;
    ShadeSprite* juiceShade = nullptr;
    MyScribbleTouchNode* eatCanvas = nullptr;
    Dialog* favoriteDialog = nullptr;
    engine::ControlButton* drinkAgainButton = nullptr;
    bool isDrunk = false;
    unsigned drinkSoundId = 0;
    bool isDrinking = false;
    float lastShare = 0;
    // The dialogs' pictures (the favourite's notice, the home question).
    PicturesAhead dialogPictures;
    // The next favourite's render target, made on a quiet frame before the
    // tap (its texture, cleared by the driver, was the tap's costliest
    // part); the tap gives it the depth / stencil buffer, dropped again once
    // the drink is drawn. Each favourite takes it and a new one follows.
    engine::RefPtr<engine::RenderTexture> favoriteTarget;
    int fingersDown = 0;
    int quietFrames = 0;
    void makeFavoriteTargetWhenQuiet();
    engine::RenderTexture* takeFavoriteTarget();
    static engine::RenderTexture* newFavoriteTarget(bool withStencil);
    // False once the layer is gone: a favourite's notice arriving later is dropped.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
