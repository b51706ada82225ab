#include "scenes/FavoriteLayer.h"

#include <algorithm>

#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/Log.h"
#include "event/EventDispatcher.h"
#include "event/EventListener.h"
#include "frame/DaxVisibleRect.h"
#include "frame/FavoriteManager.h"
#include "frame/GameController.h"
#include "frame/SoundPlayer.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "platform/ImageLoadJob.h"
#include "renderer/TextureCache.h"
#include "scenes/BigPictureLayer.h"
#include "scenes/FavoriteAdapter.h"
#include "ui/ControlButton.h"
#include "ui/MenuItem.h"
#include "ui/Scale9Sprite.h"
#include "widgets/QuillHelper.h"
#include "widgets/VelGridView.h"

using namespace engine;

namespace {

const char* const kTag = "favorites";
const char* const kEditImage = "favorite/btn_edit.png";
const char* const kDoneImage = "favorite/btn_done.png";
const char* const kDeleteQuestion = "Are you sure you want to delete your slushy?";
const char* const kOpenViewerKey = "FavoriteLayer.openViewer";

void playOnce(const char* sound) { SoundPlayer::startEffect(sound, false); }

}  // namespace

Scene* FavoriteLayer::createScene() {
    Scene* scene = Scene::create();
    if (FavoriteLayer* layer = FavoriteLayer::create()) scene->addChild(layer);
    return scene;
}

FavoriteLayer::~FavoriteLayer() {
    // Pairs with the retain in init(); the pointer is still null if init() failed before that.
    if (favoriteAdapter) favoriteAdapter->release();
}

bool FavoriteLayer::init() {
    if (!Layer::init()) return false;
    setName("FavoriteLayer");

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode key, Event*) { onKeyReleased(key); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    addPictures();
    addButtons();
    FavoriteManager::getInstance()->obtainFavoritePaths(picturePaths, thumbnailPaths, kFolder);
    // Has to come before the adapter copies the list, or the cells and the paths would be numbered
    // differently.
    keepLoadableThumbnails();
    favoriteAdapter = FavoriteAdapter::create(thumbnailPaths);
    // create() returns an autoreleased object, and the layer uses the adapter again after each
    // deletion, so it holds a reference of its own.
    favoriteAdapter->retain();
    favoriteAdapter->setDeleteCallback([this](int index) { onDeleteClicked(index); });
    addGrid();
    return true;
}

void FavoriteLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    Director::getInstance()->getTextureCache()->removeUnusedTextures();
    std::vector<std::string> ahead = Dialog::pictureFiles();
    for (const std::string& file : BigPictureLayer::pictureFiles()) ahead.push_back(file);
    picturesAhead.want(ahead);
    picturesAhead.stepWhileRunning(this);
}

void FavoriteLayer::addPictures() {
    if (Sprite* bg = Sprite::create("favorite/bg.jpg")) {
        DaxVisibleRect::setPositionAdapted(bg, DaxVisibleRect::getDesignCenter(), BorderNone, BorderNone);
        addChild(bg, 0);
    }
    if (Sprite* logo = Sprite::create("favorite/logo.png")) {
        logo->setScale(0.8f);
        DaxVisibleRect::setPositionAdapted(logo, Vec2(DaxVisibleRect::getDesignCenter().x, 920), BorderNone, BorderTop);
        addChild(logo, 0);
    }
}

void FavoriteLayer::addButtons() {
    const Vec2 lowerLeft = DaxVisibleRect::getPointOfSceneLeftBottom();
    const Vec2 upperRight = DaxVisibleRect::getPointOfSceneRightUp();
    struct Spec {
        // Address of the member that receives the button, so one loop can fill both.
        ControlButton** slot;
        const char* image;
        const char* name;
        Vec2 at;
    } specs[] = {
        {&backButton, "favorite/btn_back.png", "BackBtn", Vec2(lowerLeft.x + 60, upperRight.y - 100)},
        {&editButton, kEditImage, "EditBtn", Vec2(upperRight.x - 60, upperRight.y - 100)},
    };
    for (const Spec& spec : specs) {
        ControlButton* button = QuillHelper::getClickButton(
            spec.image, spec.image, spec.name, this, [this](Ref* sender, int event) { btnClicked(sender, event); });
        button->setPosition(spec.at);
        addChild(button, 10);
        *spec.slot = button;
    }
}

void FavoriteLayer::keepLoadableThumbnails() {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    std::vector<std::string> pictures, thumbnails;
    for (size_t i = 0; i < thumbnailPaths.size(); ++i) {
        // A failed load drops the entry from both lists, which keeps them in step. The files stay
        // on disk.
        if (!cache->addImage(thumbnailPaths[i])) {
            logWithTag(LogLevel::Warning, kTag, "skipping %s: its thumbnail does not load", picturePaths[i].c_str());
            continue;
        }
        pictures.push_back(picturePaths[i]);
        thumbnails.push_back(thumbnailPaths[i]);
    }
    picturePaths.swap(pictures);
    thumbnailPaths.swap(thumbnails);
}

void FavoriteLayer::addGrid() {
    const Size real = DaxVisibleRect::getRealDesignSize();
    // 700 points on the 640 x 960 canvas; a taller screen's extra height goes
    // to the wall too, so no empty bands open above and below it.
    const float height = kGridHeight + std::max(0.0f, real.height - DaxVisibleRect::getDesignSize().height);
    gridView = VelGridView::create(Size(real.width, height));
    gridView->m_HorizontalSpace = kColumnGap;
    gridView->m_VerticalSpace = kRowGap;
    gridView->m_Columns = 2;
    gridView->setDirection(ScrollView::Direction::VERTICAL);
    gridView->setIgnoreAnchorPointForPosition(false);
    gridView->setAnchorPoint(Vec2(0.5f, 0.5f));
    DaxVisibleRect::setPositionAdapted(gridView, Vec2(DaxVisibleRect::getDesignCenter().x, 460), BorderNone,
                                       BorderNone);
    // Splits the width left by the gap and two cells evenly between the sides: with 640 points and
    // cells of 192, each margin is (256 - gap) / 2. The 2 before the item width has to match
    // m_Columns.
    const float margin = ((real.width - kColumnGap) - 2 * favoriteAdapter->getItemWidth()) / 2;
    gridView->m_MarginLeft = gridView->m_MarginRight = margin;
    gridView->m_MarginTop = gridView->m_MarginBottom = kMarginTopBottom;
    gridView->setAdapter(favoriteAdapter);
    gridView->getScrollView()->setBounceable(true);
    gridView->m_AdjustEnabled = false;
    gridView->setItemClickCall(
        [this](int tag, MenuItem* item, int index) { menuItemClickedCallBack(tag, item, index); });
    addChild(gridView, kGridZOrder);
}

void FavoriteLayer::btnClicked(Ref* sender, int) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) return;
    playOnce("sound/previous.mp3");
    if (node->getName() == "BackBtn") {
        GameController::getInstance()->returnHomeScene();
    } else if (node->getName() == "EditBtn") {
        // The same button enters and leaves edit mode; the marks and the button's picture follow
        // the flag.
        isEditing = !isEditing;
        showDeleteMarks(isEditing);
        showEditImage(isEditing ? kDoneImage : kEditImage);
    }
}

// Reaches only the cells that exist now. The adapter builds cells with a hidden mark, so this must
// be called again after a rebuild in edit mode.
void FavoriteLayer::showDeleteMarks(bool shown) {
    if (!gridView) return;
    for (MenuItem* item : gridView->getMenuItemsVector())
        if (Node* mark = item->getChildByTag(FavoriteAdapter::kDeleteMarkTag)) mark->setVisible(shown);
}

void FavoriteLayer::showEditImage(const char* image) {
    Scale9Sprite* normal = Scale9Sprite::create(image);
    Scale9Sprite* pressed = Scale9Sprite::create(image);
    // Both sprites are checked before either is used, so a missing image never leaves the button
    // with a new picture in one state and the old one in the other.
    if (!normal || !pressed) {
        logWithTag(LogLevel::Warning, kTag, "no %s, the edit button keeps its picture", image);
        return;
    }
    pressed->setColor(Color3B::GRAY);
    editButton->setBackgroundSpriteForState(normal, Control::State::NORMAL);
    editButton->setBackgroundSpriteForState(pressed, Control::State::HIGH_LIGHTED);
}

void FavoriteLayer::menuItemClickedCallBack(int, MenuItem*, int index) {
    // One viewer at a time: a second tap before the first opens is dropped.
    if (index < 0 || size_t(index) >= picturePaths.size() || viewerJob) return;
    const std::string& path = picturePaths[size_t(index)];
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty() || Director::getInstance()->getTextureCache()->getTextureForKey(full)) {
        openViewer(path);  // in already, or missing (the viewer names it)
        return;
    }
    viewerJob = ImageLoadJob::start(full);
    viewerPath = path;
    schedule([this](float) { openViewerWhenLoaded(); }, kOpenViewerKey);
}

void FavoriteLayer::openViewerWhenLoaded() {
    // While the delete question is up the viewer waits: it opens after a
    // No, and not at all when the answer deletes its drink.
    if (!viewerJob || !viewerJob->done() || deleteDialog) return;
    unschedule(kOpenViewerKey);
    RefPtr<Image> image = viewerJob->take();
    const std::string full = viewerJob->path();
    viewerJob = nullptr;
    // Deleted while it decoded: there is nothing to show any more.
    if (std::find(picturePaths.begin(), picturePaths.end(), viewerPath) == picturePaths.end()) return;
    // Uploaded on the frame the viewer shows it: a picture this big left
    // unheld would go in the cache's sweep after the frame.
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (image && !cache->getTextureForKey(full)) cache->addDecodedFile(image.get(), full);
    openViewer(viewerPath);  // a picture that did not decode: the viewer's own load says so
}

void FavoriteLayer::openViewer(const std::string& path) {
    if (BigPictureLayer* viewer = BigPictureLayer::createLayerWithPicPath(path)) addChild(viewer, kBigPictureZOrder);
}

void FavoriteLayer::onDeleteClicked(int index) {
    if (deleteDialog) return;  // one question at a time
    // The cell's index travels as the dialog's tag and comes back in btnYesClicked().
    deleteDialog = Dialog::open(this, this, kDeleteQuestion, DialogTypeYesNo, index, kDialogZOrder);
}

void FavoriteLayer::closeDeleteDialog() { Dialog::close(deleteDialog); }

void FavoriteLayer::btnYesClicked(int tag, Ref*) {
    closeDeleteDialog();
    if (tag < 0 || size_t(tag) >= picturePaths.size()) return;
    playOnce("sound/delete.mp3");
    const size_t i = size_t(tag);
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // These pointers refer to the strings inside the two lists, so the entries may be erased only
    // after the loop. The cached textures go too, or a later file of the same name could show the
    // old picture.
    for (const std::string* path : {&thumbnailPaths[i], &picturePaths[i]}) {
        FavoriteManager::getInstance()->deleteFile(*path);
        cache->removeTextureForKey(*path);
    }
    thumbnailPaths.erase(thumbnailPaths.begin() + tag);
    picturePaths.erase(picturePaths.begin() + tag);
    // The entries behind the deleted one move up: with four drinks, deleting index 1 turns the old
    // 2 into 1. The grid therefore needs the shortened list before it refreshes.
    favoriteAdapter->setNewData(thumbnailPaths);
    gridView->refresh();
    // The question can only come from a visible mark, so edit mode is still on and the marks must
    // be shown again.
    showDeleteMarks(true);
}

void FavoriteLayer::btnNoClicked(int, Ref*) { closeDeleteDialog(); }

// The only dialog opened here asks yes or no, so there is nothing to do for an OK.
void FavoriteLayer::btnOkClicked(int, Ref*) {}

void FavoriteLayer::onKeyReleased(KeyCode key) {
    // Does the same as the back button, but without its sound.
    if (key == KeyCode::KEY_BACK) GameController::getInstance()->returnHomeScene();
}

void FavoriteLayer::addOwnTextures(std::vector<engine::Texture2D*>& out) const {
    engine::Layer::addOwnTextures(out);
    picturesAhead.addTextures(out);
}
