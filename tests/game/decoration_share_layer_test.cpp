// The share-and-eat scene on the content pack, reached through the
// decoration scene's Next as a child would: drinking through the straw in
// several touches, sliding off, the drunk state, biting with its sound and
// crumbs, the eaten share, drink again, home and the back key with yes and
// no, previous, the e-mail picture and the favourite notice.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "2d/RenderTexture.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "2d/Transition.h"
#include "Items/Scribble/MyScribbleTouchNode.h"
#include "base/Director.h"
#include "base/WorkCounters.h"
#include "frame/AppDelegate.h"
#include "frame/DaxVisibleRect.h"
#include "frame/FavoriteManager.h"
#include "frame/FileUtility.h"
#include "frame/GameController.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "platform/PictureWriter.h"
#include "renderer/Texture2D.h"
#include "scenes/DecorationLayer.h"
#include "scenes/DecorationShareLayer.h"
#include "support/CaseName.h"
#include "support/DecorationEntry.h"
#include "support/GameHarness.h"
#include "support/StandInHost.h"
#include "ui/ControlButton.h"
#include "widgets/FillMaterialModel.h"
#include "widgets/ShadeSprite.h"

using namespace engine;
using frosttest::GameHarness;
using frosttest::rootLayer;

namespace {

class ShareScene : public ::testing::Test {
protected:
    std::unique_ptr<GameHarness> game = std::make_unique<GameHarness>(GameHarness::undrawn());
    // Made in SetUp and not here, as it needs the game's folder, which exists only once the game
    // does.
    std::unique_ptr<frosttest::StandInHost> host;
    // Borrowed, like sprinkles below: the scene stack keeps these alive, so they must not be used
    // after a test has gone home.
    DecorationLayer* decoration = nullptr;
    FillMaterialModel* sprinkles = nullptr;

    void SetUp() override {
        game->frame();
        host = std::make_unique<frosttest::StandInHost>(game->dir().file(""));
        decoration = frosttest::enterDecoration(*game);
        ASSERT_NE(decoration, nullptr);
        decoration->categoryClicked(0, nullptr, 0);
        decoration->categoryDetailClicked(0, nullptr, 3);
        sprinkles = dynamic_cast<FillMaterialModel*>(decoration->getFoodLayer()->getChildren().at(0));
        pressNext();
        ASSERT_NE(share(), nullptr);
        game->clearAudioCalls();
    }
    void TearDown() override {
        PictureWriter::getInstance()->holdForTesting(false);
        game.reset();
        host.reset();
    }

    // Null when the scene on top has another kind of root, so it also serves to ask whether the
    // share scene is showing.
    DecorationShareLayer* share() const { return dynamic_cast<DecorationShareLayer*>(rootLayer(game->topScene())); }
    // Next spreads its work over a few frames; the share scene runs after them.
    void pressNext() {
        decoration->nextClicked(decoration->getNextBtn());
        game->advance((DecorationLayer::kFramesToLeave + 1) * frosttest::Headless::kFrame);
    }
    // A favourite saved in the background: the thumbnail read back a frame
    // later, the picture a frame after that, the notice once both are written.
    void finishFavourite() {
        // The frame lets the game queue its next piece of work and waitAll then blocks until the
        // writer is through, so the result does not depend on the speed of the disk. The frame
        // after the loop passes on whatever the last wait completed.
        for (int i = 0; i < 5; ++i) {
            game->frame();
            PictureWriter::getInstance()->waitAll();
        }
        game->frame();
    }
    Vec2 mouth() const {
        Sprite* straw = share()->getStrawSprite();
        // The point is in the straw's own coordinates, so the touch follows the straw wherever the
        // scene has placed it.
        return straw->convertToWorldSpace(Vec2(76, 565));
    }
    void tapNode(Node* node) {
        // A failed ASSERT in a helper returns from the helper only; the test that called it goes
        // on.
        ASSERT_NE(node, nullptr);
        const Size s = node->getContentSize();
        game->headless().tap(node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)));
    }
    void drink(float seconds) {
        game->headless().press(mouth());
        game->advance(seconds);
        game->headless().release(mouth());
    }
    // Counts the recorded calls with this name. arg need only be a part of the recorded argument,
    // and an empty arg accepts every argument.
    int calls(const std::string& call, const std::string& arg = "") const {
        int n = 0;
        for (const auto& c : game->audioCalls())
            if (c.call == call && (arg.empty() || c.arg.find(arg) != std::string::npos)) ++n;
        return n;
    }
    // Drinking moves the shade's source sprite down, so its y stands for the juice level: the
    // lower, the less is left.
    float level() const { return share()->getJuiceShade()->getSrcSprite()->getPositionY(); }
};

TEST_F(ShareScene, TheDrinkIsRebuiltWithTheToppingsOnTheEatingCanvas) {
    DecorationShareLayer* l = share();
    EXPECT_FALSE(l->getDrinkAgainButton()->isVisible());
    EXPECT_TRUE(l->getHomeBtn()->isVisible());
    EXPECT_TRUE(l->getEmailBtn()->isVisible());
    EXPECT_TRUE(l->getFavoriteBtn()->isVisible());
    EXPECT_TRUE(l->getPreviousBtn()->isVisible());
    EXPECT_FALSE(l->getNextBtn()->isVisible());
    // Counts the pixels that can be eaten. A canvas that was built but got no topping picture
    // would show up here as 0.
    EXPECT_GT(l->getEatCanvas()->getTargetPixelCount(), 1000) << "the sprinkles are there to eat";
    EXPECT_EQ(l->getEatCanvas()->getLocalZOrder(), 5);
    EXPECT_EQ(l->getJuiceShade()->getLocalZOrder(), 3);
    EXPECT_FLOAT_EQ(l->getJuiceShade()->getScale(), 1.24f);
    // The canvas holds the whole food picture: nothing eaten yet.
    game->advance(2.6f);
    // The share is not logged at once on entry, hence the 2.6 seconds run before looking.
    EXPECT_TRUE(game->log().contains("Percent:0.000000"));
}

TEST_F(ShareScene, DrinkingAddsUpOverTouchesToFivePointEightSeconds) {
    DecorationShareLayer* l = share();
    const float full = level();
    game->headless().press(mouth());
    EXPECT_TRUE(l->getIsDrinking());
    EXPECT_EQ(calls("playEffect", "sound/drink.mp3"), 1);
    EXPECT_NE(l->getDrinkSoundId(), 0u);
    game->advance(2);
    game->headless().release(mouth());
    EXPECT_FALSE(l->getIsDrinking());
    // Id 0 means that no drinking sound is running; the id has to be cleared along with the stop,
    // or a later stop would aim at an old sound.
    EXPECT_EQ(l->getDrinkSoundId(), 0u);
    EXPECT_EQ(calls("stopEffect"), 1);
    const float afterFirst = level();
    // Two seconds at 75 points make 150. The tolerance of 4 points is about 0.05 seconds of
    // drinking, room for the steps of single frames.
    EXPECT_NEAR(full - afterFirst, 2 * 75 * 1.0f, 4) << "75 points a second";
    game->advance(1);
    EXPECT_FLOAT_EQ(level(), afterFirst) << "stays where it stopped";

    drink(1.5f);
    drink(2.0f);
    EXPECT_FALSE(l->getIsDrunk()) << "5.5 s so far";
    EXPECT_FALSE(l->getDrinkAgainButton()->isVisible());
    drink(0.4f);
    EXPECT_TRUE(l->getIsDrunk());
    EXPECT_TRUE(l->getDrinkAgainButton()->isVisible());
    EXPECT_TRUE(game->log().contains("Drank Done"));

    // Drunk is final: the mouth plays nothing, a bite still bites.
    const int drinks = calls("playEffect", "sound/drink.mp3");
    // A full press on the mouth, compared with the count taken just before, since the earlier
    // touches have already played the sound.
    drink(0.5f);
    EXPECT_EQ(calls("playEffect", "sound/drink.mp3"), drinks);
    game->headless().tap(Vec2(150, 300));
    EXPECT_EQ(calls("playEffect", "sound/eat.mp3"), 1);
}

TEST_F(ShareScene, SlidingOffTheMouthStopsAndSlidingBackDoesNotRestart) {
    DecorationShareLayer* l = share();
    game->headless().press(mouth());
    game->advance(0.5f);
    // The finger is still down here. Leaving the mouth has to end the drinking, the falling level
    // and the sound without waiting for the release.
    game->headless().move(mouth() + Vec2(-150, 0));
    EXPECT_FALSE(l->getIsDrinking());
    EXPECT_FALSE(l->getJuiceShade()->getIsRunning());
    EXPECT_EQ(calls("stopEffect"), 1);
    const float stopped = level();
    // Same touch, back on the mouth: only a new press may start drinking, so a second of holding
    // must leave the level alone.
    game->headless().move(mouth());
    game->advance(1);
    EXPECT_FALSE(l->getIsDrinking());
    EXPECT_FLOAT_EQ(level(), stopped);
    game->headless().release(mouth());
    EXPECT_EQ(calls("playEffect", "sound/drink.mp3"), 1);
}

TEST_F(ShareScene, RubbingBitesWithSoundAndCrumbsAndTheShareGrows) {
    DecorationShareLayer* l = share();
    const Vec2 at = sprinkles->getPosition();
    game->headless().press(at);
    EXPECT_EQ(calls("playEffect", "sound/eat.mp3"), 1);
    Node* crumbs = l->getChildByName("Crumbs");
    ASSERT_NE(crumbs, nullptr);
    EXPECT_EQ(crumbs->getLocalZOrder(), DecorationShareLayer::kCrumbsZOrder);
    // A zigzag across the item: x runs from -90 to +100 around it in steps of 10, while y is +20
    // for odd i and -20 for even i. This rubs a band and not just a line.
    for (int i = 1; i <= 20; ++i) game->headless().move(at + Vec2(-100 + 10 * i, (i % 2) * 40 - 20));
    game->headless().release(at);
    EXPECT_FALSE(l->getIsDrinking());
    game->advance(2.6f);
    // The share is a fraction from 0 to 1. The bounds ask for a visible bite that still leaves
    // some of the toppings, without fixing the exact brush area.
    EXPECT_GT(l->getLastShare(), 0.05f);
    EXPECT_LT(l->getLastShare(), 1.0f);
    game->advance(3);
    EXPECT_EQ(l->getChildByName("Crumbs"), nullptr) << "the crumbs go when done";
}

TEST_F(ShareScene, DrinkAgainBuildsAFreshFullDrinkOverTheDecoration) {
    // Six seconds in a single touch pass the 5.8 needed, so the button appears without several
    // touches.
    drink(6);
    // After the tap this pointer is only compared, never followed, because the scene it belongs to
    // is being replaced.
    DecorationShareLayer* old = share();
    ASSERT_TRUE(old->getDrinkAgainButton()->isVisible());
    tapNode(old->getDrinkAgainButton());
    game->frame();
    DecorationShareLayer* fresh = share();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_FALSE(fresh->getIsDrunk());
    EXPECT_FALSE(fresh->getJuiceShade()->getIsEnded());
    // Two scenes mean that the new share scene took the place of the old one. Pushing it on top
    // would give three, and Previous would then lead back to the finished drink.
    EXPECT_EQ(Director::getInstance()->getSceneStack().size(), 2u) << "still over the decoration scene";
}

struct LeaveCase {
    const char* name;
    bool backKey;  // else the home button
    bool yes;
};

// Takes the share scene from ShareScene and the case from gtest, so all four ways of leaving run
// from the same start.
class ShareLeaveTest : public ShareScene, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(ShareLeaveTest, StartOverAsksAndYesGoesHome) {
    const LeaveCase& c = GetParam();
    DecorationShareLayer* l = share();
    if (c.backKey) game->key(6);
    else tapNode(l->getHomeBtn());
    ASSERT_NE(l->getDialog(), nullptr);
    // The tag tells which way the question was asked. Both dialogs must lead to the same result,
    // though they are answered under different tags.
    EXPECT_EQ(l->getDialog()->getTag(), c.backKey ? BaseLayer::kBackDialogTag : DecorationShareLayer::kHomeTag);
    tapNode(c.yes ? l->getDialog()->getYesButton() : l->getDialog()->getNoButton());
    EXPECT_EQ(l->getDialog(), nullptr);
    // Yes leaves through a fade, so the new root is looked up after it. No waits just as long,
    // which would reveal a scene change that should not happen.
    game->advance(GameController::kFadeDuration + 0.1f);
    Node* root = rootLayer(game->topScene());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), c.yes ? "HomeLayer" : "DecorationShareLayer");
    if (c.yes) {
        // One scene left means that the decoration scene has gone too, not just the share scene on
        // top of it.
        EXPECT_EQ(Director::getInstance()->getSceneStack().size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, ShareLeaveTest,
                         ::testing::Values(LeaveCase{"home_yes", false, true}, LeaveCase{"home_no", false, false},
                                           LeaveCase{"back_key_yes", true, true},
                                           LeaveCase{"back_key_no", true, false}),
                         frosttest::CaseName{});

TEST_F(ShareScene, PreviousReturnsToDecoratingWithTheItemsTouchableAgain) {
    // Next has switched the items off; if Previous did not switch them on again, the child could
    // no longer move them.
    EXPECT_FALSE(sprinkles->getEnable());
    tapNode(share()->getPreviousBtn());
    EXPECT_EQ(calls("playEffect", "sound/previous.mp3"), 1);
    EXPECT_TRUE(sprinkles->getEnable());
    game->frame();
    // The very same layer as before, not a rebuilt one, so the drink keeps its decoration.
    EXPECT_EQ(rootLayer(game->topScene()), decoration);
    // A second Next overwrites the pictures with the item where it now is.
    sprinkles->setPosition(sprinkles->getPosition() + Vec2(0, -100));
    pressNext();
    ASSERT_NE(share(), nullptr);
    EXPECT_GT(share()->getEatCanvas()->getTargetPixelCount(), 1000);
}

TEST_F(ShareScene, EmailWritesThePictureThenAsksTheHost) {
    tapNode(share()->getEmailBtn());
    const std::string path = DecorationShareLayer::emailPicturePath();
    RefPtr<Image> picture(new Image());
    picture->release();
    // The picture has to be readable straight after the tap, before another frame has run.
    ASSERT_TRUE(picture->initWithImageFile(path));
    const Size real = DaxVisibleRect::getRealDesignSize();
    // The design size can have a fraction, which the cast cuts off: a height of 1137.8 would give
    // 1137 pixels.
    EXPECT_EQ(picture->getWidth(), static_cast<int>(real.width));
    EXPECT_EQ(picture->getHeight(), static_cast<int>(real.height));
    EXPECT_TRUE(host->mails.empty()) << "asked a frame later";
    game->advance(0.2f);
    ASSERT_EQ(host->mails.size(), 1u);
    EXPECT_EQ(host->mails[0].subject, "Check out my Slushy");
    EXPECT_EQ(host->mails[0].filePath, path);
    EXPECT_EQ(host->mails[0].body.back(), '\n');
    // The host gets only a path, so the file behind it must be complete by the time it is asked.
    EXPECT_FALSE(PictureWriter::getInstance()->isPending(path)) << "written before the host was asked";
    RefPtr<Image> file(new Image());
    file->release();
    EXPECT_TRUE(file->initWithImageFile(path)) << "a whole PNG on disk";
}

TEST_F(ShareScene, FavouriteSavesAPictureAndShowsTheNoticeEachTime) {
    // The second round shows that closing the notice leaves the scene ready to save and to show it
    // again.
    for (int round = 1; round <= 2; ++round) {
        tapNode(share()->getFavoriteBtn());
        EXPECT_EQ(share()->getFavoriteDialog(), nullptr) << "the notice waits for the files";
        finishFavourite();
        ASSERT_NE(share()->getFavoriteDialog(), nullptr) << round;
        EXPECT_EQ(share()->getFavoriteDialog()->getTag(), DecorationShareLayer::kFavoriteTag);
        tapNode(share()->getFavoriteDialog()->getOkButton());
        EXPECT_EQ(share()->getFavoriteDialog(), nullptr);
        game->advance(0.01f);
    }
    std::vector<std::string> pictures, thumbnails;
    FavoriteManager::getInstance()->obtainFavoritePaths(pictures, thumbnails, DecorationShareLayer::kFavoriteDir);
    EXPECT_EQ(pictures.size(), 2u) << "a second save is a second picture";
}

// The first favourite draws into a target made ahead on a quiet frame, so
// its tap makes no texture; one right after it makes its own. The drink is
// the same, and so are the two pictures, byte for byte.
TEST_F(ShareScene, AFavouriteTargetMadeAheadSavesThePictureATapMadeOneWould) {
    game->advance((DecorationShareLayer::kQuietFramesBeforeTarget + 2) * frosttest::Headless::kFrame);
    ASSERT_TRUE(share()->hasFavoriteTargetReady());
    WorkCounters taps[2];
    for (WorkCounters& tap : taps) {
        const WorkCounters before = workCounters();
        tapNode(share()->getFavoriteBtn());
        tap = workCounters() - before;
        EXPECT_FALSE(share()->hasFavoriteTargetReady());
        finishFavourite();
        ASSERT_NE(share()->getFavoriteDialog(), nullptr);
        tapNode(share()->getFavoriteDialog()->getOkButton());
    }
    EXPECT_EQ(taps[0].blankTextures, 0u) << "the target was ready";
    EXPECT_EQ(taps[1].blankTextures, 1u) << "too soon for the next one: the tap makes it";
    std::vector<std::string> pictures, thumbnails;
    FavoriteManager::getInstance()->obtainFavoritePaths(pictures, thumbnails, DecorationShareLayer::kFavoriteDir);
    ASSERT_EQ(pictures.size(), 2u);
    for (const auto* files : {&pictures, &thumbnails}) {
        const std::string first = FileUtils::getInstance()->getStringFromFile(files->at(0));
        EXPECT_FALSE(first.empty());
        EXPECT_TRUE(first == FileUtils::getInstance()->getStringFromFile(files->at(1))) << files->at(0);
    }
    // Quiet again: the next target follows.
    game->advance((DecorationShareLayer::kQuietFramesBeforeTarget + 2) * frosttest::Headless::kFrame);
    EXPECT_TRUE(share()->hasFavoriteTargetReady());
}

// The favourite's frame-sized target holds a depth / stencil buffer only for
// the drink's draw (not while it waits, made ahead, nor once the drink is
// in), and the target itself goes on the frame its picture is read back:
// never alongside the writer's encoding of that picture.
TEST_F(ShareScene, TheFavouriteTargetIsLetGoAsSoonAsItsPictureIsReadBack) {
    const size_t depthBefore = RenderTexture::liveDepthStencilBytes();
    game->advance((DecorationShareLayer::kQuietFramesBeforeTarget + 2) * frosttest::Headless::kFrame);
    ASSERT_TRUE(share()->hasFavoriteTargetReady());
    EXPECT_EQ(RenderTexture::liveDepthStencilBytes(), depthBefore) << "made ahead without one";
    const Size real = DaxVisibleRect::getRealDesignSize();
    const size_t frameBytes = size_t(real.width) * size_t(real.height) * 4;
    const size_t thumbnailBytes = frameBytes / 9;  // scaled by 0.3 each way, rounded up
    PictureWriter* writer = PictureWriter::getInstance();
    // The decoration's Next left its own pictures with the writer; on a busy
    // machine they may not be written yet and would count as held.
    writer->waitAll();
    const size_t heldBefore = writer->heldBytes();
    writer->holdForTesting(true);  // what it is handed stays with it
    tapNode(share()->getFavoriteBtn());
    EXPECT_EQ(RenderTexture::liveDepthStencilBytes(), depthBefore) << "the tap's went after the draw";
    const size_t texturesAfterTap = Texture2D::liveTextureBytes();
    for (int i = 0; i < 4 && writer->heldBytes() < heldBefore + frameBytes; ++i) game->frame();
    ASSERT_GE(writer->heldBytes(), heldBefore + frameBytes) << "the picture was read back";
    EXPECT_LE(Texture2D::liveTextureBytes() + frameBytes, texturesAfterTap + thumbnailBytes)
        << "the target went in the same frame";
    writer->holdForTesting(false);
    finishFavourite();
    EXPECT_NE(share()->getFavoriteDialog(), nullptr) << "saved all the same";
}

TEST_F(ShareScene, AFavouriteThatCannotBeWrittenSaysSoAndShowsNoNotice) {
    // A time of 1000 seconds gives the name 1000000, the time in milliseconds, so the test knows
    // the file name in advance.
    AppDelegate::setTimeSource([] { return AppDelegate::WallTime{1000, 0}; });  // names the drink 1000000
    const std::string pictures = FavoriteManager::pictureDirectory(DecorationShareLayer::kFavoriteDir);
    // A folder under the temporary name cannot be opened as a file, so the write fails. The ASSERT
    // also proves that nothing stood there before, as create_directories returns true only when it
    // made something.
    ASSERT_TRUE(std::filesystem::create_directories(pictures + "/1000000.png.tmp"));  // where the write must go
    tapNode(share()->getFavoriteBtn());
    // Runs as long as a successful save needs, so a missing notice below is not just a notice
    // still to come.
    finishFavourite();
    // The time source is static and would carry over into later tests.
    AppDelegate::setTimeSource(nullptr);
    EXPECT_EQ(share()->getFavoriteDialog(), nullptr);
    EXPECT_TRUE(game->log().contains("Save Picture Failed!!!"));
    EXPECT_FALSE(std::filesystem::exists(pictures + "/1000000.png"));
}

TEST_F(ShareScene, LeavingBeforeAFavouriteIsWrittenStillKeepsIt) {
    // With the writer held, the picture cannot be finished before the scene is left, whatever the
    // speed of the disk.
    PictureWriter::getInstance()->holdForTesting(true);
    tapNode(share()->getFavoriteBtn());
    tapNode(share()->getPreviousBtn());
    game->advance(0.5f);
    ASSERT_EQ(rootLayer(game->topScene()), decoration) << "the share scene is gone";
    PictureWriter::getInstance()->holdForTesting(false);
    finishFavourite();  // the late notice finds no share scene: nothing happens
    std::vector<std::string> pictures, thumbnails;
    FavoriteManager::getInstance()->obtainFavoritePaths(pictures, thumbnails, DecorationShareLayer::kFavoriteDir);
    EXPECT_EQ(pictures.size(), 1u);
    // The thumbnail has to arrive as well: saving goes on to its end without the scene that began
    // it.
    EXPECT_EQ(thumbnails.size(), 1u);
}

}  // namespace

namespace {

// Straight into the share scene, as after a Next whose files were lost or empty.
class ShareSceneInputs : public ::testing::Test {
protected:
    std::unique_ptr<GameHarness> game = std::make_unique<GameHarness>([] {
        GameHarness::Options o;
        o.draw = false;
        return o;
    }());

    // Skips the decoration scene, so the share scene finds just the files the test has put there.
    // Run a frame of the game before calling it.
    DecorationShareLayer* enterShare() {
        GameController::getInstance()->enterDecorationShareScene();
        game->frame();
        return dynamic_cast<DecorationShareLayer*>(rootLayer(game->topScene()));
    }
    static void writeBlank(const char* name) {
        // 64 x 64 pixels of 4 bytes, 16384 zeros: a picture that loads but is fully transparent,
        // unlike one that is missing.
        std::vector<uint8_t> px(64 * 64 * 4, 0);
        RefPtr<Image> img(new Image());
        img->release();
        ASSERT_TRUE(img->initWithRawData(px.data(), px.size(), 64, 64));
        ASSERT_TRUE(img->saveToFile(FileUtils::getInstance()->getWritablePath() + name, false));
    }
};

TEST_F(ShareSceneInputs, MissingPicturesLeaveTheirPartOutAndTouchesStaySafe) {
    game->frame();
    GameController::getInstance()->setDecStrawFilePath("deco/no_such_straw.png");
    DecorationShareLayer* l = enterShare();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getJuiceShade(), nullptr) << "no MyJuice.png: nothing to drink";
    EXPECT_TRUE(game->log().contains("MySticker.png"));
    EXPECT_EQ(l->getStrawSprite()->getContentSize(), Size(120, 660)) << "the default straw stands in";
    // A held press and then a tap at fixed points of the screen: drinking and biting must both
    // cope with the absent pictures.
    game->headless().press(Vec2(356, 716));
    game->advance(1);
    game->headless().release(Vec2(356, 716));
    game->headless().tap(Vec2(300, 400));
    game->advance(3);
    EXPECT_FALSE(l->getIsDrunk());
    EXPECT_FLOAT_EQ(l->getLastShare(), 0);
}

TEST_F(ShareSceneInputs, ADrinkWithoutToppingsHasNothingEatenAndNoAskToEatAgain) {
    game->frame();
    writeBlank("MyFood.png");
    writeBlank("MySticker.png");
    DecorationShareLayer* l = enterShare();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getEatCanvas()->getTargetPixelCount(), 0);
    for (int i = 0; i < 4; ++i) game->headless().tap(Vec2(200 + 40.f * i, 400));
    game->advance(2.6f);
    // With 0 pixels to eat there is no proper ratio of eaten to whole; the share must still come
    // out as 0.
    EXPECT_TRUE(game->log().contains("Percent:0.000000"));
    EXPECT_FALSE(game->log().contains("eat again???"));
}

}  // namespace
