// Start-up order, the seed of the random generator, and what background and
// foreground do to the loop and the sound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "2d/Scene.h"
#include "audio/SimpleAudioEngine.h"
#include "base/Director.h"
#include "frame/AppDelegate.h"
#include "frame/DataContainer.h"
#include "frame/GameController.h"
#include "frame/SoundPlayer.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"
#include "wav_fixture.h"

using namespace engine;
using frosttest::AudioCall;
using frosttest::GameHarness;

namespace {

// Launches the app delegate inside a test harness and checks what start-up leaves behind, how the
// clock becomes a random seed, and which audio calls a trip to the background makes. The options
// switch off the harness's own launch, so a test can first install its hooks, files or scene
// factories and then call launch itself. Those hooks are static on AppDelegate or held by the
// shared GameController, so they outlast the statement that sets them. The lifecycle tests clear
// the recorded audio calls just before the event they measure.
GameHarness::Options fixtureGame(int w = 720, int h = 1280) {
    GameHarness::Options o;
    o.width = w;
    o.height = h;
    o.assetRoot = GameHarness::fixtureRoot();
    o.launch = false;
    return o;
}

// The seed worked out independently: milliseconds in 64 bits, then the low
// 32 bits read as a signed number.
int32_t expectedSeed(long long seconds, long long micros) {
    // The division drops part milliseconds: 999 microseconds add 0 and 1000 add 1.
    long long ms = seconds * 1000 + micros / 1000;
    uint32_t low = static_cast<uint32_t>(ms & 0xffffffffLL);
    // For 2147484 s the low bits are 2147484000, which is at least 2^31, so 2^32 is taken off and
    // the seed is -2147483296.
    return low >= 0x80000000u ? static_cast<int32_t>(static_cast<long long>(low) - 0x100000000LL)
                              : static_cast<int32_t>(low);
}

}  // namespace

TEST(AppDelegateStartup, RunsEachStepInOrderAndReturnsTrue) {
    GameHarness game(fixtureGame());
    Director* director = Director::getInstance();
    // Stats on and 30 frames a second are the opposite of what launch should leave, so the checks
    // after it prove that launch set both.
    director->setDisplayStats(true);
    director->setAnimationInterval(1.0 / 30);

    std::vector<std::string> steps;
    // The three callbacks append to steps and so record their order. They hold references to
    // locals of this test, so they are replaced at its end.
    AppDelegate::setItemUnlockSetup([&] {
        steps.push_back("unlock");
        // The catalogue and the design resolution are ready; no scene yet.
        EXPECT_EQ(DataContainer::getInstance()->getCupsInfo().size(), 3u);
        EXPECT_EQ(DataContainer::getInstance()->getDecorationCount("scenes"), 4);
        // A 720 x 1280 view with a design width of 640 gives a height of 640 * 1280 / 720 =
        // 1137.78.
        EXPECT_NEAR(director->getOpenGLView()->getDesignResolutionSize().height, 1137.78f, 0.01f);
        EXPECT_EQ(director->getTopScene(), nullptr);
    });
    GameController::getInstance()->registerSceneFactory(SceneId::Loading, [&] {
        steps.push_back("loading");
        Scene* s = Scene::create();
        s->setName("loading");
        return s;
    });
    AppDelegate::setTimeSource([&] {
        steps.push_back("clock");
        EXPECT_NE(director->getTopScene(), nullptr);  // seeded after the first scene is set
        return AppDelegate::WallTime{1000, 0};
    });

    EXPECT_TRUE(game.launch());
    // Comparing the whole list also fails if a step runs twice or not at all.
    EXPECT_EQ(steps, (std::vector<std::string>{"unlock", "loading", "clock"}));
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);

    // The first scene runs without a transition.
    ASSERT_NE(director->getTopScene(), nullptr);
    EXPECT_EQ(director->getTopScene()->getName(), "loading");
    // Launch only makes the scene the top one; it is checked as the running scene after a frame.
    game.frame();
    EXPECT_EQ(director->getRunningScene()->getName(), "loading");
    EXPECT_EQ(director->getSceneStack().size(), 1u);
    // Drops the callbacks while steps and director still exist, so no later launch can call into
    // dead locals.
    AppDelegate::setItemUnlockSetup({});
    AppDelegate::setTimeSource({});
    GameController::getInstance()->registerSceneFactory(SceneId::Loading, nullptr);
}

TEST(AppDelegateStartup, RunsInTheViewTheHostHandsOver) {
    GameHarness game(fixtureGame());
    // 360 x 640 has the same 9:16 shape as the usual fixture view, hence the same design height of
    // 1137.78 below.
    GLViewHeadless* hostView = GLViewHeadless::create("Frostcup", 360, 640);
    ASSERT_NE(hostView, nullptr);
    // The harness was not launched, so this second delegate does the only launch in the test.
    AppDelegate app(hostView);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(Director::getInstance()->getOpenGLView(), hostView);
    // The design resolution is set on the view the host made.
    EXPECT_NEAR(hostView->getDesignResolutionSize().height, 1137.78f, 0.01f);
}

TEST(AppDelegateStartup, WithoutAViewItDoesNotStartAndSaysWhy) {
    frosttest::LogCapture log;
    AppDelegate app(nullptr);
    EXPECT_FALSE(app.applicationDidFinishLaunching());
    EXPECT_TRUE(log.contains("no view"));
    EXPECT_EQ(Director::getInstance()->getOpenGLView(), nullptr);
    EXPECT_EQ(Director::getInstance()->getTopScene(), nullptr);
    // No harness is used here, so the test itself drops the director that the getInstance calls
    // above may have made.
    Director::destroyInstance();
}

TEST(AppDelegateStartup, SweepsThePicturesAnInterruptedRunLeftHalfWritten) {
    GameHarness game(fixtureGame());
    const std::string writable = FileUtils::getInstance()->getWritablePath();
    // Both streams are temporaries that close at the end of their statement, so the files are
    // complete on disk before launch looks for them.
    std::ofstream(writable + "/MyFood.png.tmp") << "half a picture";
    std::ofstream(writable + "/MyFood.png") << "a picture";
    ASSERT_TRUE(game.launch());
    EXPECT_FALSE(std::filesystem::exists(writable + "/MyFood.png.tmp"));
    EXPECT_TRUE(std::filesystem::exists(writable + "/MyFood.png"));
    // The count of 1 shows that the finished picture was not taken for a leftover.
    EXPECT_TRUE(game.log().contains("removed 1 unfinished picture file"));
}

TEST(AppDelegateStartup, LoadingSceneComesFirst) {
    GameHarness game(fixtureGame());
    ASSERT_TRUE(game.launch());
    game.frame();
    EXPECT_NE(game.findByName("LoadingLayer"), nullptr);
}

TEST(AppDelegateStartup, LoadingSceneThatCannotBeMadeFallsBackToThePlaceholder) {
    GameHarness game(fixtureGame());
    // The factory is registered but yields no scene, which is the failure the placeholder has to
    // cover.
    GameController::getInstance()->registerSceneFactory(SceneId::Loading, [] { return nullptr; });
    ASSERT_TRUE(game.launch());
    game.frame();
    EXPECT_NE(game.findByName("PlaceholderLayer"), nullptr);
    EXPECT_TRUE(game.log().contains("could not be made"));
}

TEST(AppDelegateSeed, MillisecondsIn32BitSignedArithmetic) {
    struct Case {
        long seconds, micros;
    } cases[] = {
        {0, 0},
        {0, 999},
        {0, 1000},
        {1, 999999},
        {2147483, 647000},     // exactly INT32_MAX milliseconds
        {2147484, 0},          // just past: wraps negative
        {1700000000, 123456},  // a real date: seconds * 1000 wraps
        {4294967, 296000},     // 2^32 ms: wraps to 0
    };
    // For the real date, 1700000000123 ms leaves 3487918203 in the low 32 bits, which reads as
    // -807049093.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s " + std::to_string(c.micros) + " us");
        EXPECT_EQ(AppDelegate::seedFromTime({c.seconds, c.micros}), expectedSeed(c.seconds, c.micros));
    }
    // These two results are written out by hand, so they hold even if expectedSeed shared a
    // mistake with the code under test.
    EXPECT_LT(AppDelegate::seedFromTime({2147484, 0}), 0);
    EXPECT_EQ(AppDelegate::seedFromTime({4294967, 296000}), 0);
}

TEST(AppDelegateSeed, LaunchSeedsTheGeneratorFromTheClock) {
    // Two launches in the same millisecond draw the same numbers; a second
    // later they differ.
    auto drawsAfterLaunchAt = [](AppDelegate::WallTime t) {
        // The harness is local to the lambda, so each launch starts with a new one and the
        // previous one is already gone.
        GameHarness game(fixtureGame(640, 960));
        AppDelegate::setTimeSource([t] { return t; });
        EXPECT_TRUE(game.launch());
        // The draws come straight after launch, and a braced list is evaluated left to right, so
        // they are kept in the order drawn.
        std::vector<double> draws{drand48(), drand48(), drand48()};
        AppDelegate::setTimeSource({});
        return draws;
    };
    AppDelegate::WallTime t{1700000000, 123100};
    std::vector<double> first = drawsAfterLaunchAt(t);
    // 123100 + 800 = 123900 microseconds, which is still 123 ms, so the seed does not change.
    std::vector<double> sameMillisecond = drawsAfterLaunchAt({t.seconds, t.microseconds + 800});
    std::vector<double> secondLater = drawsAfterLaunchAt({t.seconds + 1, t.microseconds});
    EXPECT_EQ(first, sameMillisecond);
    EXPECT_NE(first, secondLater);

    // Seeding by hand and getting the same three numbers shows that launch seeds this generator
    // with that value and leaves it with no number drawn.
    srand48(expectedSeed(t.seconds, t.microseconds));
    EXPECT_EQ(first, (std::vector<double>{drand48(), drand48(), drand48()}));
}

TEST(AppDelegateLifecycle, BackgroundStopsLoopThenPausesMusicThenEffects) {
    GameHarness game(fixtureGame());
    ASSERT_TRUE(game.launch());
    std::string wav = frosttest::writeSineWav(game.dir().file("tone.wav"));
    SoundPlayer::playBackgroundMusic(wav, true);
    SoundPlayer::playEffectByFile(wav, true);
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    ASSERT_TRUE(audio->isBackgroundMusicPlaying());
    // Forgets the calls that started the music and the effect, so the exact lists below hold only
    // what the lifecycle events did.
    game.clearAudioCalls();

    game.app().applicationDidEnterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(game.audioCalls(), (std::vector<AudioCall>{{"pauseBackgroundMusic", ""}, {"pauseAllEffects", ""}}));

    game.clearAudioCalls();
    game.app().applicationWillEnterForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // Coming back runs in the opposite order: effects resume first, then the music.
    EXPECT_EQ(game.audioCalls(), (std::vector<AudioCall>{{"resumeAllEffects", ""}, {"resumeBackgroundMusic", ""}}));
}

TEST(AppDelegateLifecycle, BackgroundAndBackWhileMutedStaysSilent) {
    GameHarness game(fixtureGame());
    ASSERT_TRUE(game.launch());
    std::string wav = frosttest::writeSineWav(game.dir().file("tone.wav"));
    // Muted before anything plays, so both sounds start under the mute.
    SoundPlayer::setMusicOff(true);
    SoundPlayer::playBackgroundMusic(wav, true);
    SoundPlayer::playEffectByFile(wav, true);
    game.clearAudioCalls();

    game.app().applicationDidEnterBackground();
    game.app().applicationWillEnterForeground();
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(audio->getEffectsVolume(), 0.0f);
    // Neither event may touch a volume, since setting one on return could undo the mute.
    for (const AudioCall& c : game.audioCalls())
        EXPECT_TRUE(c.call.find("Volume") == std::string::npos) << c.call << " " << c.arg;
}
