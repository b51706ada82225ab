// The home scene on the content pack: its buttons where a player taps them,
// the news pop-up on the first home of a process only, the sound switch and
// its picture across restarts, the exit dialog, and the host calls going
// through the host-services facade (or failing quietly without a host).
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <memory>
#include <string>

#include "2d/Scene.h"
#include "2d/Transition.h"
#include "audio/SimpleAudioEngine.h"
#include "base/Director.h"
#include "event/KeyCode.h"
#include "frame/GameController.h"
#include "frame/SoundPlayer.h"
#include "renderer/Texture2D.h"
#include "scenes/HomeLayer.h"
#include "scenes/LoadingLayer.h"
#include "support/GameHarness.h"
#include "ui/ControlButton.h"
#include "ui/Label.h"
#include "ui/Scale9Sprite.h"
#include "utils/SystemFunctionManager.h"
#include "utils/YpoSystemFunction.h"
#include "widgets/Dialog.h"

using namespace engine;
using frosttest::AudioCall;
using frosttest::GameHarness;
using frosttest::rootLayer;

namespace {

// The manager is handed a plain pointer to this object, which stays owned by the test. It must be
// withdrawn before the object goes away.
struct RecordingHost : SystemFunctionHost {
    int moreGames = 0;
    int newsBlasts = 0;
    void showMoreGame() override { ++moreGames; }
    void doNewsBlast() override { ++newsBlasts; }
};

// The sizes are compared first because the subtraction is unsigned: a 5 character path against a
// 24 character tail would wrap to a huge offset. An empty tail matches any string.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A missing background or texture gives an empty string, which fails the endsWith checks instead
// of crashing the test.
std::string pictureOf(ControlButton* button, Control::State state) {
    Scale9Sprite* bg = button->getBackgroundSpriteForState(state);
    if (!bg || !bg->getTexture()) return "";
    return bg->getTexture()->getPath();
}

// A fresh "process": the news pop-up still to show, a recording host
// installed, the game booted and played through loading onto home.
class HomeScene : public ::testing::Test {
protected:
    void SetUp() override { boot(640, 960); }
    void TearDown() override {
        // The game goes first, while its host is still installed. The host is then withdrawn
        // because the manager outlives this fixture and would keep a pointer to a dead object.
        game.reset();
        SystemFunctionManager::getInstance()->setHost(nullptr);
    }

    void boot(int w, int h) {
        // Ends the old game before the new one is built. The assignment below would otherwise
        // construct the second harness while the first still stood.
        game.reset();
        // The first home of a process clears this flag, so each boot has to set it again. Both it
        // and the host must be ready before the game starts, because the news call is made on the
        // way to home.
        HomeLayer::setNewsBlastPending(true);
        SystemFunctionManager::getInstance()->setHost(&host);
        GameHarness::Options o;
        o.width = w;
        o.height = h;
        game = std::make_unique<GameHarness>(o);
        // The loading scene's show time plus the fade, with 0.1 s to spare so that the fade has
        // ended and home is the running scene.
        game->advance(LoadingLayer::kShowSeconds + GameController::kFadeDuration + 0.1f);
        ASSERT_NE(home(), nullptr);
    }
    // Replaces the running scene by a new home, as any scene's home button does.
    void goHomeAgain() {
        // This builds a new HomeLayer, so buttons and layers fetched before the call belong to the
        // old one. Fetch them again through home().
        GameController::getInstance()->enterHomeScene();
        game->advance(GameController::kFadeDuration + 0.1f);
        ASSERT_NE(home(), nullptr);
    }
    // Looked up afresh on each call. It gives null when the running scene's root layer is of
    // another class, which is how the tests notice that home has been left.
    HomeLayer* home() const { return dynamic_cast<HomeLayer*>(rootLayer(game->runningScene())); }
    void back() { game->key(static_cast<int>(KeyCode::KEY_BACK)); }
    // Null while no dialog is open, so the tests use it to check both the opening and the closing.
    Dialog* exitDialog() const { return dynamic_cast<Dialog*>(game->findByTag(HomeLayer::kExitDialogTag)); }

    // Declared before game, so it is destroyed after it. The harness cannot outlive the host it
    // reports to.
    RecordingHost host;
    std::unique_ptr<GameHarness> game;
};

// Tap points are in the 640 by 960 layout with y growing upward, so the sound button at y 897 is
// near the top. Yes and No lie 90 points either side of the middle, at 320. The wide-screen test
// reuses these numbers and leaves the mapping to tap.
const Vec2 kPlayAt(321.5f, 276);
const Vec2 kMoreAt(124.5f, 273.5f);
const Vec2 kFavoriteAt(514.5f, 273.5f);
const Vec2 kSoundAt(590.5f, 897);
const Vec2 kYesAt(410, 380);
const Vec2 kNoAt(230, 380);

}  // namespace

// --- What is on show ---------------------------------------------------------

TEST_F(HomeScene, HasItsOwnButtonsAndNoBarOrCounter) {
    HomeLayer* layer = home();
    for (const char* name : {"MoreBtn", "PlayBtn", "FavoriteWallBtn", "SoundBtn"}) {
        auto* button = dynamic_cast<ControlButton*>(game->findByName(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isVisible()) << name;
        EXPECT_EQ(button->getLocalZOrder(), 10) << name;
    }
    // None of these names may turn up anywhere in the scene, so a base layer that built its usual
    // buttons here would fail the test.
    for (const char* name : {"HomeBtn", "NextBtn", "PreviousBtn", "EmailBtn", "FavoriteBtn"})
        EXPECT_EQ(game->findByName(name), nullptr) << name;
    EXPECT_EQ(layer->getCoinLabel(), nullptr);
    EXPECT_EQ(layer->getCoinBg(), nullptr);
}

TEST_F(HomeScene, LogoBouncesInPlaceAndPlayPulses) {
    Node* logo = game->findByName("Logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_FLOAT_EQ(logo->getScale(), 0.85f);
    const Vec2 rest = game->adaptedPoint(Vec2(316.5f, 807.5f));
    // Over one 2 s bounce, frame by frame, several times: it rises 10 points
    // and comes back to rest, with no drift from bounce to bounce.
    for (int bounce = 0; bounce < 3; ++bounce) {
        SCOPED_TRACE("bounce " + std::to_string(bounce));
        // The extremes start far outside the real range, so the first frame replaces both.
        float lowest = 1e9f, highest = -1e9f;
        // 120 frames are 2 s, one whole bounce, so the lowest and highest points both fall inside
        // the window whatever the phase at the start.
        for (int i = 0; i < 120; ++i) {
            game->frame();
            lowest = std::min(lowest, logo->getPositionY() - rest.y);
            highest = std::max(highest, logo->getPositionY() - rest.y);
            EXPECT_NEAR(logo->getPositionX(), rest.x, 0.01f);
        }
        // The half point of slack is for sampling: a frame need not land exactly on the top or the
        // bottom of the curve.
        EXPECT_NEAR(lowest, 0.0f, 0.5f);
        EXPECT_NEAR(highest, 10.0f, 0.5f);
        // Skips two whole bounces, so the next window starts at the same phase. A small error per
        // bounce would add up over the three rounds and show against the fixed rest point.
        game->advance(4.0f);
    }

    ControlButton* play = home()->getPlayBtn();
    // Both starting values lie outside the expected range of 0.8 to 1.1, so a button that does not
    // move cannot pass.
    float smallest = 2, largest = 0;
    for (int i = 0; i < 240; ++i) {
        game->frame();
        smallest = std::min(smallest, play->getScale());
        largest = std::max(largest, play->getScale());
    }
    EXPECT_NEAR(smallest, 0.8f, 0.01f);
    EXPECT_NEAR(largest, 1.1f, 0.01f);
}

// --- The news pop-up -------------------------------------------------------------

TEST_F(HomeScene, NewsPopUpOnlyOnTheFirstHomeOfAProcess) {
    // SetUp has already played through to the first home, so the count is 1 before this test does
    // anything.
    EXPECT_EQ(host.newsBlasts, 1);
    // The log holds the method's full signature as text, so renaming the method or changing its
    // parameter type may need a change here too.
    EXPECT_TRUE(game->log().contains("virtual void YpoSystemFunction::showNewsBlast(NewsBlastMode)"));
    EXPECT_FALSE(HomeLayer::isNewsBlastPending());
    // Two more homes are built, and neither may raise the count, because the flag was cleared by
    // the first.
    goHomeAgain();
    goHomeAgain();
    EXPECT_EQ(host.newsBlasts, 1);
}

// --- Buttons ------------------------------------------------------------------------

TEST_F(HomeScene, MoreGamesAsksTheHostAndStaysHome) {
    game->tap(kMoreAt);
    EXPECT_EQ(host.moreGames, 1);
    // Nothing opens on the desktop, so the button itself answers with a shake that settles.
    Node* more = home()->getChildByName("MoreBtn");
    ASSERT_NE(more, nullptr);
    // Tracks the size of the rotation without its sign, so a shake to either side counts.
    float widest = 0;
    for (int f = 0; f < 20; ++f) {
        game->advance(1.0f / 60);
        widest = std::max(widest, std::abs(more->getRotation()));
    }
    EXPECT_GT(widest, 5.0f);
    // Together with the 20 frames above, this makes about 0.63 s. The comparison below is exact,
    // so the shake has to end on a rotation of 0 and not merely close to it.
    game->advance(0.3f);
    EXPECT_EQ(more->getRotation(), 0.0f);
    EXPECT_NE(home(), nullptr);
    EXPECT_FALSE(dynamic_cast<TransitionScene*>(game->runningScene()));
}

TEST_F(HomeScene, PlayFadesToTheCupSelectionWithTheStartSound) {
    // Empties the record, so the start sound found below must come from this tap and not from
    // loading or entering home.
    game->clearAudioCalls();
    game->tap(kPlayAt);
    // The cup scene's own sound follows as it enters.
    const auto& calls = game->audioCalls();
    // Searches the whole list instead of checking the last call, because other sounds may come
    // after it.
    EXPECT_NE(std::find(calls.begin(), calls.end(), AudioCall{"playEffect", "sound/start.mp3"}), calls.end());
    EXPECT_TRUE(game->log().contains("---game start---"));
    EXPECT_TRUE(game->log().contains("Enter Select Cup Scene"));
    auto* fade = dynamic_cast<TransitionFade*>(game->runningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), GameController::kFadeDuration);
    game->advance(GameController::kFadeDuration + 0.1f);
    EXPECT_EQ(home(), nullptr);
    // A depth of 1 shows that home was replaced. The favourites wall, by contrast, is pushed and
    // gives 2.
    EXPECT_EQ(Director::getInstance()->getSceneStack().size(), 1u);
}

TEST_F(HomeScene, FavouritesWallIsPushedOverHome) {
    Scene* homeScene = game->runningScene();
    game->tap(kFavoriteAt);
    game->frame();
    const auto& stack = Director::getInstance()->getSceneStack();
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack.front(), homeScene);
    GameController::getInstance()->returnHomeScene();
    game->frameThroughUncover();
    EXPECT_EQ(game->runningScene(), homeScene);
}

TEST_F(HomeScene, ButtonsAnswerTapsOnAWideScreenToo) {
    // SetUp has already booted once at 640 by 960, and this boot replaces that game. The host's
    // counts carry over, but no More tap has happened yet, so 1 is still the right number below.
    boot(768, 1024);
    game->tap(kMoreAt);
    EXPECT_EQ(host.moreGames, 1);
    // The sound button keeps to the top right corner of the real screen.
    game->tap(kSoundAt, BorderRight, BorderTop);
    EXPECT_TRUE(SoundPlayer::isMusicOff());
    game->tap(kPlayAt);
    EXPECT_TRUE(game->log().contains("Enter Select Cup Scene"));
}

// --- The sound switch -----------------------------------------------------------------

TEST_F(HomeScene, SoundToggleTwiceRestoresPictureAndStateAcrossRestarts) {
    // The steps rely on the sound being on at the start, which is checked just before the loop.
    // The first tap turns it off and the second turns it on again.
    struct Step {
        bool off;
        const char* picture;
        const char* line;
    } steps[] = {
        {true, "ui/home/btn_sound_off.png", "-----Sound OFF-----"},
        {false, "ui/home/btn_sound_on.png", "-----Sound ON-----"},
    };
    ControlButton* sound = home()->getSoundBtn();
    EXPECT_TRUE(endsWith(pictureOf(sound, Control::State::NORMAL), "ui/home/btn_sound_on.png"));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.picture);
        game->tap(kSoundAt, BorderRight, BorderTop);
        EXPECT_TRUE(game->log().contains(s.line));
        EXPECT_EQ(SoundPlayer::isMusicOff(), s.off);
        // The switch works by volume: 0 for both music and effects when off, and full volume for
        // both when on.
        const float volume = s.off ? 0.0f : 1.0f;
        EXPECT_EQ(SimpleAudioEngine::getInstance()->getBackgroundMusicVolume(), volume);
        EXPECT_EQ(SimpleAudioEngine::getInstance()->getEffectsVolume(), volume);
        // Fetched again because the last pass ended by building a new home, and the old button
        // went with the old layer.
        sound = home()->getSoundBtn();
        EXPECT_TRUE(endsWith(pictureOf(sound, Control::State::NORMAL), s.picture));
        EXPECT_TRUE(endsWith(pictureOf(sound, Control::State::HIGH_LIGHTED), s.picture));
        EXPECT_EQ(sound->getBackgroundSpriteForState(Control::State::NORMAL)->getColor(), Color3B::WHITE);
        // The pressed state uses the same picture, darkened to 166 of 255, about 65 percent. A
        // toggle must therefore put both the new picture and this tint on the pressed state.
        EXPECT_EQ(sound->getBackgroundSpriteForState(Control::State::HIGH_LIGHTED)->getColor(), Color3B(166, 166, 166));

        // A restart reads the switch back and home opens with its picture.
        game->restartStore();
        EXPECT_EQ(SoundPlayer::isMusicOff(), s.off);
        goHomeAgain();
        EXPECT_TRUE(endsWith(pictureOf(home()->getSoundBtn(), Control::State::NORMAL), s.picture));
    }
}

// --- The back key and the exit dialog --------------------------------------------------

TEST_F(HomeScene, BackAsksOnceAndNoLeavesHomeAsItWas) {
    Scene* homeScene = game->runningScene();
    // The number of children before the dialog is the baseline: one more while it is open, and the
    // same again after No.
    const size_t children = home()->getChildren().size();
    back();
    Dialog* dialog = exitDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParent(), home());
    EXPECT_EQ(dialog->getLocalZOrder(), BaseLayer::kBackDialogZOrder);
    // The layer keeps its own pointer to the dialog besides the child entry. It has to be null
    // again once the dialog closes, or it would point to a removed node.
    EXPECT_EQ(home()->getDialog(), dialog);
    ASSERT_NE(dialog->getTextLabel(), nullptr);
    EXPECT_EQ(dialog->getTextLabel()->getString(), "Are you sure you want to exit this game?");
    ASSERT_NE(dialog->getYesButton(), nullptr);
    EXPECT_TRUE(dialog->getYesButton()->isVisible());

    back();  // a second back while it is open does nothing
    EXPECT_EQ(home()->getChildren().size(), children + 1);
    EXPECT_EQ(exitDialog(), dialog);

    // The dialog takes the touches: play beneath it does not start.
    game->tap(kPlayAt);
    // Play has not been tapped before in this test, so the missing line shows that the dialog
    // swallowed this tap.
    EXPECT_FALSE(game->log().contains("---game start---"));

    game->tap(kNoAt);
    EXPECT_EQ(exitDialog(), nullptr);
    EXPECT_EQ(home()->getDialog(), nullptr);
    EXPECT_EQ(home()->getChildren().size(), children);
    EXPECT_FALSE(Director::getInstance()->isEnded());
    // Longer than a scene fade, so a scene change set off late by one of these taps would be seen
    // by the next check.
    game->advance(0.5f);
    EXPECT_EQ(game->runningScene(), homeScene);

    // Asked again after No, and the buttons work again.
    back();
    EXPECT_NE(exitDialog(), nullptr);
    game->tap(kNoAt);
    // The More button answers, so the closed dialog no longer takes the touches.
    game->tap(kMoreAt);
    EXPECT_EQ(host.moreGames, 1);
}

TEST_F(HomeScene, BackThenYesEndsTheGame) {
    back();
    ASSERT_NE(exitDialog(), nullptr);
    game->tap(kYesAt);
    EXPECT_TRUE(Director::getInstance()->isEnded());
}

TEST_F(HomeScene, OtherKeysDoNothing) {
    // Backspace is a different key from back, and must not open the exit dialog.
    for (KeyCode key : {KeyCode::KEY_BACKSPACE, KeyCode::KEY_NONE}) game->key(static_cast<int>(key));
    EXPECT_EQ(exitDialog(), nullptr);
    EXPECT_FALSE(Director::getInstance()->isEnded());
}

// --- The host-services facade -------------------------------------------------------------

TEST(HostServicesFacade, WithoutAHostEveryCallLogsAndDoesNothing) {
    frosttest::LogCapture log;
    // Starts from a manager with no host, whatever an earlier test may have installed.
    SystemFunctionManager::destroy();
    // A temporary facade object is enough for each call, because the host is kept by the manager
    // and not by the facade.
    YpoSystemFunction().showMoreGame();
    YpoSystemFunction().showNewsBlast(NewsBlastModeDefault);
    EXPECT_TRUE(log.contains("SystemFunctionManager::showMoreGame() failed!"));
    EXPECT_TRUE(log.contains("SystemFunctionManager::doNewsBlast() failed!"));
    // The facade writes its own line even without a host, next to the manager's failure line.
    EXPECT_TRUE(log.contains("virtual void YpoSystemFunction::showNewsBlast(NewsBlastMode)"));
}

TEST(HostServicesFacade, ForwardsToTheInstalledHostUntilItIsWithdrawn) {
    frosttest::LogCapture log;
    RecordingHost host;
    SystemFunctionManager::getInstance()->setHost(&host);
    YpoSystemFunction().showMoreGame();
    YpoSystemFunction().showNewsBlast(NewsBlastModeDefault);
    EXPECT_EQ(host.moreGames, 1);
    EXPECT_EQ(host.newsBlasts, 1);
    // Covers both calls above, since the capture has been open from the start of the test.
    EXPECT_FALSE(log.contains("failed!"));

    // A destroyed manager comes back without the host.
    SystemFunctionManager::destroy();
    YpoSystemFunction().showMoreGame();
    // The old host's count stays at 1, so the new manager has lost the pointer. That also matters
    // because the host is a local object that ends with this test.
    EXPECT_EQ(host.moreGames, 1);
    EXPECT_TRUE(log.contains("SystemFunctionManager::showMoreGame() failed!"));
}

TEST(HomeSceneWithoutHost, NewsAndMoreGamesFailQuietly) {
    // This test does without the HomeScene fixture, whose boot installs a host, and goes through
    // the same loading and fade times on its own.
    SystemFunctionManager::getInstance()->setHost(nullptr);
    HomeLayer::setNewsBlastPending(true);
    GameHarness game;
    game.advance(LoadingLayer::kShowSeconds + GameController::kFadeDuration + 0.1f);
    ASSERT_NE(dynamic_cast<HomeLayer*>(rootLayer(game.runningScene())), nullptr);
    EXPECT_TRUE(game.log().contains("SystemFunctionManager::doNewsBlast() failed!"));
    game.tap(kMoreAt);
    EXPECT_TRUE(game.log().contains("SystemFunctionManager::showMoreGame() failed!"));
    // A failed host call must leave the player on home, with no scene change and no crash.
    EXPECT_NE(dynamic_cast<HomeLayer*>(rootLayer(game.runningScene())), nullptr);
}
