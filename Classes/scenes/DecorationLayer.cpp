#include "scenes/DecorationLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "Items/Scribble/MyScribbleTouchNode.h"
#include "actions/ActionEase.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "frame/DataContainer.h"
#include "frame/DaxVisibleRect.h"
#include "frame/GameController.h"
#include "frame/ItemUnlockManager.h"
#include "frame/SoundPlayer.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "platform/ImageLoadJob.h"
#include "platform/PictureWriter.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "ui/ControlButton.h"
#include "ui/MenuItem.h"
#include "ui/ScrollView.h"
#include "widgets/ChosenDrink.h"
#include "widgets/FillMaterialModel.h"
#include "widgets/OraSimpleAdapter.h"
#include "widgets/QuillHelper.h"
#include "widgets/VelGridView.h"

using namespace engine;

namespace {

const char* const kTag = "DecorationLayer";
const Vec2 kCupAt(362, 341.5f), kLidAt(361.5f, 570.5f), kJuiceAt(363, 400.5f), kStrawAt(340, 480.5f);
const Vec2 kItemAt(363, 400.5f);
constexpr float kJuiceScale = 1.24f;
constexpr float kCategoryWidth = 126;
constexpr int kFreeItems = 5;
const char* const kBoardImage = "ui/icon/board.png";
const char* const kResetImage = "ui/icon/btn_reset.png";

TextureCache* textures() { return Director::getInstance()->getTextureCache(); }

// Returns null when the picture can't be loaded, and both callers test for that before using the
// copy as a pressed state.
Sprite* greyCopy(const std::string& path) {
    Sprite* s = Sprite::create(path);
    if (s) s->setColor(Color3B::GRAY);
    return s;
}

}  // namespace

// An entry's position is its category number, and categoryDetailClicked compares against those
// numbers: 0 to 2 add items, 3 is the straw, 4 the background. Reordering the list means changing
// those tests as well.
const std::vector<DecorationLayer::Category>& DecorationLayer::categories() {
    static const std::vector<Category> list = {
        {"sprinkles", "png", 7, 19}, {"fruits", "png", 0, 19},  {"sticker", "png", 4, 19},
        {"straw", "png", 20, 19},    {"scenes", "jpg", 23, 14},
    };
    return list;
}

// Only the category is range-checked; an unknown one gives an empty path, which
// categoryDetailClicked ignores. A too large index still yields a path, and the missing file is
// noticed when it is loaded.
std::string DecorationLayer::decorationPath(int category, int index) {
    if (category < 0 || category >= static_cast<int>(categories().size())) return "";
    const Category& c = categories()[category];
    char path[128];
    if (index < kFreeItems) std::snprintf(path, sizeof path, "deco/%s/free/%s%d.%s", c.key, c.key, index, c.extension);
    else std::snprintf(path, sizeof path, "deco/%s/%s%d.%s", c.key, c.key, index, c.extension);
    return path;
}

std::string DecorationLayer::iconPath(int category, int index) {
    if (category < 0 || category >= static_cast<int>(categories().size())) return "";
    const char* key = categories()[category].key;
    char path[128];
    std::snprintf(path, sizeof path, "deco/icon_%s/icon_%s%d.png", key, key, index);
    return path;
}

Scene* DecorationLayer::createScene() {
    Scene* scene = Scene::create();
    if (DecorationLayer* layer = DecorationLayer::create()) scene->addChild(layer);
    return scene;
}

bool DecorationLayer::init() {
    if (!BaseLayer::init()) return false;
    setName("DecorationLayer");
    GameController* controller = GameController::getInstance();
    // Before the scene's pictures load: their pages get the copies.
    keepBoxesBesideItems();

    bgSprite = Sprite::create(kDefaultBackground);
    if (bgSprite) backgroundKey = FileUtils::getInstance()->fullPathForFilename(kDefaultBackground);
    else bgSprite = Sprite::create();
    DaxVisibleRect::setPositionAdapted(bgSprite, DaxVisibleRect::getDesignCenter());
    addChild(bgSprite, 0);
    controller->setDecBgFilePath(kDefaultBackground);

    randomButton = QuillHelper::getClickButton("ui/icon/use_1.png", "ui/icon/use_1.png", "RandomSelectBtn", this,
                                               [this](Ref* sender, int event) { btnClicked(sender, event); });
    DaxVisibleRect::setPositionAdapted(randomButton, 540, 680, BorderRight, BorderTop);
    addChild(randomButton, 10);

    showCategory();
    showCupAndJuice();
    showNextBtn();
    return true;
}

void DecorationLayer::keepBoxesBesideItems() {
    // A new item shows its box and buttons over the items below it: every
    // atlas page the scene's pictures go into keeps a copy of them, so an
    // item draws with its box from one page instead of splitting the batch.
    textures()->setPageCompanions(
        {FillMaterialModel::kBoxImage, FillMaterialModel::kCloseImage, FillMaterialModel::kZoomImage});
}

void DecorationLayer::onEnter() {
    BaseLayer::onEnter();
    keepBoxesBesideItems();  // again after a scene pushed over this one
}

void DecorationLayer::onExit() {
    BaseLayer::onExit();
    textures()->setPageCompanions({});
}

void DecorationLayer::onEnterTransitionDidFinish() {
    BaseLayer::onEnterTransitionDidFinish();
    picturesAhead.want(picturesForTheNextTaps());
    picturesAhead.stepWhileRunning(this);
}

std::vector<std::string> DecorationLayer::picturesForTheNextTaps() {
    FileUtils* files = FileUtils::getInstance();
    std::vector<std::string> list;
    // The board, and the box, close button and handle of a placed decoration.
    for (const char* name : {kBoardImage, kResetImage, FillMaterialModel::kBoxImage, FillMaterialModel::kClearBoxImage,
                             FillMaterialModel::kCloseImage, FillMaterialModel::kZoomImage})
        list.push_back(files->fullPathForFilename(name));
    for (int c = 0; c < static_cast<int>(categories().size()); ++c) {
        const int count = DataContainer::getInstance()->getDecorationCount(categories()[c].key);
        for (int i = 0; i < count; ++i) list.push_back(files->fullPathForFilename(iconPath(c, i)));
    }
    return list;
}

// --- The category bar ------------------------------------------------------------

void DecorationLayer::showCategory() {
    categoryNormal.clear();
    categoryPressed.clear();
    categoryChosen.clear();
    for (const Category& c : categories()) {
        const std::string normal = std::string("ui/icon/btn_") + c.key + ".png";
        const std::string chosen = std::string("ui/icon/btn_") + c.key + "_h.png";
        Sprite* n = Sprite::create(normal);
        Sprite* p = greyCopy(normal);
        Sprite* h = Sprite::create(chosen);
        // One missing picture drops the whole bar and leaves categoryGrid null, which is why
        // categoryClicked tests it before use.
        if (!n || !p || !h) {
            logWithTag(LogLevel::Warning, kTag, "no bar pictures for %s; the bar is left out", c.key);
            return;
        }
        categoryNormal.push_back(n);
        categoryPressed.push_back(p);
        categoryChosen.push_back(h);
    }
    // The chosen category shows by being disabled.
    categoryAdapter = OraSimpleAdapter::create(categoryNormal, categoryPressed, categoryChosen);

    const float width = DaxVisibleRect::getRealDesignSize().width;
    // Sized so that four items fill the view: at a width of 640 the gap is 34, each item takes 126
    // + 34 = 160, and the fifth category lies beyond the edge. Half a gap at either end keeps the
    // spacing even.
    const float gap = width / 4 - kCategoryWidth;
    categoryGrid = VelGridView::create(Size(width, 150));
    categoryGrid->setDirection(ScrollView::Direction::HORIZONTAL);
    categoryGrid->m_Rows = 1;
    categoryGrid->m_HorizontalSpace = gap;
    categoryGrid->m_MarginLeft = categoryGrid->m_MarginRight = gap / 2;
    categoryGrid->m_MarginBottom = categoryGrid->m_VerticalSpace = categoryGrid->m_MarginTop = 0;
    categoryGrid->setIgnoreAnchorPointForPosition(false);
    categoryGrid->m_AdjustEnabled = false;
    DaxVisibleRect::setPositionAdapted(categoryGrid, DaxVisibleRect::getDesignCenter().x, 830, BorderNone, BorderTop);
    categoryGrid->setName("category");  // its items: "categoryItem0" ...
    addChild(categoryGrid, 9);
    categoryGrid->setAdapter(categoryAdapter);
    categoryGrid->setItemClickCall([this](int tag, MenuItem* item, int index) { categoryClicked(tag, item, index); });

    // Show the far end of the bar, then slide back to its start.
    ScrollView* view = categoryGrid->getScrollView();
    const float contentWidth = view->getContainerSize().width;
    // The slide is only a hint that the bar scrolls, so it is skipped when everything already
    // fits.
    if (contentWidth <= width) return;
    // With a view of 640 and content of 800 the offset starts at -160; after a one second pause
    // the container moves by +160 and rests at 0.
    view->setContentOffset(Vec2(width - contentWidth, 0));
    view->getContainer()->runAction(Sequence::create(
        DelayTime::create(1), EaseIn::create(MoveBy::create(1, Vec2(contentWidth - width, 0)), 2), nullptr));
}

// --- The drink ------------------------------------------------------------------

void DecorationLayer::addFrontAndBehind() {
    // Cup behind, lid behind, cup front, lid front, in the order they are added.
    const ChosenDrink::Layers cup = ChosenDrink::cup(), lid = ChosenDrink::lid();
    // Depth comes from z, not from the order of adding. From back to front: lid back 1, cup back
    // 2, juice 3, straw 4, food 5, cup front 6, lid front 7, stickers 8. Food therefore sits
    // inside the cup and stickers lie on top of everything. Either half of a cup or lid may be
    // null and is then left out.
    const struct {
        Sprite* sprite;
        Vec2 at;
        int z;
    } parts[] = {{cup.behind, kCupAt, 2}, {cup.front, kCupAt, 6}, {lid.behind, kLidAt, 1}, {lid.front, kLidAt, 7}};
    for (const auto& p : parts) {
        if (!p.sprite) continue;
        DaxVisibleRect::setPositionAdapted(p.sprite, p.at);
        addChild(p.sprite, p.z);
    }
    cupFront = cup.front;
}

void DecorationLayer::showCupAndJuice() {
    addFrontAndBehind();

    const std::string juicePath = FileUtils::getInstance()->getWritablePath() + "MyJuice.png";
    // The juice is saved under the same name for each drink, so a cached texture could be the
    // previous one; dropping it makes the sprite load the current picture.
    textures()->removeTextureForKey(juicePath);
    // A picture that the writer still holds counts as present, so the scene doesn't depend on the
    // file having reached the disk.
    juiceSprite = PictureWriter::existsOrPending(juicePath) ? Sprite::create(juicePath) : nullptr;
    if (juiceSprite) {
        DaxVisibleRect::setPositionAdapted(juiceSprite, kJuiceAt);
        juiceSprite->setScale(kJuiceScale);
        addChild(juiceSprite, 3);
    } else {
        logWithTag(LogLevel::Warning, kTag, "no MyJuice.png yet; the cup shows empty");
    }

    strawSprite = Sprite::create(kDefaultStraw);
    // As with the background, an empty sprite keeps strawSprite usable as the target of later
    // straw choices.
    if (!strawSprite) strawSprite = Sprite::create();
    DaxVisibleRect::setPositionAdapted(strawSprite, kStrawAt);
    addChild(strawSprite, 4);
    GameController::getInstance()->setDecStrawFilePath(kDefaultStraw);

    // Food and stickers get a layer each because they are captured into separate pictures when
    // leaving.
    foodLayer = Layer::create();
    foodLayer->setName("FoodLayer");
    addChild(foodLayer, 5);
    stickerLayer = Layer::create();
    stickerLayer->setName("StickerLayer");
    addChild(stickerLayer, 8);
}

// --- Choosing -----------------------------------------------------------------------

void DecorationLayer::categoryClicked(int, MenuItem*, int n) {
    log("%d", n);
    if (leaving) return;  // the drink is being captured
    if (n < 0 || n >= static_cast<int>(categories().size())) return;
    if (categoryGrid) {
        const std::vector<MenuItem*> items = categoryGrid->getMenuItemsVector();
        for (MenuItem* item : items) item->setEnabled(true);
        if (n < static_cast<int>(items.size())) items[n]->setEnabled(false);
    }
    if (board) {
        board->removeFromParentAndCleanup(true);
        board = nullptr;
        detailGrid = nullptr;
        detailAdapter = nullptr;
    }
    board = Sprite::create(kBoardImage);
    if (!board) board = Sprite::create();
    board->setName("Board");
    DaxVisibleRect::setPositionAdapted(board, 90, 500, BorderLeft, BorderNone);
    addChild(board, 9);

    ControlButton* reset = QuillHelper::getClickButton(kResetImage, kResetImage, "ResetBtn", this,
                                                       [this](Ref* sender, int event) { btnClicked(sender, event); });
    reset->setAnchorPoint(Vec2(0, 0.5f));
    reset->setPosition(Vec2(110, 400));
    board->addChild(reset, -1);

    const Category& c = categories()[n];
    detailIcons.clear();
    detailIconsPressed.clear();
    const int count = DataContainer::getInstance()->getDecorationCount(c.key);
    for (int i = 0; i < count; ++i) {
        Sprite* icon = Sprite::create(iconPath(n, i));
        Sprite* grey = greyCopy(iconPath(n, i));
        if (!icon || !grey) {
            logWithTag(LogLevel::Warning, kTag, "no icon %s; the list stops before it", iconPath(n, i).c_str());
            break;
        }
        detailIcons.push_back(icon);
        detailIconsPressed.push_back(grey);
    }
    currentCategory = n;
    if (detailIcons.empty()) return;
    detailAdapter = OraSimpleAdapter::create(detailIcons, detailIconsPressed, {});

    detailGrid = VelGridView::create(Size(110, 440));
    detailGrid->setDirection(ScrollView::Direction::VERTICAL);
    detailGrid->m_Columns = 1;
    detailGrid->m_HorizontalSpace = 0;
    detailGrid->m_MarginLeft = c.detailMarginLeft;
    detailGrid->m_MarginRight = 0;
    detailGrid->m_MarginTop = detailGrid->m_MarginBottom = detailGrid->m_VerticalSpace = 10;
    detailGrid->setIgnoreAnchorPointForPosition(false);
    const Size boardSize = board->getContentSize();
    detailGrid->setPosition(Vec2(boardSize.width / 2, boardSize.height / 2));
    detailGrid->m_AdjustEnabled = false;
    detailGrid->setTag(n);
    detailGrid->setName(c.key);
    board->addChild(detailGrid);
    detailGrid->setAdapter(detailAdapter);
    addLocksToDetialItems();
    detailGrid->setItemClickCall(
        [this](int tag, MenuItem* item, int index) { categoryDetailClicked(tag, item, index); });
}

void DecorationLayer::addLocksToDetialItems() {
    // These badges are what categoryDetailClicked looks for, so they must be in place for a tap on
    // a locked item to open the purchase dialog.
    if (detailGrid) ItemUnlockManager::getInstance()->addLockBadges(detailGrid);
}

// Reached from a tap with its menu item, and from a random pick or a finished purchase with null.
// The lock test needs an item, so the null callers go straight to applying the decoration.
void DecorationLayer::categoryDetailClicked(int c, MenuItem* item, int i) {
    log("ListViewTag:%d--------MenuItemIndex:%d", c, i);
    if (leaving) return;
    if (item && ItemUnlockManager::hasLockBadge(item)) {
        // The previous dialog is closed before its pointer is overwritten. The index travels with
        // the new dialog and is read back in btnYesClicked.
        closeSceneDialog();
        sceneDialog = ItemUnlockManager::openUnlockConfirmation(this, this, kUnlockTag, i);
        return;
    }
    const std::string path = decorationPath(c, i);
    if (path.empty()) return;
    GameController* controller = GameController::getInstance();
    // These three categories add a new item on each choice, so picks pile up, all starting at the
    // same point. Straw and background replace what was there.
    if (c <= 2) {
        FillMaterialModel* decoration = FillMaterialModel::create(path);
        if (!decoration) return;
        DaxVisibleRect::setPositionAdapted(decoration, kItemAt);
        (c == 2 ? stickerLayer : foodLayer)->addChild(decoration);
        return;
    }
    if (c == 4) {
        chooseBackground(path);
        return;
    }
    // Straws are loaded on the spot, unlike backgrounds; the path is recorded only once the
    // texture exists, so a failed load keeps the old straw in both places.
    Texture2D* texture = textures()->addImage(path);
    if (!texture) {
        logWithTag(LogLevel::Warning, kTag, "no picture %s; the choice is ignored", path.c_str());
        return;
    }
    Sprite* target = strawSprite;
    showPicture(target, texture);
    controller->setDecStrawFilePath(path);
}

void DecorationLayer::showPicture(Sprite* target, Texture2D* texture) {
    // The whole new picture takes the old one's place.
    target->setTexture(texture);
    // Straws and backgrounds may differ in size, so the visible area is set from the new texture
    // rather than kept from the old one.
    target->setTextureRect(Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
}

void DecorationLayer::chooseBackground(const std::string& path) {
    const std::string key = FileUtils::getInstance()->fullPathForFilename(path);
    if (Texture2D* cached = textures()->getTextureForKey(key)) {
        backgroundJob = nullptr;
        unschedule(kBackgroundKey);
        showPicture(bgSprite, cached);
        backgroundKey = key;
        GameController::getInstance()->setDecBgFilePath(path);
        return;
    }
    if (!FileUtils::getInstance()->isFileExist(path)) {
        logWithTag(LogLevel::Warning, kTag, "no picture %s; the choice is ignored", path.c_str());
        return;
    }
    // A scene picture is large (a screen-sized JPEG): it is decoded on a
    // thread of its own and shown a frame or two later, when only its upload
    // is left. A later choice replaces this one.
    GameController::getInstance()->setDecBgFilePath(path);
    backgroundJob = ImageLoadJob::start(key);
    schedule([this](float) { showBackgroundWhenDecoded(); }, kBackgroundKey);
}

void DecorationLayer::showBackgroundWhenDecoded() {
    if (!backgroundJob || !backgroundJob->done()) return;
    unschedule(kBackgroundKey);
    std::string key = backgroundJob->path();
    RefPtr<Image> image = backgroundJob->take();
    backgroundJob = nullptr;
    if (!image) {
        logWithTag(LogLevel::Warning, kTag, "no picture %s; the background stays", key.c_str());
        return;
    }
    // The picture shown now goes before the new one is uploaded (unless
    // something else holds it): the old and new pictures and the decoded
    // pixels at once were the scene's highest memory.
    const std::string shown = backgroundKey;
    bgSprite->setTexture(nullptr);
    textures()->removeUnusedTextureForKey(shown);
    Texture2D* texture = textures()->addImage(image.get(), key);
    image = nullptr;
    if (!texture) {
        logWithTag(LogLevel::Warning, kTag, "no picture %s; the background stays", key.c_str());
        key = shown;
        texture = textures()->addImage(shown);  // read again
        if (!texture) return;
    }
    showPicture(bgSprite, texture);
    backgroundKey = key;
}

// --- Random and reset ---------------------------------------------------------------

void DecorationLayer::btnClicked(Ref* sender, int) {
    auto* node = dynamic_cast<Node*>(sender);
    // Both buttons share this handler and are told apart by node name, so renaming one means
    // changing the test below.
    if (!node || leaving) return;
    if (node->getName() == "RandomSelectBtn") {
        randomDecoration();
    } else if (node->getName() == "ResetBtn") {
        log("Are You Sure To Reset?");
        openSceneDialog("Are you sure you want to reset your Slushy?", DialogTypeYesNo, kResetTag);
    }
}

void DecorationLayer::randomDecoration() {
    // -1 means no category has been opened yet, so there is nothing to pick from and no coins are
    // taken.
    if (currentCategory == -1) {
        log("Please select a category!!!");
        openSceneDialog("Please choose a category first", DialogTypeOk, kChooseCategoryTag);
        return;
    }
    GameController* controller = GameController::getInstance();
    // Checked before anything is charged, so the balance can't go below zero here.
    if (controller->getCoinsCount() < kRandomPrice) {
        openNotEnoughCoins();
        return;
    }
    SoundPlayer::playEffectByFile("sound/unlock.mp3", false);
    changeCoins(-kRandomPrice);

    const float range = static_cast<float>(categories()[currentCategory].randomRange);
    // lrand48 gives 0 to 2147483647, but as a float the largest values round up to 2147483648, so
    // unit can be exactly 1. With a range of 19, 0.5 gives 9 and 1 would give 19; the min below
    // holds the pick at 18.
    const float unit = static_cast<float>(lrand48()) / 2147483648.0f;
    const int pick = std::min(static_cast<int>(range) - 1, static_cast<int>(unit * range));
    // No menu item: no lock test, so a random pick may apply a locked decoration.
    categoryDetailClicked(currentCategory, nullptr, pick);
}

// --- Dialogs ----------------------------------------------------------------------

void DecorationLayer::openSceneDialog(const char* text, DialogType type, int tag) {
    // Closing first keeps a single scene dialog at a time, since only one pointer tracks it.
    closeSceneDialog();
    sceneDialog = Dialog::open(this, this, text, type, tag, kDialogZOrder);
}

void DecorationLayer::closeSceneDialog() { Dialog::close(sceneDialog); }

void DecorationLayer::openNotEnoughCoins() {
    closeSceneDialog();
    sceneDialog = ItemUnlockManager::openNotEnoughCoins(this, this, kNotEnoughCoinsTag);
}

void DecorationLayer::btnYesClicked(int tag, Ref* sender) {
    switch (tag) {
    // The back dialog belongs to the base class and is held in dialog, not in sceneDialog, so it
    // is closed separately.
    case kBackDialogTag:
        BaseLayer::btnYesClicked(tag, sender);
        Dialog::close(dialog);
        goHome();
        break;
    case kResetTag:
        closeSceneDialog();
        // Reset undoes nothing piece by piece: it enters the scene again, and a new layer starts
        // with the default straw and background, no items, and the saved juice.
        GameController::getInstance()->enterDecorationScene();
        break;
    case kNotEnoughCoinsTag:
        closeSceneDialog();
        ItemUnlockManager::goEarnCoins();
        break;
    case kUnlockTag: {
        // The index is stored with the dialog, so it has to be read before the dialog is closed.
        const int index = ItemUnlockManager::indexOf(sceneDialog);
        closeSceneDialog();
        VelGridView* grid = detailGrid;
        if (!grid) return;
        const int category = grid->getTag();
        // The callback passes a null item to skip the lock test, so the bought decoration is
        // applied without another tap. Category and index are captured by value because it can run
        // after this function returns.
        const bool paid = ItemUnlockManager::getInstance()->unlockWithCoins(
            this, grid, index, [this, category, index] { categoryDetailClicked(category, nullptr, index); });
        if (!paid) openNotEnoughCoins();
        break;
    }
    default: break;
    }
}

void DecorationLayer::btnNoClicked(int tag, Ref* sender) {
    if (tag == kBackDialogTag) {
        BaseLayer::btnNoClicked(tag, sender);
        Dialog::close(dialog);
        return;
    }
    // Declining only closes the dialog; no coins or decorations change.
    if (tag == kResetTag || tag == kNotEnoughCoinsTag || tag == kUnlockTag) closeSceneDialog();
}

void DecorationLayer::btnOkClicked(int tag, Ref*) {
    if (tag == kChooseCategoryTag) closeSceneDialog();
}

// --- Next ------------------------------------------------------------------------------

void DecorationLayer::nextClicked(Ref* sender) {
    if (leaving) return;  // the captures of the first press are still being taken
    BaseLayer::nextClicked(sender);
    NotificationCenter::getInstance()->postNotification(FillMaterialModel::kForbiddenNotification);
    // One piece of work per frame, so no frame stalls: this frame hides the
    // boxes, the next ones make the share scene's eat canvas, draw the food
    // into it, count the food's pixels, draw the stickers into a target of
    // their own, then the share scene (which builds itself from what these
    // frames made). The files are encoded and written on the picture
    // writer's thread meanwhile.
    leaving = true;
    // Counting restarts here so that leaveStepByStep begins with the preparation step.
    leaveStep = 0;
    schedule([this](float) { leaveStepByStep(); }, kLeaveKey);
}

void DecorationLayer::leaveStepByStep() {
    switch (leaveStep++) {
    case 0:  // the frame of the press: only the share scene's canvas is made
        if (foodLayer) shareAhead.eatCanvas = makeCaptureTarget(foodLayer);
        break;
    case 1:
        // Straight into the share scene's eat canvas: the canvas starts as
        // the food picture, so no copy of it is read back, decoded or
        // uploaded, and nothing else of its size is held.
        if (!captureLayer(foodLayer, kFoodFile, shareAhead.eatCanvas, false)) shareAhead.eatCanvas = nullptr;
        break;
    case 2:
        if (shareAhead.eatCanvas) {
            std::vector<uint8_t> band;
            shareAhead.foodVisible = MyScribbleTouchNode::countVisible(shareAhead.eatCanvas.get(), band);
            if (shareAhead.foodVisible < 0) shareAhead.eatCanvas = nullptr;  // the share scene reads the file
        }
        // The stickers' target, made a frame before it is drawn into (a new
        // target's storage is cleared when it is made).
        if (stickerLayer) shareAhead.stickers = makeCaptureTarget(stickerLayer);
        break;
    case 3:
        // Into a target of its own, which the share scene shows as it is.
        if (!captureLayer(stickerLayer, kStickerFile, shareAhead.stickers, false)) shareAhead.stickers = nullptr;
        break;
    default:
        unschedule(kLeaveKey);
        leaving = false;
        loadingLayerClosedCallBack();
        shareAhead = DecorationShareLayer::EntryAhead();  // not taken: no share scene came
        break;
    }
}

void DecorationLayer::saveFoodAndStickerPic(float) {
    // Both layers are screen-sized (a plain layer is the window's size): the
    // two captures draw into one texture.
    captureLayer(foodLayer, kFoodFile, captureTarget, true);
    captureLayer(stickerLayer, kStickerFile, captureTarget, true);
    captureTarget = nullptr;
}

RenderTexture* DecorationLayer::makeCaptureTarget(Layer* layer) {
    const Size size = layer->getContentSize();
    return RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
}

bool DecorationLayer::captureLayer(Layer* layer, const char* name, RefPtr<RenderTexture>& into, bool keepUntilRead) {
    Director* director = Director::getInstance();
    textures()->removeTextureForKey(FileUtils::getInstance()->getWritablePath() + name);
    if (!layer) return false;
    const Size size = layer->getContentSize();
    const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    if (!into || into->getPixelsWide() != width || into->getPixelsHigh() != height) into = makeCaptureTarget(layer);
    if (!into) {
        logWithTag(LogLevel::Error, kTag, "cannot draw %s off-screen; the previous picture stays", name);
        return false;
    }
    into->beginWithClear(0, 0, 0, 0);
    layer->visit(director->getRenderer(), AffineTransform::IDENTITY, true);
    into->end();
    director->getRenderer()->render();
    if (Texture2D* texture = into->getTexture()) texture->setAntiAliasTexParameters();
    const std::string file = name;
    const bool queued = into->saveToFileAsync(
        file, true,
        [file](bool written) {
            if (!written)
                logWithTag(LogLevel::Error, kTag, "cannot write %s; the previous picture stays", file.c_str());
        },
        keepUntilRead);
    if (!queued) logWithTag(LogLevel::Error, kTag, "cannot write %s; the previous picture stays", name);
    return true;
}

void DecorationLayer::loadingLayerClosedCallBack() {
    // The boxes are hidden for good: the share scene's pages need no copies of them.
    textures()->setPageCompanions({});
    GameController::getInstance()->enterDecorationShareScene();
}

void DecorationLayer::addOwnTextures(std::vector<engine::Texture2D*>& out) const {
    BaseLayer::addOwnTextures(out);
    picturesAhead.addTextures(out);
}
