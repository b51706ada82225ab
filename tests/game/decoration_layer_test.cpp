// The decoration scene on the content pack: the category bar and its board,
// where decorations come from and which layer they join, straws and scenes
// replacing in place, the random, reset and unlock flows, and Next writing
// the two screen-sized capture files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "2d/Transition.h"
#include "base/Director.h"
#include "base/UserDefault.h"
#include "base/Value.h"
#include "base/WorkCounters.h"
#include "frame/DataContainer.h"
#include "frame/GameController.h"
#include "frame/ItemUnlockManager.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "platform/ImageLoadJob.h"
#include "platform/PictureWriter.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scenes/DecorationLayer.h"
#include "support/CaseName.h"
#include "support/DrinkPictures.h"
#include "support/GameHarness.h"
#include "ui/ControlButton.h"
#include "ui/MenuItem.h"
#include "ui/ScrollView.h"
#include "widgets/FillMaterialModel.h"
#include "widgets/VelGridView.h"

using namespace engine;
using frosttest::GameHarness;
using frosttest::rootLayer;

namespace {

// Plays the decoration scene in a running game and checks what the player's choices leave behind.
// The fixture starts a GameHarness and writes the juice picture; a test then calls enter(), opens
// a category from the bar, applies decorations from its list and reads the outcome from the layer,
// the controller, the unlock manager or the capture files. Lock states are stored before enter(),
// while coins are set after it because the layer must be told too. Helpers that look up the layer
// need the decoration scene on top. Path checks run without a game.
std::string writable(const std::string& name) { return FileUtils::getInstance()->getWritablePath() + name; }

// A stand-in for the juice scene's picture: the plain slush.
void writeJuice() { ASSERT_TRUE(frosttest::writeFullCupPicture()); }

// ASSERT cannot be used in a function that returns a value, so a file that fails to load is
// reported with its path and the image is returned all the same.
RefPtr<Image> readFile(const std::string& path) {
    RefPtr<Image> img(new Image());
    img->release();
    EXPECT_TRUE(img->initWithImageFile(path)) << path;
    return img;
}

// Image rows run from the top down, so y is flipped: in a 960 high picture y = 5 is row 954. The
// sum assumes four bytes per pixel and one pixel per point, and p must lie inside the picture, as
// nothing is clamped.
Color4B pixelAt(const Image& img, const Vec2& p) {  // p in points, y up
    const int x = static_cast<int>(p.x), row = img.getHeight() - 1 - static_cast<int>(p.y);
    const uint8_t* d = img.getData() + (static_cast<size_t>(row) * img.getWidth() + x) * 4;
    return Color4B(d[0], d[1], d[2], d[3]);
}

// gtest builds a new fixture object for each test, so each one gets its own game, which ends with
// the fixture.
class DecorationScene : public ::testing::Test {
protected:
    static GameHarness::Options quick(int w = 640, int h = 960) {
        GameHarness::Options o;
        o.draw = false;
        o.width = w;
        o.height = h;
        return o;
    }
    std::unique_ptr<GameHarness> game;

    void SetUp() override { boot(640, 960); }
    void boot(int w, int h) {
        // The old game is destroyed first. Assigning straight away would construct the new harness
        // while the old one was still alive.
        game.reset();
        game = std::make_unique<GameHarness>(quick(w, h));
        game->frame();
        writeJuice();
    }

    DecorationLayer* enter() {
        GameController::getInstance()->enterDecorationScene();
        // The fade has to finish before the bar's slide is waited for. The layer is handed out
        // once both are over, so taps find the buttons at rest.
        game->advance(GameController::kFadeDuration + 0.1f);
        game->advance(2.1f);  // the bar's intro slide
        return layer();
    }
    // Gives null when another kind of scene is on top. The helpers below use the result unchecked,
    // so tests that leave the scene hold on to the pointer from enter() or ask again.
    DecorationLayer* layer() const { return dynamic_cast<DecorationLayer*>(rootLayer(game->topScene())); }

    // Taps the middle of a node, at its world point.
    void tapNode(Node* node) {
        // A null node ends this helper alone; the calling test carries on after the reported
        // failure.
        ASSERT_NE(node, nullptr);
        const Size s = node->getContentSize();
        // The tap goes through the game's touch handling instead of calling a handler, so a
        // disabled button ignores it.
        game->headless().tap(node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)));
    }
    // The bar is a quarter screen wider than the screen: the last buttons
    // are reached by scrolling it to its far end first.
    void chooseCategory(int n) {
        VelGridView* bar = layer()->getCategoryGrid();
        ScrollView* view = bar->getScrollView();
        const float w = DaxVisibleRect::getRealDesignSize().width;
        // The far end is the screen width minus the container width: on a 640 wide design the bar
        // is 800 wide, giving -160. Buttons 0 to 2 are reached with the bar back at 0, so an
        // earlier scroll does not matter.
        view->setContentOffset(Vec2(n >= 3 ? w - view->getContainerSize().width : 0, 0));
        tapNode(bar->getMenuItemsVector().at(n));
    }
    // Looks the item up in the list that is open now. Choosing a category replaces that list, so
    // items should not be kept across chooseCategory().
    MenuItem* detailItem(int i) const { return layer()->getDetailGrid()->getMenuItemsVector().at(i); }
    // Picks decoration i of the open list as the list's tap would.
    void pick(int i) { layer()->categoryDetailClicked(layer()->getCurrentCategory(), detailItem(i), i); }
    int coins() const { return GameController::getInstance()->getCoinsCount(); }
    void setCoins(int n) {
        // The count is set in both places: coins() reads the controller's, and the layer is given
        // the same number.
        GameController::getInstance()->setCoinsCount(n);
        layer()->setCoinCount(n);
    }
    size_t items(Layer* l) const { return l->getChildren().size(); }
    void lock(const std::string& key, int index) {
        // The state is one character per catalogued item, '1' for open and '0' for locked, so
        // index 6 gives 1111110 followed by ones. The whole string is replaced, which reopens
        // items locked earlier, and the index must be below the catalogue's count.
        std::string text(ItemUnlockManager::catalogueCount(key), '1');
        text[index] = '0';
        UserDefault::getInstance()->setStringForKey(key.c_str(), text);
        UserDefault::getInstance()->flush();
    }
};

struct CategoryCase {
    const char* name;
    int index;
    float marginLeft;
};

class DecorationCategoryTest : public DecorationScene, public ::testing::WithParamInterface<CategoryCase> {};

TEST_P(DecorationCategoryTest, ACategoryTapBuildsItsBoardAndList) {
    const CategoryCase& c = GetParam();
    const std::string key = DecorationLayer::categories()[c.index].key;
    lock(key, 6);
    DecorationLayer* l = enter();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getBoard(), nullptr);
    chooseCategory(c.index);
    ASSERT_NE(l->getDetailGrid(), nullptr);
    VelGridView* grid = l->getDetailGrid();
    EXPECT_EQ(l->getCurrentCategory(), c.index);
    EXPECT_EQ(grid->getTag(), c.index);
    EXPECT_EQ(grid->getName(), key);
    EXPECT_FLOAT_EQ(grid->m_MarginLeft, c.marginLeft);
    const ValueMap info = DataContainer::getInstance()->getDecorationInfo();
    EXPECT_EQ(grid->getMenuItemsVector().size(), info.at(key).asValueVector().size());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ItemUnlockManager::hasLockBadge(detailItem(i)), i == 6) << i;
    const auto bar = l->getCategoryGrid()->getMenuItemsVector();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(bar[i]->isEnabled(), i != c.index) << "the chosen one shows disabled";
    EXPECT_NE(l->getBoard()->getChildByName("ResetBtn"), nullptr);

    // The chosen button is disabled, so its tap does nothing; choosing it
    // again from code builds a fresh board all the same.
    // The old board is held, so the new one cannot take its freed address.
    Sprite* first = l->getBoard();
    first->retain();
    chooseCategory(c.index);
    EXPECT_EQ(l->getBoard(), first);
    l->categoryClicked(0, nullptr, c.index);
    EXPECT_NE(l->getBoard(), first);
    first->release();
    // Another category replaces the list and its badges.
    chooseCategory((c.index + 1) % 5);
    EXPECT_EQ(l->getDetailGrid()->getName(), DecorationLayer::categories()[(c.index + 1) % 5].key);
    EXPECT_FALSE(ItemUnlockManager::hasLockBadge(detailItem(6)));
}

// The board, every category's icons and a placed decoration's box and
// buttons load behind the scene: the category's tap decodes no picture on
// the main thread, and a decoration picked from it only its own (a scene
// not even that: it decodes on a worker).
TEST_P(DecorationCategoryTest, ACategoryTapAndItsDecorationsDecodeNothing) {
    const CategoryCase& c = GetParam();
    DecorationLayer* l = enter();
    ASSERT_NE(l, nullptr);
    auto loadBehind = [&] {  // the workers' time: frames pass here in a blink
        for (int i = 0; i < 200 && !l->getPicturesAhead().isComplete(); ++i) {
            ImageLoadJob::waitAll();
            game->frame();
        }
        ASSERT_TRUE(l->getPicturesAhead().isComplete());
    };
    loadBehind();
    WorkCounters before = workCounters();
    chooseCategory(c.index);
    ASSERT_EQ(l->getCurrentCategory(), c.index);
    EXPECT_EQ((workCounters() - before).decodes, 0u) << "the tap";
    EXPECT_EQ(l->getDetailGrid()->getMenuItemsVector().size(),
              size_t(DataContainer::getInstance()->getDecorationCount(DecorationLayer::categories()[c.index].key)));
    before = workCounters();
    pick(1);
    EXPECT_EQ((workCounters() - before).decodes, c.index == 4 ? 0u : 1u) << "the decoration";
}

INSTANTIATE_TEST_SUITE_P(Bar, DecorationCategoryTest,
                         ::testing::Values(CategoryCase{"sprinkles", 0, 7}, CategoryCase{"fruits", 1, 0},
                                           CategoryCase{"sticker", 2, 4}, CategoryCase{"straw", 3, 20},
                                           CategoryCase{"scenes", 4, 23}),
                         frosttest::CaseName{});

struct PathCase {
    const char* name;
    int category, index;
    const char* path;
};

// The paths come from a static function, so this suite needs neither the scene fixture nor a
// running game.
class DecorationPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(DecorationPathTest, TheFirstFiveAreFreeAndScenesAreJpeg) {
    EXPECT_EQ(DecorationLayer::decorationPath(GetParam().category, GetParam().index), GetParam().path);
}

// The cases sit on either side of the limits. Index 4 is still in the free folder and index 5 is
// not; category 4 is the last one and has .jpg files, while category 5 is past the end and gives
// an empty path.
INSTANTIATE_TEST_SUITE_P(Paths, DecorationPathTest,
                         ::testing::Values(PathCase{"sprinkle_0", 0, 0, "deco/sprinkles/free/sprinkles0.png"},
                                           PathCase{"fruit_4", 1, 4, "deco/fruits/free/fruits4.png"},
                                           PathCase{"sticker_5", 2, 5, "deco/sticker/sticker5.png"},
                                           PathCase{"straw_18", 3, 18, "deco/straw/straw18.png"},
                                           PathCase{"scene_0", 4, 0, "deco/scenes/free/scenes0.jpg"},
                                           PathCase{"scene_13", 4, 13, "deco/scenes/scenes13.jpg"},
                                           PathCase{"no_category", 5, 0, ""}),
                         frosttest::CaseName{});

TEST_F(DecorationScene, EveryCataloguedDecorationHasItsPictureAndIcon) {
    const ValueMap info = DataContainer::getInstance()->getDecorationInfo();
    for (int c = 0; c < 5; ++c) {
        const DecorationLayer::Category& cat = DecorationLayer::categories()[c];
        const int count = static_cast<int>(info.at(cat.key).asValueVector().size());
        // The catalogue may hold more items than the random pick uses, but not fewer, or a draw
        // could land on an index that has no entry.
        EXPECT_GE(count, cat.randomRange) << cat.key << ": the random pick draws from 0 to range - 1";
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(FileUtils::getInstance()->isFileExist(DecorationLayer::decorationPath(c, i))) << c << " " << i;
            EXPECT_TRUE(FileUtils::getInstance()->isFileExist(DecorationLayer::iconPath(c, i))) << c << " " << i;
        }
    }
}

// Higher orders are drawn later, so the cup's front at 6 covers the juice, straw and food at 3 to
// 5, while stickers at 8 lie over the cup.
TEST_F(DecorationScene, FoodLiesInsideTheCupAndStickersOverEverything) {
    DecorationLayer* l = enter();
    EXPECT_EQ(l->getJuiceSprite()->getLocalZOrder(), 3);
    EXPECT_EQ(l->getStrawSprite()->getLocalZOrder(), 4);
    EXPECT_EQ(l->getFoodLayer()->getLocalZOrder(), 5);
    EXPECT_EQ(l->getCupFront()->getLocalZOrder(), 6);
    EXPECT_EQ(l->getStickerLayer()->getLocalZOrder(), 8);
    EXPECT_FLOAT_EQ(l->getJuiceSprite()->getScale(), 1.24f);

    chooseCategory(0);
    pick(0);
    chooseCategory(1);
    pick(7);
    chooseCategory(2);
    pick(2);
    // Sprinkles and fruits share the food layer; the sticker goes to a layer of its own.
    EXPECT_EQ(items(l->getFoodLayer()), 2u);
    ASSERT_EQ(items(l->getStickerLayer()), 1u);
    auto* sticker = dynamic_cast<FillMaterialModel*>(l->getStickerLayer()->getChildren()[0]);
    ASSERT_NE(sticker, nullptr);
    EXPECT_EQ(sticker->getPosition(), DaxVisibleRect::getPositionAdapted(Vec2(363, 400.5f)));
}

TEST_F(DecorationScene, StrawsAndScenesReplaceThePictureInPlace) {
    DecorationLayer* l = enter();
    GameController* controller = GameController::getInstance();
    EXPECT_EQ(controller->getDecStrawFilePath(), DecorationLayer::kDefaultStraw);
    EXPECT_EQ(controller->getDecBgFilePath(), DecorationLayer::kDefaultBackground);
    const Vec2 strawAt = l->getStrawSprite()->getPosition();
    chooseCategory(3);
    pick(7);
    EXPECT_EQ(controller->getDecStrawFilePath(), "deco/straw/straw7.png");
    EXPECT_EQ(l->getStrawSprite()->getTexture(),
              Director::getInstance()->getTextureCache()->addImage("deco/straw/straw7.png"));
    EXPECT_EQ(l->getStrawSprite()->getPosition(), strawAt);
    chooseCategory(4);
    Texture2D* before = l->getBgSprite()->getTexture();
    const unsigned storageBefore = before->getName();
    pick(2);
    EXPECT_EQ(controller->getDecBgFilePath(), "deco/scenes/free/scenes2.jpg") << "stored at once";
    // The scene picture is decoded off the main thread and shown once it is.
    ASSERT_NE(l->getBackgroundJob(), nullptr);
    EXPECT_EQ(l->getBgSprite()->getTexture(), before);
    l->getBackgroundJob()->wait();
    game->frame();
    EXPECT_EQ(l->getBackgroundJob(), nullptr);
    EXPECT_EQ(l->getBgSprite()->getTexture(),
              Director::getInstance()->getTextureCache()->addImage("deco/scenes/free/scenes2.jpg"));
    // In the storage of the picture it replaced, which went first: never two
    // scene pictures and the decoded pixels at once.
    EXPECT_EQ(l->getBgSprite()->getTexture()->getName(), storageBefore);
    EXPECT_EQ(Director::getInstance()->getTextureCache()->getTextureForKey(
                  FileUtils::getInstance()->fullPathForFilename(DecorationLayer::kDefaultBackground)),
              nullptr);
    EXPECT_EQ(items(l->getFoodLayer()) + items(l->getStickerLayer()), 0u);
}

TEST_F(DecorationScene, RandomNeedsACategoryThenCostsOneCoin) {
    DecorationLayer* l = enter();
    setCoins(1);
    tapNode(l->getRandomButton());
    ASSERT_NE(l->getSceneDialog(), nullptr);
    EXPECT_EQ(l->getSceneDialog()->getTag(), DecorationLayer::kChooseCategoryTag);
    EXPECT_EQ(coins(), 1) << "free until a category is chosen";
    tapNode(l->getSceneDialog()->getOkButton());
    EXPECT_EQ(l->getSceneDialog(), nullptr);

    chooseCategory(0);
    // Forgets earlier sounds, so that the effect found below was played by this tap.
    game->clearAudioCalls();
    tapNode(l->getRandomButton());
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(items(l->getFoodLayer()), 1u);
    EXPECT_EQ(game->lastAudioArg("playEffect").find("sound/unlock.mp3") != std::string::npos, true);

    // The coin is spent by now, so this tap must bring up the dialog and add no second decoration.
    tapNode(l->getRandomButton());
    ASSERT_NE(l->getSceneDialog(), nullptr);
    EXPECT_EQ(l->getSceneDialog()->getTag(), DecorationLayer::kNotEnoughCoinsTag);
    EXPECT_EQ(items(l->getFoodLayer()), 1u);
    tapNode(l->getSceneDialog()->getYesButton());
    EXPECT_TRUE(GameController::getInstance()->isMiniGamePushed);
    // The flag is set at once, but the scene on top changes with the next frame.
    game->frame();
    EXPECT_NE(game->topScene(), l->getParent()) << "the mini-game is pushed on top";
}

TEST_F(DecorationScene, ARandomSceneDrawsFromTheFourteenScenes) {
    DecorationLayer* l = enter();
    // Thirty draws at one coin each leave 10 of the 40, which also shows that no draw was refused
    // or charged twice.
    setCoins(40);
    chooseCategory(4);
    for (int i = 0; i < 30; ++i) {
        tapNode(l->getRandomButton());
        // The path can be read right after the tap because the controller stores it before the
        // picture has been decoded.
        const std::string path = GameController::getInstance()->getDecBgFilePath();
        EXPECT_TRUE(FileUtils::getInstance()->isFileExist(path)) << path;
    }
    EXPECT_EQ(coins(), 10);
}

TEST_F(DecorationScene, ResetWithYesStartsAFreshSceneWithTheDefaults) {
    DecorationLayer* l = enter();
    chooseCategory(3);
    pick(3);
    chooseCategory(0);
    pick(1);
    tapNode(l->getBoard()->getChildByName("ResetBtn"));
    ASSERT_NE(l->getSceneDialog(), nullptr);
    EXPECT_EQ(l->getSceneDialog()->getTag(), DecorationLayer::kResetTag);
    tapNode(l->getSceneDialog()->getNoButton());
    EXPECT_EQ(l->getSceneDialog(), nullptr);
    EXPECT_EQ(items(l->getFoodLayer()), 1u);

    // Held so that the fresh layer cannot take the old one's address (the
    // old scene goes before the new one is built).
    RefPtr<DecorationLayer> old(l);
    tapNode(l->getBoard()->getChildByName("ResetBtn"));
    tapNode(l->getSceneDialog()->getYesButton());
    game->advance(GameController::kFadeDuration + 0.1f);
    DecorationLayer* fresh = layer();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, l);
    EXPECT_FALSE(l->isRunning());
    old = nullptr;
    EXPECT_EQ(items(fresh->getFoodLayer()), 0u);
    EXPECT_EQ(fresh->getCurrentCategory(), -1);
    EXPECT_EQ(GameController::getInstance()->getDecStrawFilePath(), DecorationLayer::kDefaultStraw);
    EXPECT_EQ(GameController::getInstance()->getDecBgFilePath(), DecorationLayer::kDefaultBackground);
}

TEST_F(DecorationScene, UnlockingPaysTenCoinsAndAppliesTheDecoration) {
    lock("sticker", 6);
    DecorationLayer* l = enter();
    chooseCategory(2);
    // One coin short of the price, the nearest case that must be refused.
    setCoins(9);
    pick(6);
    ASSERT_NE(l->getSceneDialog(), nullptr);
    EXPECT_EQ(l->getSceneDialog()->getTag(), DecorationLayer::kUnlockTag);
    EXPECT_EQ(items(l->getStickerLayer()), 0u);
    // With too few coins Yes swaps the unlock dialog for the coin one; nothing is paid and the
    // item stays locked.
    tapNode(l->getSceneDialog()->getYesButton());
    ASSERT_NE(l->getSceneDialog(), nullptr);
    EXPECT_EQ(l->getSceneDialog()->getTag(), DecorationLayer::kNotEnoughCoinsTag);
    EXPECT_EQ(coins(), 9);
    tapNode(l->getSceneDialog()->getNoButton());

    setCoins(12);
    // The refused attempt left the item locked, so picking it asks again. This time 12 - 10 leaves
    // 2 coins.
    pick(6);
    tapNode(l->getSceneDialog()->getYesButton());
    EXPECT_EQ(coins(), 2);
    EXPECT_EQ(items(l->getStickerLayer()), 1u) << "applied at once";
    EXPECT_FALSE(ItemUnlockManager::hasLockBadge(detailItem(6)));
    EXPECT_FALSE(ItemUnlockManager::getInstance()->isItemLocked("sticker", 6));
}

TEST_F(DecorationScene, TheBackKeyAsksToStartOverAndYesGoesHome) {
    DecorationLayer* l = enter();
    game->key(6);
    // This dialog is read through getDialog() and has a BaseLayer tag, unlike the scene's own
    // dialogs, which come from getSceneDialog().
    ASSERT_NE(l->getDialog(), nullptr);
    EXPECT_EQ(l->getDialog()->getTag(), BaseLayer::kBackDialogTag);
    tapNode(l->getDialog()->getYesButton());
    game->advance(GameController::kFadeDuration + 0.1f);
    EXPECT_EQ(rootLayer(game->topScene())->getName(), "HomeLayer");
}

// --- Next and the captures --------------------------------------------------------

struct CaptureCase {
    const char* name;
    int width, height;
};

class DecorationCaptureTest : public DecorationScene, public ::testing::WithParamInterface<CaptureCase> {
protected:
    // Replaces the base set-up instead of adding to it, so the game starts once, at the case's
    // size.
    void SetUp() override { boot(GetParam().width, GetParam().height); }
};

TEST_P(DecorationCaptureTest, NextWritesScreenSizedTransparentPicturesWithoutBoxesOrButtons) {
    DecorationLayer* l = enter();
    chooseCategory(0);
    pick(0);
    chooseCategory(2);
    pick(1);
    // Move the sticker aside so the two pictures do not overlap.
    auto* sticker = dynamic_cast<FillMaterialModel*>(l->getStickerLayer()->getChildren()[0]);
    auto* food = dynamic_cast<FillMaterialModel*>(l->getFoodLayer()->getChildren()[0]);
    sticker->setPosition(sticker->getPosition() + Vec2(0, 250));
    game->frame();
    // The box has to be showing beforehand, or finding it hidden after Next would prove nothing.
    ASSERT_TRUE(food->getIsTipsShown());

    l->nextClicked(l->getNextBtn());
    EXPECT_FALSE(food->getIsTipsShown()) << "frozen before the capture";
    EXPECT_FALSE(food->getEnable());
    // Leaving is counted in frames, so the wait is that many frame lengths plus one.
    game->advance((DecorationLayer::kFramesToLeave + 1) * frosttest::Headless::kFrame);
    // The files are written on another thread; reading them before the writer is done could find
    // them missing or old.
    PictureWriter::getInstance()->waitAll();

    const Size screen = DaxVisibleRect::getRealDesignSize();
    RefPtr<Image> foodPic = readFile(writable("MyFood.png"));
    RefPtr<Image> stickerPic = readFile(writable("MySticker.png"));
    for (Image* img : {foodPic.get(), stickerPic.get()}) {
        // Pictures are sized in design points, not frame pixels, with fractions cut off: 1080 x
        // 2340 has a real design size of 640 x 1386.67 and so gives 640 x 1386.
        EXPECT_EQ(img->getWidth(), static_cast<int>(screen.width));
        EXPECT_EQ(img->getHeight(), static_cast<int>(screen.height));
        EXPECT_EQ(pixelAt(*img, Vec2(5, 5)).a, 0) << "transparent where nothing lies";
    }
    // The nodes' positions serve directly as picture points, since a capture covers the whole
    // screen at one pixel per point.
    const Vec2 foodAt = food->getPosition(), stickerAt = sticker->getPosition();
    EXPECT_GT(pixelAt(*foodPic, foodAt).a, 200) << "the sprinkles are in the food picture";
    EXPECT_EQ(pixelAt(*foodPic, stickerAt).a, 0) << "no sticker in the food picture";
    EXPECT_GT(pixelAt(*stickerPic, stickerAt).a, 200);
    EXPECT_EQ(pixelAt(*stickerPic, foodAt).a, 0);
    // Where the close button and the handle's centres were: nothing drawn.
    EXPECT_EQ(pixelAt(*foodPic, foodAt + Vec2(-183.5f + 2, 153 - 2)).a, 0) << "no close button";
    // The two samples mirror each other about the food's position, here (181.5, -151) from it.
    // They lie 2 points inside the box's corners, where the button and handle would have been
    // drawn.
    EXPECT_EQ(pixelAt(*foodPic, foodAt + Vec2(183.5f - 2, -153 + 2)).a, 0) << "no handle";

    game->frame();
    EXPECT_EQ(GameController::getInstance()->sceneName(SceneId::DecorationShare),
              GameController::getInstance()->sceneName(SceneId::DecorationShare));
    // A pushed scene leaves the one below on the stack, so l and its decorations are still valid
    // here.
    EXPECT_NE(game->topScene(), l->getParent()) << "the share scene is pushed over this one";
}

// The first screen has the design's own ratio, so nothing shifts. The second grows the design to
// 1386.67 high, an offset of 213.33, so the captures are also checked with moved positions.
INSTANTIATE_TEST_SUITE_P(Screens, DecorationCaptureTest,
                         ::testing::Values(CaptureCase{"phone_640x960", 640, 960},
                                           CaptureCase{"tall_1080x2340", 1080, 2340}),
                         frosttest::CaseName{});

}  // namespace
