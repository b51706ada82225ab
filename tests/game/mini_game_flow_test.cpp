// Leaving and holding the mini-game: the pause menu (resume before reset),
// play again and next on the end overlays, next popping back when the game
// was pushed and going on to decoration otherwise, and the back key.
#include "mini_game_fixture.h"
#include "scenes/DecorationLayer.h"
#include "scenes/GameFailedLayer.h"
#include "scenes/GamePauseLayer.h"
#include "scenes/GameSuccessfulLayer.h"
#include "scenes/GameTipLayer.h"
#include "scenes/PlaceholderLayer.h"
#include "ui/Label.h"
#include "widgets/BaseLayer.h"
#include "widgets/Dialog.h"

using namespace engine;
using minigametest::kPlayLength;
using minigametest::kPlayStart;

namespace {

// Plays the real mini-game through taps and back-key presses, then judges the outcome by the
// countdown label, the overlays, the log, the sounds and the scene on top. Time inside the game
// moves through the fixture's frame counter, so the waits below are chosen against the 0.6 s clock
// tick. `layer` does not follow a scene change by itself: a test that swaps scenes must either
// stop using it or set it again.
class MiniGameFlow : public minigametest::MiniGameFixture {
protected:
    std::string clock() { return layer->getTimeLabel()->getString(); }
    void tapPause() { tapDesign(Vec2(45, 908), BorderLeft, BorderTop); }
    void tapBarNext() { tapDesign(Vec2(585, 156.5f), BorderRight, BorderNone); }
    // The scene on top once pending changes and fades are done.
    Node* rootLayerAfterFade() {
        // 40 frames are about 0.67 s. They bypass step(), so now() falls behind the game; callers
        // use this as their last timed step.
        for (int i = 0; i < 40; ++i) game->frame();
        Scene* top = game->topScene();
        return top && !top->getChildren().empty() ? top->getChildren().at(0) : nullptr;
    }
};

TEST_F(MiniGameFlow, PauseHoldsEverythingAndResumeGoesOn) {
    // 2.1 s is three ticks (0.6, 1.2, 1.8), so the label reads 27. The next tick is 0.3 s away,
    // which keeps the two frames of the pause tap from changing it.
    runTo(kPlayStart + 2.1f);
    const std::string before = clock();
    tapPause();
    auto* menu = overlay<GamePauseLayer>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getLocalZOrder(), 20);
    EXPECT_TRUE(game->log().contains("-------Game Pause-------"));
    EXPECT_TRUE(isPaused());
    const int nails = playsOf("sound/dingzi.mp3");
    // Three seconds would bring five clock ticks and several nails if either timer still ran.
    runFor(3);
    EXPECT_EQ(clock(), before);
    EXPECT_EQ(playsOf("sound/dingzi.mp3"), nails);

    // Touches on the dimmed area reach nothing beneath.
    tapPause();
    tapDesign(GameLayer::toolPosition(GameLayer::ElectricDrill));
    EXPECT_EQ(layer->getChildByName("GamePauseLayer"), menu);
    EXPECT_EQ(layer->getNotEnoughDialog(), nullptr);

    tapChild(menu, "ResumeBtn");
    EXPECT_EQ(overlay<GamePauseLayer>(), nullptr);
    EXPECT_TRUE(game->log().contains("-------Game Resume-------"));
    EXPECT_FALSE(game->log().contains("-------Game Reset-------"));
    EXPECT_FALSE(isPaused());
    // 1.3 s spans at least two ticks, so the label must move wherever in a tick the pause fell.
    runFor(1.3f);
    EXPECT_NE(clock(), before);
}

TEST_F(MiniGameFlow, PauseResetResumesFirstThenStartsAFullGame) {
    // After the second hit this only steps on, so the reset finds both a hit count and a run-down
    // clock to put back.
    playHitting(2, kPlayStart + 5);
    ASSERT_EQ(layer->getHitCount(), 2);
    tapPause();
    tapChild(overlay<GamePauseLayer>(), "ResetBtn");
    const int resumed = logIndex("-------Game Resume-------");
    const int reset = logIndex("-------Game Reset-------");
    // logIndex gives -1 for a missing line, which would pass the order check below, so both lines
    // must be found first.
    ASSERT_GE(resumed, 0);
    ASSERT_GE(reset, 0);
    EXPECT_LT(resumed, reset);
    EXPECT_EQ(overlay<GamePauseLayer>(), nullptr);
    EXPECT_FALSE(isPaused());
    EXPECT_EQ(clock(), "30");
    EXPECT_EQ(layer->getHitCount(), 0);

    // A whole new 18-second game, ending in failure without hits.
    const float resetAt = now();
    // A reset skips the six-second intro: the 30th tick comes 18 s after it. resetAt is read once
    // the tap's frames are over, so the end can only fall slightly before resetAt + 18, inside
    // this window.
    runTo(resetAt + kPlayLength - 0.3f);
    EXPECT_EQ(overlay<GameFailedLayer>(), nullptr);
    runTo(resetAt + kPlayLength + 0.1f);
    EXPECT_NE(overlay<GameFailedLayer>(), nullptr);
}

TEST_F(MiniGameFlow, AgainOnTheEndOverlaysStartsANewGameAtOnce) {
    struct Case {
        int hits;
    };
    for (const Case c : {Case{0}, Case{1}}) {
        SCOPED_TRACE("hits " + std::to_string(c.hits));
        // A new harness for each case starts the log and the sound counts afresh, and no hits
        // carry over from the case before.
        boot(640, 960, 0, 7);
        playHitting(c.hits, kPlayStart + kPlayLength + 0.1f);
        // The casts give both branches one type. A missing overlay stays null and is caught by the
        // assert.
        Node* end = c.hits ? static_cast<Node*>(overlay<GameSuccessfulLayer>())
                           : static_cast<Node*>(overlay<GameFailedLayer>());
        ASSERT_NE(end, nullptr);
        runFor(1);
        tapChild(end, "ResetBtn");
        EXPECT_EQ(overlay<GameSuccessfulLayer>(), nullptr);
        EXPECT_EQ(overlay<GameFailedLayer>(), nullptr);
        EXPECT_EQ(clock(), "30");
        EXPECT_EQ(layer->getHitCount(), 0);
        const int nails = playsOf("sound/dingzi.mp3");
        // 0.7 s holds one clock tick (0.6) but not two (1.2), hence exactly 29, and one nail tick
        // at 0.4 s. With an intro neither would have come yet.
        runFor(0.7f);
        EXPECT_EQ(clock(), "29");
        EXPECT_GT(playsOf("sound/dingzi.mp3"), nails) << "nails come up again without an intro";
    }
}

TEST_F(MiniGameFlow, NextGoesOnToDecorationWhenEnteredOnTheRoad) {
    playHitting(0, kPlayStart + kPlayLength + 0.1f);
    auto* end = overlay<GameFailedLayer>();
    ASSERT_NE(end, nullptr);
    tapChild(end, "NextBtn");
    EXPECT_TRUE(game->log().contains("-------Game Next-------"));
    ASSERT_NE(dynamic_cast<DecorationLayer*>(rootLayerAfterFade()), nullptr);
    // Gone from the stage: its observers went with it.
    EXPECT_EQ(game->lastAudioArg("playBackgroundMusic"), "sound/bgmusic.mp3");
    // An observer still registered for the old game layer would answer this post with the reset
    // line in the log.
    NotificationCenter::getInstance()->postNotification("gameReset");
    EXPECT_FALSE(game->log().contains("-------Game Reset-------"));
}

TEST_F(MiniGameFlow, NextPopsBackWhenTheGameWasPushed) {
    // A choosing scene that pushes the game to earn coins.
    Scene* chooser = BaseLayer::createScene();
    auto* below = dynamic_cast<BaseLayer*>(chooser->getChildren().at(0));
    // Takes the place of the game that SetUp entered, so the pushed game lies directly on the
    // chooser.
    Director::getInstance()->replaceScene(chooser);
    game->frame();
    GameController* controller = GameController::getInstance();
    // boot() cleared this flag. With it set, Next has to return to the chooser and clear it again.
    controller->isMiniGamePushed = true;
    controller->pushToGameScene();
    game->frame();
    layer = dynamic_cast<GameLayer*>(game->runningScene()->getChildren().at(0));
    ASSERT_NE(layer, nullptr);
    // This game did not come in through enter(), so the layer and the frame count are set by hand;
    // otherwise runTo would measure from the first game's entry.
    frames = 0;
    EXPECT_EQ(game->lastAudioArg("playBackgroundMusic"), "sound/gamemusic.mp3");

    runTo(kPlayStart + 0.5f);
    // Changed while the chooser is covered, so a label of 40 afterwards shows that it was
    // refreshed on return.
    controller->setCoinsCount(40);  // as if earned meanwhile
    game->clearAudioCalls();
    tapBarNext();
    EXPECT_EQ(playsOf("sound/next.mp3"), 1);
    game->frame();
    EXPECT_EQ(game->runningScene(), chooser);
    EXPECT_FALSE(controller->isMiniGamePushed);
    EXPECT_EQ(below->getCoinLabel()->getString(), "40");
    EXPECT_EQ(game->lastAudioArg("playBackgroundMusic"), "sound/bgmusic.mp3");
}

TEST_F(MiniGameFlow, NextPressedTwiceChangesSceneOnce) {
    runTo(kPlayStart + 0.5f);
    tapBarNext();
    tapBarNext();
    // contains() cannot tell one line from two, so the matching lines are counted.
    const auto lines = game->log().lines();
    int nexts = 0;
    for (const auto& l : lines) nexts += l.find("-------Game Next-------") != std::string::npos;
    EXPECT_EQ(nexts, 1);
}

TEST_F(MiniGameFlow, BackKeyAsksAndHoldsTheGame) {
    runTo(kPlayStart + 1);
    game->key(static_cast<int>(KeyCode::KEY_BACK));
    Dialog* ask = layer->getDialog();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->getTag(), BaseLayer::kBackDialogTag);
    EXPECT_EQ(ask->getLocalZOrder(), BaseLayer::kBackDialogZOrder);
    EXPECT_EQ(ask->getTextLabel()->getString(), "Do you want to start over with a new Slushy?");
    EXPECT_TRUE(isPaused());
    const std::string held = clock();
    runFor(2);
    EXPECT_EQ(clock(), held);

    tapNode(ask->getNoButton());
    EXPECT_EQ(layer->getDialog(), nullptr);
    // Checked besides getDialog(): clearing the pointer alone would leave the question on the
    // screen.
    EXPECT_EQ(layer->getChildByTag(BaseLayer::kBackDialogTag), nullptr);
    EXPECT_FALSE(isPaused());
    runFor(0.7f);
    EXPECT_NE(clock(), held);

    game->key(static_cast<int>(KeyCode::KEY_BACK));
    ask = layer->getDialog();
    ASSERT_NE(ask, nullptr);
    // From here the recorded calls belong to the Yes tap alone, so the stop and the missing next
    // sound can be pinned on it.
    game->clearAudioCalls();
    tapNode(ask->getYesButton());
    EXPECT_EQ(playsOf("sound/next.mp3"), 0);
    bool stopped = false;
    for (const auto& c : game->audioCalls()) stopped |= c.call == "stopAllEffects";
    EXPECT_TRUE(stopped);
    Node* home = rootLayerAfterFade();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(dynamic_cast<GameLayer*>(home), nullptr);
    // Home is recognised by comparing root layer names with a newly built home scene, which spares
    // the test from naming its class.
    EXPECT_EQ(GameController::getInstance()->createScene(SceneId::Home)->getChildren().at(0)->getName(),
              home->getName())
        << "home comes next";
}

TEST_F(MiniGameFlow, BackKeyDuringTheIntroHoldsTheIntro) {
    runTo(0.5f);
    game->key(static_cast<int>(KeyCode::KEY_BACK));
    ASSERT_NE(layer->getDialog(), nullptr);
    // Runs the count to about 5.5 s, well past the 4 s at which the tips picture would have shown.
    runFor(5);
    EXPECT_EQ(layer->getTipLayer()->getChildByName("TipsBg"), nullptr) << "the intro went on under the question";
    tapNode(layer->getDialog()->getNoButton());
    // About 5.5 s of the intro are left, so six seconds see it out with half a second to spare.
    runFor(6);
    EXPECT_EQ(layer->getTipLayer(), nullptr);
}

}  // namespace
