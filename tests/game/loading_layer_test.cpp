// The loading scene on the content pack: the mascot over the background, the
// jingle at once, then after 4.5 s of play time the main music and one fade
// to home; touches, the back key and time in the background do not change
// when that happens.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "2d/Scene.h"
#include "2d/Transition.h"
#include "armature/Armature.h"
#include "audio/SimpleAudioEngine.h"
#include "base/Director.h"
#include "frame/GameController.h"
#include "frame/SoundPlayer.h"
#include "scenes/HomeLayer.h"
#include "scenes/LoadingLayer.h"
#include "support/GameHarness.h"

using namespace engine;
using frosttest::AudioCall;
using frosttest::GameHarness;
using frosttest::rootLayer;

namespace {

// The root layer of a scene, looking through a fade to the scene coming in.
// Boots the game on the content pack with a home factory that counts the
// home scenes made, so "entered once" is seen directly.
class LoadingScene : public ::testing::Test {
protected:
    void SetUp() override {
        GameHarness::Options o;
        o.launch = false;
        game = std::make_unique<GameHarness>(o);
        GameController::getInstance()->registerSceneFactory(SceneId::Home, [this] {
            ++homesMade;
            return HomeLayer::createScene();
        });
    }
    void TearDown() override {
        game.reset();
        GameController::getInstance()->registerSceneFactory(SceneId::Home, nullptr);
    }

    void launch() {
        ASSERT_TRUE(game->launch());
        game->frame();
        ASSERT_NE(dynamic_cast<LoadingLayer*>(rootLayer(game->runningScene())), nullptr);
    }
    bool onLoading() const { return dynamic_cast<LoadingLayer*>(rootLayer(game->runningScene())) != nullptr; }
    bool onHome() const { return dynamic_cast<HomeLayer*>(rootLayer(game->runningScene())) != nullptr; }
    bool fading() const { return dynamic_cast<TransitionScene*>(game->runningScene()) != nullptr; }
    int countCalls(const AudioCall& call) const {
        const auto& calls = game->audioCalls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    int logLines(const std::string& text) const {
        int n = 0;
        for (const std::string& line : game->log().lines()) n += line.find(text) != std::string::npos;
        return n;
    }

    std::unique_ptr<GameHarness> game;
    int homesMade = 0;
    const AudioCall jingle{"playEffect", "sound/loading.mp3"};
    const AudioCall music{"playBackgroundMusic", "sound/bgmusic.mp3"};
};

}  // namespace

TEST_F(LoadingScene, ShowsTheMascotOverTheBackground) {
    launch();
    Node* layer = rootLayer(game->runningScene());
    ASSERT_GE(layer->getChildren().size(), 2u);
    auto* mascot = dynamic_cast<Armature*>(game->findByName("Mascot"));
    ASSERT_NE(mascot, nullptr);
    // Above the background: added after it at the same z-order.
    EXPECT_EQ(layer->getChildren().back(), mascot);
    EXPECT_EQ(mascot->getArmatureName(), "mimbo");
    EXPECT_FLOAT_EQ(mascot->getScale(), 0.6f);
    const Vec2 at = game->adaptedPoint(Vec2(320, 630));
    EXPECT_NEAR(mascot->getPositionX(), at.x, 0.01f);
    EXPECT_NEAR(mascot->getPositionY(), at.y, 0.01f);
    EXPECT_EQ(mascot->getAnimation()->getCurrentMovementIndex(), 0);
    // It moves: the bones' poses change over a second.
    const std::vector<BonePose> before = mascot->getAnimation()->getPoses();
    game->advance(1.0f);
    EXPECT_TRUE(mascot->getAnimation()->isPlaying());
    const std::vector<BonePose> after = mascot->getAnimation()->getPoses();
    ASSERT_EQ(before.size(), after.size());
    bool moved = false;
    for (size_t i = 0; i < before.size(); ++i)
        moved = moved || before[i].x != after[i].x || before[i].y != after[i].y ||
                before[i].rotation != after[i].rotation || before[i].scaleX != after[i].scaleX;
    EXPECT_TRUE(moved);
}

TEST_F(LoadingScene, ReachesHomeOnceAfterItsTimeAndTheFade) {
    launch();
    // The jingle plays at once; the music waits for the end of loading.
    EXPECT_EQ(countCalls(jingle), 1);
    EXPECT_EQ(countCalls(music), 0);

    game->advance(LoadingLayer::kShowSeconds - 0.05f);
    EXPECT_TRUE(onLoading());
    EXPECT_FALSE(fading());
    EXPECT_EQ(countCalls(music), 0);
    EXPECT_EQ(homesMade, 0);

    game->advance(0.1f);  // past 4.5 s: the fade has begun, music is on
    EXPECT_TRUE(fading());
    EXPECT_EQ(homesMade, 0) << "home is built at the fade's middle, once loading has gone";
    EXPECT_EQ(countCalls(music), 1);
    EXPECT_EQ(logLines("Home Scene!!!"), 1);
    // Jingle first, then the music.
    const auto& calls = game->audioCalls();
    auto j = std::find(calls.begin(), calls.end(), jingle);
    auto m = std::find(calls.begin(), calls.end(), music);
    EXPECT_LT(j - calls.begin(), m - calls.begin());

    game->advance(GameController::kFadeDuration / 2);
    EXPECT_TRUE(fading());
    EXPECT_EQ(homesMade, 1);
    game->advance(GameController::kFadeDuration / 2 + 0.05f);
    EXPECT_FALSE(fading());
    EXPECT_TRUE(onHome());
    EXPECT_EQ(Director::getInstance()->getSceneStack().size(), 1u);

    // Long after: still one home, one music start, one end of loading.
    game->advance(10.0f);
    EXPECT_TRUE(onHome());
    EXPECT_EQ(homesMade, 1);
    EXPECT_EQ(countCalls(music), 1);
    EXPECT_EQ(countCalls(jingle), 1);
    EXPECT_EQ(logLines("Home Scene!!!"), 1);
}

TEST_F(LoadingScene, TouchesAndTheBackKeyDoNotSkipIt) {
    launch();
    game->advance(1.0f);
    game->tap(Vec2(320, 480));
    game->tap(Vec2(321.5f, 276));  // where home's play button will be
    game->key(static_cast<int>(KeyCode::KEY_BACK));
    game->advance(3.0f);
    EXPECT_TRUE(onLoading());
    EXPECT_FALSE(fading());
    EXPECT_EQ(homesMade, 0);
    EXPECT_FALSE(Director::getInstance()->isEnded());
    game->advance(1.0f);
    EXPECT_EQ(homesMade, 1);
}

TEST_F(LoadingScene, TimeInTheBackgroundDoesNotCount) {
    launch();
    game->advance(2.0f);
    game->app().applicationDidEnterBackground();
    game->advance(10.0f);
    game->app().applicationWillEnterForeground();
    game->advance(2.0f);  // 4 s of play
    EXPECT_TRUE(onLoading());
    EXPECT_EQ(homesMade, 0);
    game->advance(1.0f);
    EXPECT_EQ(homesMade, 1);
}

TEST_F(LoadingScene, WithTheSoundOffBothSoundsStartSilently) {
    SoundPlayer::setMusicOff(true);
    launch();
    game->advance(LoadingLayer::kShowSeconds + GameController::kFadeDuration + 0.1f);
    ASSERT_TRUE(onHome());
    EXPECT_EQ(countCalls(jingle), 1);
    EXPECT_EQ(countCalls(music), 1);
    // Every start is followed by the switch's volumes, and they are silent.
    const auto& calls = game->audioCalls();
    for (const AudioCall& play : {jingle, music}) {
        auto it = std::find(calls.begin(), calls.end(), play);
        ASSERT_NE(it, calls.end());
        ASSERT_GE(calls.end() - it, 3);
        EXPECT_EQ(*(it + 1), (AudioCall{"setBackgroundMusicVolume", "0"})) << play.arg;
        EXPECT_EQ(*(it + 2), (AudioCall{"setEffectsVolume", "0"})) << play.arg;
    }
    EXPECT_EQ(SimpleAudioEngine::getInstance()->getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(SimpleAudioEngine::getInstance()->getEffectsVolume(), 0.0f);
}

TEST(LoadingSceneContent, MissingPackStillReachesHome) {
    // No pictures, no armature, no sounds: the scene shows nothing but still
    // hands over to home on time.
    GameHarness::Options o;
    o.assetRoot = GameHarness::fixtureRoot();
    GameHarness game(o);
    game.frame();
    Scene* first = game.runningScene();
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(first->getChildren().empty());
    EXPECT_NE(dynamic_cast<LoadingLayer*>(first->getChildren().front()), nullptr);
    EXPECT_TRUE(game.log().contains("loading/Export/mimbo/mimbo.ExportJson"));
    game.advance(LoadingLayer::kShowSeconds + GameController::kFadeDuration + 0.1f);
    Scene* now = game.runningScene();
    ASSERT_FALSE(now->getChildren().empty());
    EXPECT_NE(dynamic_cast<HomeLayer*>(now->getChildren().front()), nullptr);
}
