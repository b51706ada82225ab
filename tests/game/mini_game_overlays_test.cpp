// The mini-game's overlays on their own: stars by score and their timing,
// what each button posts and in which order, self-removal, and the dimmer
// that keeps touches from the game beneath.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine.h"
#include "scenes/GameFailedLayer.h"
#include "scenes/GamePauseLayer.h"
#include "scenes/GameSuccessfulLayer.h"
#include "scenes/GameTipLayer.h"
#include "support/GameHarness.h"

using namespace engine;

namespace {

// Shows each overlay alone on a bare layer that stands in for the game, and checks what comes out
// of it: notifications, sounds and touches that slip through. Button taps end up as names in
// `posted`, in order of delivery, while a touch that no overlay swallows raises hostTouches. The
// observers sit in a shared notification centre and capture `this`, so TearDown has to remove them
// before the fixture is gone.
class MiniGameOverlays : public ::testing::Test {
protected:
    std::unique_ptr<frosttest::GameHarness> game;
    Layer* host = nullptr;  // stands for the game beneath
    int hostTouches = 0;
    std::vector<std::string> posted;

    void SetUp() override {
        game = std::make_unique<frosttest::GameHarness>();
        Scene* scene = Scene::create();
        host = Layer::create();
        scene->addChild(host);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch*, Event*) {
            ++hostTouches;
            return true;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, host);
        Director::getInstance()->replaceScene(scene);
        game->frame();
        for (const char* name : {"gameReset", "gameNext", "gameResume"})
            NotificationCenter::getInstance()->addObserver(
                this, [this, name](Ref*) { posted.push_back(name); }, name);
    }
    void TearDown() override { NotificationCenter::getInstance()->removeAllObservers(this); }

    void tapChild(Node* parent, const std::string& name) {
        Node* button = parent->getChildByName(name);
        ASSERT_NE(button, nullptr) << name;
        game->headless().tap(parent->convertToWorldSpace(button->getPosition()));
    }
    // Compares addresses without following the pointer, so it can also be asked about an overlay
    // that has already been removed.
    bool onStage(Node* overlay) const {
        for (Node* child : host->getChildren())
            if (child == overlay) return true;
        return false;
    }
    int shownStars(GameSuccessfulLayer* won) const {
        int n = 0;
        for (Sprite* s : won->getStars()) n += s->isVisible() ? 1 : 0;
        return n;
    }
    // Counts from the last clearAudioCalls(), which is why the tests clear the record before they
    // show stars.
    int starSounds() const {
        int n = 0;
        for (const auto& c : game->audioCalls()) n += c.call == "playEffect" && c.arg == "sound/star.mp3";
        return n;
    }
};

TEST_F(MiniGameOverlays, StarsByScore) {
    struct Case {
        int score, stars;
    };
    // The scores sit on both sides of each step, at 1, 8, 10, 20 and 30: 9 still gives two stars
    // and 10 gives three. 200 checks that the count stops at five.
    const Case cases[] = {{0, 0},  {1, 1},  {7, 1},  {8, 2},  {9, 2},  {10, 3},
                          {19, 3}, {20, 4}, {29, 4}, {30, 5}, {31, 5}, {200, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("score " + std::to_string(c.score));
        EXPECT_EQ(GameSuccessfulLayer::starsForScore(c.score), c.stars);
        auto* won = GameSuccessfulLayer::create();
        host->addChild(won, 20);
        ASSERT_EQ(won->getStars().size(), 5u);
        EXPECT_EQ(shownStars(won), 0);
        game->clearAudioCalls();
        won->showStarNumberByScore(c.score);
        // Stars come 0.5 s apart with the first at once, so the fifth is due at 2 s and 2.5 s
        // covers every case.
        game->advance(2.5f);
        EXPECT_EQ(shownStars(won), c.stars);
        EXPECT_EQ(starSounds(), c.stars);
        // The earned stars are the first ones, left to right.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(won->getStars()[i]->isVisible(), i < c.stars) << "star " << i;
        won->removeFromParent();
    }
}

TEST_F(MiniGameOverlays, FiveStarsComeHalfASecondApart) {
    auto* won = GameSuccessfulLayer::create();
    host->addChild(won, 20);
    game->clearAudioCalls();
    won->showStarNumberByScore(30);
    game->frame();
    EXPECT_EQ(shownStars(won), 1) << "the first star at once";
    EXPECT_EQ(starSounds(), 1);
    // Time since the stars were asked for; the frame above has already used 1/60 s.
    float t = 1 / 60.0f;
    for (int n = 2; n <= 5; ++n) {
        const float due = 0.5f * (n - 1);
        // Stops 0.05 s before the star is due, then goes 0.05 s past it. For n = 3 the star is due
        // at 1.0: t is 0.55, so this advances 0.4 to 0.95, where two stars show, and the next step
        // reaches 1.05, where there are three.
        game->advance(due - 0.05f - t);
        t = due - 0.05f;
        EXPECT_EQ(shownStars(won), n - 1) << "before " << due;
        game->advance(0.1f);
        t += 0.1f;
        EXPECT_EQ(shownStars(won), n) << "after " << due;
        EXPECT_EQ(starSounds(), n);
    }
}

TEST_F(MiniGameOverlays, PauseResumesBeforeItResets) {
    struct Case {
        const char* button;
        std::vector<std::string> posts;
    };
    const Case cases[] = {{"ResumeBtn", {"gameResume"}}, {"ResetBtn", {"gameResume", "gameReset"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        posted.clear();
        auto* menu = GamePauseLayer::create();
        host->addChild(menu, 20);
        // Still there while the game hears about it (delivery is synchronous).
        bool presentWhenPosted = false;
        // Registered under the address of the local flag, so it can be removed without touching
        // the fixture's own observers. It has to go before the flag and `menu` leave scope, as the
        // lambda holds both by reference.
        NotificationCenter::getInstance()->addObserver(
            &presentWhenPosted, [&](Ref*) { presentWhenPosted = onStage(menu); }, "gameResume");
        tapChild(menu, c.button);
        NotificationCenter::getInstance()->removeAllObservers(&presentWhenPosted);
        // Compares the whole list, so a reset sent before the resume, or a resume button that also
        // resets, fails here.
        EXPECT_EQ(posted, c.posts);
        EXPECT_TRUE(presentWhenPosted);
        EXPECT_EQ(host->getChildrenCount(), 0u) << "the menu removes itself";
    }
}

TEST_F(MiniGameOverlays, EndOverlaysPostAgainOrNextAndGo) {
    struct Case {
        const char* button;
        const char* post;
    };
    const Case cases[] = {{"ResetBtn", "gameReset"}, {"NextBtn", "gameNext"}};
    for (bool won : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(won ? "success " : "failure ") + c.button);
            posted.clear();
            Layer* end = won ? static_cast<Layer*>(GameSuccessfulLayer::create())
                             : static_cast<Layer*>(GameFailedLayer::create());
            host->addChild(end, 20);
            tapChild(end, c.button);
            // The list must hold exactly one name: a double post, or both notifications from one
            // button, fails as well.
            EXPECT_EQ(posted, std::vector<std::string>{c.post});
            EXPECT_EQ(host->getChildrenCount(), 0u);
        }
}

TEST_F(MiniGameOverlays, DimmedAreaTakesEveryTouch) {
    // Made one at a time: a made but unowned overlay goes with the frame's pool.
    const std::vector<std::function<Layer*()>> makers = {
        [] { return GamePauseLayer::create(); }, [] { return GameSuccessfulLayer::create(); },
        [] { return GameFailedLayer::create(); }, [] { return GameTipLayer::create(); }};
    // The tip layer is tried without addTips(), so it has no children here and must still swallow
    // touches.
    for (const auto& make : makers) {
        Layer* o = make();
        SCOPED_TRACE(o->getName());
        hostTouches = 0;
        posted.clear();
        host->addChild(o, 20);
        // Corners and the middle of the screen, away from the buttons.
        for (const Vec2& p : {Vec2(10, 10), Vec2(630, 950), Vec2(320, 480), Vec2(320, 120)}) game->tap(p);
        EXPECT_EQ(hostTouches, 0);
        EXPECT_TRUE(posted.empty());
        EXPECT_TRUE(onStage(o));
        o->removeFromParent();
        // The same point gave no touch while the overlay was up. One touch now shows that the host
        // does listen there and that the zero above was the overlay's doing.
        game->tap(Vec2(320, 480));
        EXPECT_EQ(hostTouches, 1) << "touches reach the game again";
    }
}

TEST_F(MiniGameOverlays, TipsAppearOnlyWhenAsked) {
    auto* tips = GameTipLayer::create();
    host->addChild(tips, 20);
    EXPECT_EQ(tips->getChildrenCount(), 0u);
    tips->addTips();
    tips->addTips();  // a second call adds nothing more
    // Two children after two calls show that the second call added nothing. The assert also guards
    // the indexing below.
    ASSERT_EQ(tips->getChildrenCount(), 2u);
    EXPECT_EQ(tips->getChildren()[0]->getName(), "Dimmer");
    EXPECT_EQ(tips->getChildren()[1]->getName(), "TipsBg");
}

}  // namespace
