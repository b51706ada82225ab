// The mini-game's clock: tools sliding in, the tips, the two ticks, the end
// of a game in failure or stars, and the nails rising and falling.
#include <algorithm>
#include <map>
#include <set>

#include "mini_game_fixture.h"
#include "scenes/GameFailedLayer.h"
#include "scenes/GameSuccessfulLayer.h"
#include "scenes/GameTipLayer.h"
#include "ui/Label.h"

using namespace engine;
using minigametest::kPlayLength;
using minigametest::kPlayStart;

namespace {

class MiniGameTimeline : public minigametest::MiniGameFixture {
protected:
    Node* tool(const char* name) { return layer->getChildByName(name); }
    std::string clock() { return layer->getTimeLabel()->getString(); }
};

TEST_F(MiniGameTimeline, ToolsSlideInOneASecondThenTipsThenPlay) {
    struct Slide {
        const char* name;
        int tool;
        float starts;
    };
    const Slide slides[] = {{"Hammer3", GameLayer::HandyTool, 1},
                            {"Hammer2", GameLayer::LuxuryTool, 2},
                            {"Hammer1", GameLayer::ElectricDrill, 3}};
    const float offScreenX = DaxVisibleRect::getPositionAdapted(Vec2(-100, 0)).x;
    for (const Slide& s : slides) ASSERT_FLOAT_EQ(tool(s.name)->getPositionX(), offScreenX) << s.name;

    // Checks in time order: still off screen just before its start, half way
    // half a second later, in place just after a second of sliding.
    struct Check {
        float at;
        const Slide* slide;
        int phase;  // 0 waiting, 1 half way, 2 in place
    };
    std::vector<Check> checks;
    for (const Slide& s : slides) {
        checks.push_back({s.starts - 0.05f, &s, 0});
        checks.push_back({s.starts + 0.5f, &s, 1});
        checks.push_back({s.starts + 1.05f, &s, 2});
    }
    std::sort(checks.begin(), checks.end(), [](const Check& a, const Check& b) { return a.at < b.at; });
    for (const Check& c : checks) {
        runTo(c.at);
        SCOPED_TRACE(std::string(c.slide->name) + " at " + std::to_string(c.at));
        const Vec2 p = tool(c.slide->name)->getPosition();
        const Vec2 final = DaxVisibleRect::getPositionAdapted(GameLayer::toolPosition(c.slide->tool));
        if (c.phase == 0) {
            EXPECT_FLOAT_EQ(p.x, offScreenX);
        }
        if (c.phase == 1) {
            EXPECT_GT(p.x, offScreenX + 20);
            EXPECT_LT(p.x, final.x - 20);
        }
        if (c.phase == 2) {
            EXPECT_NEAR(p.x, final.x, 0.5f);
            EXPECT_NEAR(p.y, final.y, 0.5f);
        }
    }

    // The tips layer swallows touches from the start; its picture shows at 4 s.
    ASSERT_NE(layer->getTipLayer(), nullptr);
    runTo(4.05f);
    ASSERT_NE(layer->getTipLayer(), nullptr);
    EXPECT_NE(layer->getTipLayer()->getChildByName("TipsBg"), nullptr);

    // No tick and no nail during the intro.
    runTo(kPlayStart - 0.05f);
    EXPECT_NE(layer->getTipLayer(), nullptr);
    EXPECT_EQ(clock(), "30");
    EXPECT_EQ(playsOf("sound/dingzi.mp3"), 0);
    runTo(kPlayStart + 0.05f);
    EXPECT_EQ(layer->getTipLayer(), nullptr);
    EXPECT_EQ(overlay<GameTipLayer>(), nullptr);
    EXPECT_EQ(clock(), "30");
}

TEST_F(MiniGameTimeline, TipsPictureShowsAtFourSeconds) {
    runTo(3.95f);
    ASSERT_NE(layer->getTipLayer(), nullptr);
    EXPECT_EQ(layer->getTipLayer()->getChildByName("TipsBg"), nullptr);
    EXPECT_EQ(layer->getTipLayer()->getChildByName("Dimmer"), nullptr);
    runTo(4.05f);
    EXPECT_NE(layer->getTipLayer()->getChildByName("TipsBg"), nullptr);
    EXPECT_NE(layer->getTipLayer()->getChildByName("Dimmer"), nullptr);
}

TEST_F(MiniGameTimeline, ClockTicksEverySixTenthsFromPlayStart) {
    runTo(kPlayStart + 0.3f);
    EXPECT_EQ(clock(), "30");
    for (int shown = 29; shown >= 1; --shown) {
        runTo(kPlayStart + 0.6f * (30 - shown) + 0.3f);
        ASSERT_EQ(clock(), std::to_string(shown));
    }
}

TEST_F(MiniGameTimeline, NoHitEndsInFailureAfterEighteenSeconds) {
    runTo(kPlayStart + kPlayLength - 0.3f);
    EXPECT_EQ(clock(), "1");
    EXPECT_EQ(overlay<GameFailedLayer>(), nullptr);
    runTo(kPlayStart + kPlayLength + 0.1f);
    EXPECT_EQ(clock(), "0");
    EXPECT_NE(overlay<GameFailedLayer>(), nullptr);
    EXPECT_EQ(overlay<GameSuccessfulLayer>(), nullptr);
    EXPECT_EQ(playsOf("sound/failed.mp3"), 1);
    EXPECT_TRUE(game->log().contains("Nail Hitted Number Is : 0"));

    // The game is over: no more nails, no more ticks.
    const int nailsSoFar = playsOf("sound/dingzi.mp3");
    runFor(3);
    EXPECT_EQ(playsOf("sound/dingzi.mp3"), nailsSoFar);
    EXPECT_EQ(clock(), "0");
}

// Hits in one game against the overlay shown at its end and the gold stars.
TEST_F(MiniGameTimeline, HitsDecideTheOverlayAndTheStars) {
    struct Case {
        int hits;
        int stars;  // -1: the failure overlay
    };
    const Case cases[] = {{0, -1}, {1, 1}, {8, 2}, {10, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("hits " + std::to_string(c.hits));
        boot(640, 960, 0, 7);
        playHitting(c.hits, kPlayStart + kPlayLength - 0.5f);
        ASSERT_EQ(layer->getHitCount(), c.hits) << "not enough nails came up to hit";
        runTo(kPlayStart + kPlayLength + 2.5f);
        if (c.stars < 0) {
            EXPECT_NE(overlay<GameFailedLayer>(), nullptr);
            EXPECT_EQ(overlay<GameSuccessfulLayer>(), nullptr);
            continue;
        }
        auto* won = overlay<GameSuccessfulLayer>();
        ASSERT_NE(won, nullptr);
        EXPECT_EQ(overlay<GameFailedLayer>(), nullptr);
        EXPECT_EQ(playsOf("sound/win.mp3"), 1);
        EXPECT_TRUE(game->log().contains("Nail Hitted Number Is : " + std::to_string(c.hits)));
        int shown = 0;
        for (Sprite* star : won->getStars()) shown += star->isVisible() ? 1 : 0;
        EXPECT_EQ(shown, c.stars);
        EXPECT_EQ(playsOf("sound/star.mp3"), c.stars);
    }
}

TEST_F(MiniGameTimeline, NailsRiseEveryFourTenthsAndStayUpSixTenths) {
    runTo(kPlayStart + 0.3f);
    EXPECT_EQ(playsOf("sound/dingzi.mp3"), 0);
    // Follow every raised nail: when it came, how long it was up, and that the
    // flat nail of its hole is hidden exactly while it is up.
    // Nodes are told apart by their order of arrival: a freed nail's address
    // comes back for the next one.
    std::map<unsigned, int> upSince;  // arrival -> frame it rose
    std::vector<int> upFrames;
    int risen = 0;
    while (now() < kPlayStart + 8) {
        step();
        std::set<unsigned> upNow;
        for (int i = 0; i < GameLayer::kHoleCount; ++i) {
            TouchSprite* raised = layer->getRaisedNail(i);
            EXPECT_EQ(layer->isNailBusy(i), raised != nullptr) << "hole " << i;
            if (!raised || !raised->isVisible()) continue;
            upNow.insert(raised->getOrderOfArrival());
            EXPECT_FALSE(layer->getNails()[i]->isVisible()) << "hole " << i << " shows both nails";
            if (upSince.count(raised->getOrderOfArrival())) continue;
            upSince[raised->getOrderOfArrival()] = frames;
            ++risen;
            // A rise happens on a production tick: 0.4 s steps from play start.
            const float ticks = (now() - kPlayStart) / 0.4f;
            EXPECT_NEAR(ticks, std::round(ticks), 0.06f) << "rise at " << now();
            EXPECT_NEAR(raised->getPositionY(), layer->getNails()[i]->getPositionY() + 40, 0.01f);
            EXPECT_EQ(raised->getTag(), i % 2) << "style";
        }
        for (auto& [arrival, since] : upSince)
            if (since >= 0 && !upNow.count(arrival)) {
                upFrames.push_back(frames - since);
                since = -1;
            }
    }
    // 20 ticks in 8 s; some draw a hole still busy and produce nothing.
    EXPECT_GE(risen, 8);
    EXPECT_LE(risen, 20);
    EXPECT_EQ(playsOf("sound/dingzi.mp3"), risen);
    ASSERT_FALSE(upFrames.empty());
    for (int f : upFrames) EXPECT_NEAR(f, 36, 1) << "frames up";
}

// The production tick never puts a second nail in a hole, also across a
// reset from the pause menu with nails still up.
TEST_F(MiniGameTimeline, AtMostOneRaisedNailPerHoleAcrossPauseReset) {
    auto countPerHole = [&] {
        std::vector<int> count(GameLayer::kHoleCount, 0);
        for (Node* child : layer->getChildren()) {
            auto* nail = dynamic_cast<TouchSprite*>(child);
            if (!nail) continue;
            for (int i = 0; i < GameLayer::kHoleCount; ++i)
                if (std::abs(nail->getPositionX() - layer->getNails()[i]->getPositionX()) < 1 &&
                    std::abs(nail->getPositionY() - layer->getNails()[i]->getPositionY() - 40) < 1)
                    ++count[i];
        }
        return count;
    };
    // Reset through the pause menu while nails are up, many times over.
    int resets = 0;
    runTo(kPlayStart + 0.5f);
    while (resets < 40) {
        int up = 0;
        for (int i = 0; i < GameLayer::kHoleCount; ++i) up += layer->getRaisedNail(i) ? 1 : 0;
        if (up >= 2) {
            tapChild(layer, "PauseBtn");
            ASSERT_TRUE(isPaused());
            Node* menu = layer->getChildByName("GamePauseLayer");
            ASSERT_NE(menu, nullptr);
            tapChild(menu, "ResetBtn");
            ++resets;
            for (int f = 0; f < 45; ++f) {
                step();
                for (int c : countPerHole()) ASSERT_LE(c, 1) << "at " << now() << " after " << resets << " resets";
            }
        }
        step();
        for (int c : countPerHole()) ASSERT_LE(c, 1) << "at " << now() << " after " << resets << " resets";
    }
}

}  // namespace
