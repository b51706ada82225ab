#pragma once
// The last making step: the finished drink (cup, lid, the saved slush and a
// straw) before a background, decorated from five categories. Sprinkles,
// fruit and stickers become movable decoration items; a straw or a scene
// replaces the straw or the background. A random decoration costs a coin,
// reset starts over, locked decorations can be bought. Next freezes the items
// and captures them into "MyFood.png" (sprinkles and fruit) and
// "MySticker.png" (stickers), then pushes the share scene.
#include <memory>
#include <string>
#include <vector>

#include "2d/RenderTexture.h"
#include "base/Ref.h"
#include "scenes/DecorationShareLayer.h"
#include "widgets/BaseLayer.h"
#include "widgets/PicturesAhead.h"

namespace engine {
class ControlButton;
class Layer;
class MenuItem;
class ImageLoadJob;
class Sprite;
class Texture2D;
}  // namespace engine
class OraSimpleAdapter;
using ImageLoadJobPtr = std::shared_ptr<engine::ImageLoadJob>;
class VelGridView;

class DecorationLayer : public BaseLayer {
public:
    static constexpr int kChooseCategoryTag = 1;
    static constexpr int kResetTag = 2;
    static constexpr int kNotEnoughCoinsTag = 3;
    static constexpr int kUnlockTag = 4;
    static constexpr int kDialogZOrder = 20;
    static constexpr int kRandomPrice = 1;
    static constexpr const char* kDefaultBackground = "deco/bg.jpg";
    static constexpr const char* kDefaultStraw = "deco/straw/free/straw0.png";
    static constexpr const char* kFoodFile = "MyFood.png";
    static constexpr const char* kStickerFile = "MySticker.png";

    // The five categories in bar order.
    struct Category {
        const char* key;
        const char* extension;
        float detailMarginLeft;
        int randomRange;
    };
    static const std::vector<Category>& categories();
    // Picture of decoration `index` of `category` ("free/" for the first five).
    static std::string decorationPath(int category, int index);
    static std::string iconPath(int category, int index);

    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(DecorationLayer);

    bool init() override;
    void onEnter() override;
    // Lets go of the copies of the items' box pictures (see keepBoxesBesideItems).
    void onExit() override;
    // Its pictures held ahead are its own as much as those it shows.
    void addOwnTextures(std::vector<engine::Texture2D*>& out) const override;
    void onEnterTransitionDidFinish() override;
    // What a category's tap shows (the board, its reset button, the icons of
    // every category) and a placed decoration's box and buttons, full paths.
    // The decorations themselves are left to their taps: one small picture
    // each, and a hundred of them held would cost more than they save.
    static std::vector<std::string> picturesForTheNextTaps();
    const PicturesAhead& getPicturesAhead() const { return picturesAhead; }
    void showCategory();
    void showCupAndJuice();

    void categoryClicked(int gridTag, engine::MenuItem* item, int index);
    void categoryDetailClicked(int gridTag, engine::MenuItem* item, int index);
    void addLocksToDetialItems();
    void btnClicked(engine::Ref* sender, int controlEvent);

    // Next: freezes the items, then over the next frames makes the share
    // scene's eat canvas, captures the food into it, counts it, captures the
    // stickers and opens the share scene, one a frame.
    void nextClicked(engine::Ref* sender) override;
    // Frames from a Next press until the share scene is pushed (it runs from the next one).
    static constexpr int kFramesToLeave = 5;
    // Both captures at once (their files are written on the picture writer's thread).
    void saveFoodAndStickerPic(float dt);
    void loadingLayerClosedCallBack();
    // What the leave's frames made for the share scene (empty after it has been taken).
    DecorationShareLayer::EntryAhead takeShareEntryAhead() { return std::move(shareAhead); }
    const DecorationShareLayer::EntryAhead& getShareEntryAhead() const { return shareAhead; }

    void btnYesClicked(int tag, engine::Ref* sender) override;
    void btnNoClicked(int tag, engine::Ref* sender) override;
    void btnOkClicked(int tag, engine::Ref* sender) override;

    // For tests and scripts.
    engine::Sprite* getBgSprite() const { return bgSprite; }
    engine::Sprite* getStrawSprite() const { return strawSprite; }
    engine::Sprite* getJuiceSprite() const { return juiceSprite; }
    engine::Sprite* getCupFront() const { return cupFront; }
    engine::Layer* getFoodLayer() const { return foodLayer; }
    engine::Layer* getStickerLayer() const { return stickerLayer; }
    int getCurrentCategory() const { return currentCategory; }
    VelGridView* getCategoryGrid() const { return categoryGrid; }
    VelGridView* getDetailGrid() const { return detailGrid; }
    engine::Sprite* getBoard() const { return board; }
    engine::ControlButton* getRandomButton() const { return randomButton; }
    Dialog* getSceneDialog() const { return sceneDialog; }
    bool isLeaving() const { return leaving; }
    // A chosen scene picture still being decoded.
    ImageLoadJobPtr getBackgroundJob() const { return backgroundJob; }

private:
    // The items' box and button pictures go with every atlas page (see TextureCache::setPageCompanions).
    void keepBoxesBesideItems();
    void addFrontAndBehind();
    void openSceneDialog(const char* text, DialogType type, int tag);
    void closeSceneDialog();
    void openNotEnoughCoins();
    void randomDecoration();
    void leaveStepByStep();
    // A target of the layer's size (null when it cannot be made).
    static engine::RenderTexture* makeCaptureTarget(engine::Layer* layer);
    void showPicture(engine::Sprite* target, engine::Texture2D* texture);
    void chooseBackground(const std::string& path);
    void showBackgroundWhenDecoded();
    // Draws the layer into `into` (made anew unless it is of the layer's
    // size) and hands the picture to the writer (`keepUntilRead`: see
    // PictureWriter::write). False when nothing was drawn.
    bool captureLayer(engine::Layer* layer, const char* name, engine::RefPtr<engine::RenderTexture>& into,
                      bool keepUntilRead);

    engine::Sprite* bgSprite = nullptr;
    engine::Sprite* strawSprite = nullptr;
    engine::Sprite* juiceSprite = nullptr;
    engine::Sprite* cupFront = nullptr;
    engine::Layer* foodLayer = nullptr;
    engine::Layer* stickerLayer = nullptr;
    engine::ControlButton* randomButton = nullptr;
    int currentCategory = -1;
    OraSimpleAdapter* categoryAdapter = nullptr;
    VelGridView* categoryGrid = nullptr;
    std::vector<engine::Sprite*> categoryNormal, categoryPressed, categoryChosen;
    engine::Sprite* board = nullptr;
    VelGridView* detailGrid = nullptr;
    OraSimpleAdapter* detailAdapter = nullptr;
    std::vector<engine::Sprite*> detailIcons, detailIconsPressed;
    Dialog* sceneDialog = nullptr;
    static constexpr const char* kLeaveKey = "DecorationLayer.leave";
    bool leaving = false;  // Next pressed: the captures are being taken
    int leaveStep = 0;
    engine::RefPtr<engine::RenderTexture> captureTarget;
    // Made for the share scene on the frames of the captures (see DecorationShareLayer::EntryAhead).
    DecorationShareLayer::EntryAhead shareAhead;
    static constexpr const char* kBackgroundKey = "DecorationLayer.background";
    ImageLoadJobPtr backgroundJob;
    std::string backgroundKey;  // the texture cache's key of the scene picture shown
    // picturesForTheNextTaps(), loading behind the scene: decoding a bar's
    // icons on its tap (and the atlas page they opened) cost that frame 2-3 ms.
    PicturesAhead picturesAhead;
};
