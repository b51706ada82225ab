// Coins in the mini-game: tool prices and the not-enough-coins notice, the
// reward of a hit (sparkle at once, flying coin at 0.5 s, balance at 1.2 s)
// and rewards still in flight when the player leaves.
#include "2d/ParticleSystemQuad.h"
#include "2d/Sprite.h"
#include "base/WorkCounters.h"
#include "mini_game_fixture.h"
#include "platform/ImageLoadJob.h"
#include "renderer/Texture2D.h"
#include "scenes/GameSuccessfulLayer.h"
#include "ui/Label.h"
#include "widgets/Dialog.h"

using namespace engine;
using minigametest::kPlayStart;

namespace {

// Plays the mini-game with simulated touches and follows the coins through tool purchases and nail
// rewards. A test usually boots with a chosen balance and seed, runs to just after play starts and
// then taps tools or nails. hitUntilReward() supplies a paying hit and its frame number, from
// which the later steps of the reward are timed at 60 frames a second. A reward is pending from
// the hit until it reaches the balance, and several tests look at the game inside that gap.
class MiniGameCoins : public minigametest::MiniGameFixture {
protected:
    int coins() const { return GameController::getInstance()->getCoinsCount(); }
    // The text on screen, compared with coins() to show that the counter follows the balance.
    std::string counter() const { return layer->getCoinLabel()->getString(); }
    void tapTool(int tool) { tapDesign(GameLayer::toolPosition(tool)); }

    // Hits raised nails until one pays; returns false when a whole game
    // went by without a reward. `hitFrame` is the frame of the paying hit.
    bool hitUntilReward(int& hitFrame) {
        // Bounds the search, so a game without a paying hit ends in false instead of an endless
        // loop.
        while (now() < kPlayStart + 17) {
            TouchSprite* nail = unhitNail();
            if (!nail) {
                step();
                continue;
            }
            // Whether a hit pays shows as a rise in this count during the press itself, so it is
            // read just before.
            const int before = layer->getPendingRewards();
            const Vec2 at = worldOf(nail);
            game->headless().press(at);  // the hit is handled on touch down
            if (layer->getPendingRewards() > before) {
                // Taken before the next step, so times measured from it start at the touch and not
                // a frame later.
                hitFrame = frames;
                EXPECT_NE(layer->getChildByName("CoinParticle"), nullptr) << "the sparkle bursts at once";
                step();
                game->headless().release(at);
                return true;
            }
            // The touch is released and a frame run before the next nail is tried, so two presses
            // never overlap.
            step();
            game->headless().release(at);
            step();
        }
        return false;
    }
};

TEST_F(MiniGameCoins, ToolPricesAndTheNotEnoughNotice) {
    struct Case {
        const char* what;
        int tool;
        int coinsBefore;
        int coinsAfter;
        bool notice;
    };
    // The rows sit on both sides of each price: 19 and 20 for the drill, 9 and 10 for the luxury
    // tool. Having exactly the price is enough and leaves 0.
    const Case cases[] = {
        {"drill with 19", GameLayer::ElectricDrill, 19, 19, true},
        {"drill with 20", GameLayer::ElectricDrill, 20, 0, false},
        {"drill with 25", GameLayer::ElectricDrill, 25, 5, false},
        {"luxury with 9", GameLayer::LuxuryTool, 9, 9, true},
        {"luxury with 10", GameLayer::LuxuryTool, 10, 0, false},
        {"handy with 0", GameLayer::HandyTool, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boot(640, 960, c.coinsBefore, 7);
        runTo(kPlayStart + 0.2f);
        // Drops the sounds made so far, so the count below belongs to this tap alone.
        game->clearAudioCalls();
        tapTool(c.tool);
        EXPECT_EQ(coins(), c.coinsAfter);
        EXPECT_EQ(counter(), std::to_string(c.coinsAfter));
        if (!c.notice) {
            EXPECT_EQ(layer->getCurrentTool(), c.tool);
            EXPECT_EQ(layer->getNotEnoughDialog(), nullptr);
            EXPECT_FALSE(isPaused());
            // The sound goes with paying, so the free tool makes none.
            EXPECT_EQ(playsOf("sound/unlock.mp3"), c.tool == GameLayer::HandyTool ? 0 : 1);
            continue;
        }
        // The notice holds the game until OK.
        Dialog* notice = layer->getNotEnoughDialog();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->getTag(), GameLayer::kNotEnoughDialogTag);
        EXPECT_EQ(notice->getParent(), layer);
        EXPECT_EQ(notice->getLocalZOrder(), 20);
        EXPECT_EQ(notice->getTextLabel()->getString(),
                  "Sorry, you don't have enough coins. Play the game and get more coins.");
        EXPECT_TRUE(notice->getOkButton()->isVisible());
        EXPECT_FALSE(notice->getYesButton()->isVisible());
        EXPECT_TRUE(isPaused());
        // A refused purchase leaves the tool in hand as it was.
        EXPECT_EQ(layer->getCurrentTool(), GameLayer::HandyTool);
        const std::string clockBefore = layer->getTimeLabel()->getString();
        runFor(2);
        EXPECT_EQ(layer->getTimeLabel()->getString(), clockBefore) << "the clock ran under the notice";
        tapNode(notice->getOkButton());
        EXPECT_EQ(layer->getNotEnoughDialog(), nullptr);
        // Looks for the dialog by tag as well, to show that it has left the layer and not just the
        // getter. The assignment also replaces the pointer to the closed dialog.
        EXPECT_EQ(notice = dynamic_cast<Dialog*>(layer->getChildByTag(GameLayer::kNotEnoughDialogTag)), nullptr);
        EXPECT_FALSE(isPaused());
        EXPECT_EQ(layer->getCurrentTool(), GameLayer::HandyTool);
        EXPECT_EQ(coins(), c.coinsBefore);
        runFor(0.7f);
        EXPECT_NE(layer->getTimeLabel()->getString(), clockBefore) << "the clock did not start again";
    }
}

TEST_F(MiniGameCoins, PaidToolIsPaidAtEverySwitchToIt) {
    // 45 coins cover two drills with 5 left over: 45 - 20 = 25, the switch to the free tool costs
    // nothing, then 25 - 20 = 5.
    boot(640, 960, 45, 7);
    runTo(kPlayStart + 0.2f);
    tapTool(GameLayer::ElectricDrill);
    EXPECT_EQ(coins(), 25);
    tapTool(GameLayer::ElectricDrill);  // already current: nothing
    EXPECT_EQ(coins(), 25);
    tapTool(GameLayer::HandyTool);
    EXPECT_EQ(layer->getCurrentTool(), GameLayer::HandyTool);
    EXPECT_EQ(coins(), 25);
    tapTool(GameLayer::ElectricDrill);
    EXPECT_EQ(coins(), 5);
    EXPECT_EQ(layer->getCurrentTool(), GameLayer::ElectricDrill);
    // Five coins are not enough for the luxury tool: the drill stays.
    tapTool(GameLayer::LuxuryTool);
    ASSERT_NE(layer->getNotEnoughDialog(), nullptr);
    tapNode(layer->getNotEnoughDialog()->getOkButton());
    // The refusal goes back to the tool held before, not to the free one.
    EXPECT_EQ(layer->getCurrentTool(), GameLayer::ElectricDrill);
    EXPECT_EQ(coins(), 5);
}

// Each tool hammers with its own sound and effect picture.
TEST_F(MiniGameCoins, EachToolHitsWithItsSound) {
    struct Case {
        int tool;
        const char* sound;
    };
    const Case cases[] = {{GameLayer::HandyTool, "sound/free.mp3"},
                          {GameLayer::LuxuryTool, "sound/use10.mp3"},
                          {GameLayer::ElectricDrill, "sound/use20.mp3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        // 30 coins are enough for the dearest tool, so no row runs into the notice.
        boot(640, 960, 30, 7);
        runTo(kPlayStart + 0.2f);
        tapTool(c.tool);
        ASSERT_EQ(layer->getCurrentTool(), c.tool);
        while (!unhitNail()) step();
        TouchSprite* nail = unhitNail();
        // Cleared after the tool was chosen, so the purchase is not among the sounds counted.
        game->clearAudioCalls();
        tapNode(nail);
        EXPECT_EQ(layer->getHitCount(), 1);
        EXPECT_EQ(playsOf(c.sound), 1);
        EXPECT_EQ(nail->getName(), "HammeredNail");
        EXPECT_NE(layer->getChildByName("ToolEffect"), nullptr);
        runFor(0.7f);
        EXPECT_EQ(layer->getChildByName("ToolEffect"), nullptr) << "the effect is cleared away";
    }
}

// The chosen tool's hit pictures load behind the game (a switch loads the
// new tool's): the hit decodes nothing on the main thread and shows them.
TEST_F(MiniGameCoins, EachToolsHitShowsPicturesLoadedAhead) {
    for (int tool : {GameLayer::HandyTool, GameLayer::LuxuryTool, GameLayer::ElectricDrill}) {
        SCOPED_TRACE(tool);
        boot(640, 960, 30, 7);
        runTo(kPlayStart + 0.2f);
        tapTool(tool);
        ASSERT_EQ(layer->getCurrentTool(), tool);
        // The workers' time: frames pass here in a blink.
        for (int i = 0; i < 60 && !layer->getPicturesAhead().isComplete(); ++i) {
            ImageLoadJob::waitAll();
            step();
        }
        ASSERT_TRUE(layer->getPicturesAhead().isComplete());
        while (!unhitNail()) step();
        const WorkCounters before = workCounters();
        tapNode(unhitNail());
        EXPECT_EQ((workCounters() - before).decodes, 0u);
        auto* effect = dynamic_cast<Sprite*>(layer->getChildByName("ToolEffect"));
        ASSERT_NE(effect, nullptr);
        ASSERT_NE(effect->getTexture(), nullptr);
        EXPECT_EQ(effect->getTexture()->getPath(), GameLayer::toolEffectPictures(tool).front());
    }
}

// The end overlay's banner, stars and buttons are in before the time runs out.
TEST_F(MiniGameCoins, TheEndOverlayShowsPicturesLoadedAhead) {
    runTo(kPlayStart + 0.2f);
    for (int i = 0; i < 60 && !layer->getPicturesAhead().isComplete(); ++i) {
        ImageLoadJob::waitAll();
        step();
    }
    ASSERT_TRUE(layer->getPicturesAhead().isComplete());
    playHitting(1, kPlayStart + minigametest::kPlayLength - 1);
    ASSERT_EQ(overlay<GameSuccessfulLayer>(), nullptr);
    const WorkCounters before = workCounters();
    while (!overlay<GameSuccessfulLayer>() && now() < kPlayStart + minigametest::kPlayLength + 1) step();
    ASSERT_NE(overlay<GameSuccessfulLayer>(), nullptr);
    EXPECT_EQ((workCounters() - before).decodes, 0u);
}

TEST_F(MiniGameCoins, AHammeredNailCountsOnce) {
    runTo(kPlayStart + 0.2f);
    while (!unhitNail()) step();
    // The place is read once, before the first press, because the nail may no longer count as
    // unhit afterwards. No frame runs between the two presses, so both land on the same spot.
    const Vec2 at = worldOf(unhitNail());
    game->headless().press(at, 0);
    game->headless().press(at, 1);  // a second finger on the same nail
    step();
    game->headless().release(at, 0);
    game->headless().release(at, 1);
    step();
    EXPECT_EQ(layer->getHitCount(), 1);
}

TEST_F(MiniGameCoins, RewardBurstsAtOnceCoinFliesAtHalfASecondBalanceAtOnePointTwo) {
    // Starting from 3, a reward of 10 shows as 13.
    boot(640, 960, 3, 7);
    runTo(kPlayStart + 0.2f);
    int hit = 0;
    ASSERT_TRUE(hitUntilReward(hit)) << "seed 7 gave no reward in a whole game";
    auto since = [&] { return (frames - hit) / 60.0f; };
    // runTo() takes time on the game's clock, so the moment of the hit is added. A hit at frame
    // 300 is at 5 s, and 0.55 s after it means running to 5.55 s.
    auto runToSince = [&](float s) { runTo(hit / 60.0f + s); };

    // The looks at 0.45 and 0.55 s enclose the coin's start at 0.5 s.
    runToSince(0.45f);
    EXPECT_EQ(layer->getChildByName("FlyingCoin"), nullptr) << since();
    runToSince(0.55f);
    Node* coin = layer->getChildByName("FlyingCoin");
    ASSERT_NE(coin, nullptr);
    const Vec2 target = layer->getCoinPosition() + Vec2(60, 0);
    const float startDistance = coin->getPosition().distance(target);
    // The coin must have some way to go, or the distance checks below would prove little.
    ASSERT_GT(startDistance, 100);
    // Flying for 0.6 s towards the counter and shrinking to half.
    runToSince(0.8f);
    // At 0.8 s the coin has flown 0.3 of its 0.6 s, so its scale is halfway between 1 and 0.5. The
    // starting distance was measured 0.05 s into the flight, so about 0.55 of it is left, which
    // the tolerance covers.
    EXPECT_NEAR(coin->getScale(), 0.75f, 0.06f);
    EXPECT_NEAR(coin->getPosition().distance(target), startDistance * 0.5f, startDistance * 0.1f);
    runToSince(1.08f);
    EXPECT_NEAR(coin->getScale(), 0.5f, 0.04f);
    // At 1.08 s, 0.02 s of flight remain, about 4 percent of the measured distance.
    EXPECT_LT(coin->getPosition().distance(target), startDistance * 0.08f);
    EXPECT_EQ(coins(), 3);
    const int unlocks = playsOf("sound/unlock.mp3");
    // Between the coin's end at 1.1 s and the payment at 1.2 s, the coin is gone but the balance
    // is unchanged. The coin pointer must not be used from here on.
    runToSince(1.15f);
    EXPECT_EQ(coins(), 3);
    EXPECT_EQ(layer->getChildByName("FlyingCoin"), nullptr) << "the coin is gone after its flight";
    runToSince(1.25f);
    EXPECT_EQ(coins(), 13);
    EXPECT_EQ(counter(), "13");
    EXPECT_EQ(playsOf("sound/unlock.mp3"), unlocks + 1);
    EXPECT_EQ(layer->getPendingRewards(), 0);
}

TEST_F(MiniGameCoins, RewardBalanceIsReadWhenItLands) {
    boot(640, 960, 30, 7);
    runTo(kPlayStart + 0.2f);
    int hit = 0;
    ASSERT_TRUE(hitUntilReward(hit));
    // Spent while the coin is on its way: the reward adds to what is left.
    tapTool(GameLayer::ElectricDrill);
    EXPECT_EQ(coins(), 10);
    runTo(hit / 60.0f + 1.3f);
    // 30 - 20 + 10 = 20. A balance remembered at the hit would give 40 and undo the purchase.
    EXPECT_EQ(coins(), 20);
}

// Leaving right after a paying hit used to drop the reward with the scene.
TEST_F(MiniGameCoins, RewardInFlightIsPaidWhenThePlayerLeaves) {
    boot(640, 960, 3, 7);
    runTo(kPlayStart + 0.2f);
    int hit = 0;
    ASSERT_TRUE(hitUntilReward(hit));
    tapDesign(Vec2(585, 156.5f), BorderRight, BorderNone);  // next, at once
    EXPECT_TRUE(game->log().contains("-------Game Next-------"));
    for (int i = 0; i < 120; ++i) game->frame();
    // By kind, not address: the next scene is built after the mini-game has gone.
    EXPECT_EQ(dynamic_cast<GameLayer*>(game->runningScene()->getChildren().at(0)), nullptr) << "still in the mini-game";
    EXPECT_EQ(GameController::getInstance()->getCoinsCount(), 13);
}

}  // namespace
