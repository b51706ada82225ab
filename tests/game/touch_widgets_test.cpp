// The sprite button and the touch sprite: what counts as a press, a click and
// a finished touch, tinting, enabling, visibility, swallowing and hit tests
// that follow scale and rotation.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine.h"
#include "support/CaseName.h"
#include "support/Headless.h"
#include "support/LogCapture.h"
#include "widget_test_assets.h"
#include "widgets/SpriteButton.h"
#include "widgets/TouchSprite.h"

using namespace engine;

namespace {

// The 100 x 60 picture centred here covers x from 270 to 370 and y from 450 to 510. The touch
// points below are chosen against that area.
const Vec2 kCentre(320, 480);
const Vec2 kInside(340, 490);  // inside the 100 x 60 picture at the centre
// A second point inside the picture, for moves and releases that should still count as being on
// it.
const Vec2 kInside2(290, 470);
// 90 above the centre, where the picture reaches only 30, so this point is well outside.
const Vec2 kOutside(320, 600);

class TouchWidgetsTest : public widgettest::WidgetSceneTest {
protected:
    // Writes the pictures before the scene runs, so every test can create its widgets by file
    // name.
    void SetUp() override {
        ASSERT_TRUE(widgettest::writePicture(root, "btn.png", 100, 60));
        ASSERT_TRUE(widgettest::writePicture(root, "wide.png", 200, 40));
        runScene();
    }

    // A listener on a node behind everything that records whether it saw a touch.
    bool* addWitnessBehind() {
        // Static, so the listener can set it without a capture and the returned pointer stays
        // valid. All witnesses share this one flag, and each call resets it, so use one witness at
        // a time.
        static bool seen;
        seen = false;
        Node* back = Node::create();
        back->setContentSize(Size(640, 960));
        // The low z order puts the node behind the widgets. Listeners tied to the scene graph are
        // asked from front to back, so this one is asked last and hears nothing if a widget
        // swallows the touch.
        scene->addChild(back, -100);
        auto* l = EventListenerTouchOneByOne::create();
        // Takes any press without looking at its position, so the flag tells only whether the
        // touch got this far.
        l->onTouchBegan = [](Touch*, Event*) {
            seen = true;
            return true;
        };
        back->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, back);
        return &seen;
    }
};

// --- Sprite button -----------------------------------------------------------

enum class Step { Press, Move, Release, Cancel, Disable, Enable, Hide };
// One step of a scripted touch. The position is used by the four touch steps and ignored by
// Disable, Enable and Hide.
struct Action {
    Step step;
    Vec2 at;
};

// A named script with the number of clicks it must give. The gray flag is passed on as the last
// argument of create().
struct ButtonCase {
    const char* name;
    bool gray;
    std::vector<Action> actions;
    int clicks;
};

class SpriteButtonPathTest : public TouchWidgetsTest, public ::testing::WithParamInterface<ButtonCase> {};

// Plays the steps in order on a fresh button. Since enabling and hiding can be placed between
// press and release, a case shows at which moment each state counts.
TEST_P(SpriteButtonPathTest, ClicksOnlyWhenTheRulesSaySo) {
    const ButtonCase& c = GetParam();
    int clicks = 0;
    Ref* sender = nullptr;
    SpriteButton* button = SpriteButton::create(
        "btn.png",
        [&](Ref* s) {
            ++clicks;
            sender = s;
        },
        true, c.gray);
    ASSERT_NE(button, nullptr);
    button->setPosition(kCentre);
    scene->addChild(button);
    env.frame();

    for (const Action& a : c.actions) {
        switch (a.step) {
        case Step::Press: env.press(a.at); break;
        case Step::Move: env.move(a.at); break;
        case Step::Release: env.release(a.at); break;
        case Step::Cancel: env.cancel(a.at); break;
        case Step::Disable: button->setEnable(false); break;
        case Step::Enable: button->setEnable(true); break;
        case Step::Hide: button->setVisible(false); break;
        }
    }
    EXPECT_EQ(clicks, c.clicks);
    // The sender is looked at only if there was a click, because it stays null in the other cases.
    if (clicks) {
        EXPECT_EQ(sender, button);
    }
    // Holds for every script, including those that end in a cancel, a slide off or a hidden
    // button.
    EXPECT_EQ(button->getColor(), Color3B::WHITE) << "the tint never outlives the press";
}

// Two decisions make a click. The press must start inside on an enabled button, which claims the
// touch; then the touch must end inside while the button is visible. Disabling after the claim
// changes nothing, and enabling after a declined press is too late. Moves in between do not
// matter: from (340, 490) out to (320, 600) and back to (290, 470) still gives one click.
const ButtonCase kButtonCases[] = {
    {"TapInside", true, {{Step::Press, kInside}, {Step::Release, kInside}}, 1},
    {"PressOutsideReleaseInside", true, {{Step::Press, kOutside}, {Step::Release, kInside}}, 0},
    {"PressInsideReleaseOutside", true, {{Step::Press, kInside}, {Step::Release, kOutside}}, 0},
    {"SlideOffAndBackStillClicks",
     true,
     {{Step::Press, kInside}, {Step::Move, kOutside}, {Step::Move, kInside2}, {Step::Release, kInside2}},
     1},
    {"CancelInsideClicksLikeARelease", false, {{Step::Press, kInside}, {Step::Cancel, kInside}}, 1},
    {"CancelOutsideDoesNotClick", false, {{Step::Press, kInside}, {Step::Cancel, kOutside}}, 0},
    {"DisabledDoesNotClick", true, {{Step::Disable, {}}, {Step::Press, kInside}, {Step::Release, kInside}}, 0},
    {"ReEnabledDuringADeclinedPressDoesNotClick",
     true,
     {{Step::Disable, {}}, {Step::Press, kInside}, {Step::Enable, {}}, {Step::Release, kInside}},
     0},
    {"DisabledDuringAClaimedPressStillClicks",
     true,
     {{Step::Press, kInside}, {Step::Disable, {}}, {Step::Release, kInside}},
     1},
    {"HiddenDuringAPressDoesNotClick", true, {{Step::Press, kInside}, {Step::Hide, {}}, {Step::Release, kInside}}, 0},
};

INSTANTIATE_TEST_SUITE_P(Paths, SpriteButtonPathTest, ::testing::ValuesIn(kButtonCases), frosttest::CaseName{});

TEST_F(TouchWidgetsTest, GreyTintWhilePressedOnlyWhenAskedAndGoneAfterSlidingOff) {
    SpriteButton* grey = SpriteButton::create("btn.png", nullptr, true, true);
    // Placed apart from the grey button, at y = 200, so that a press on one cannot reach the
    // other.
    SpriteButton* plain = SpriteButton::create("btn.png", nullptr, true, false);
    ASSERT_TRUE(grey && plain);
    grey->setPosition(kCentre);
    plain->setPosition(Vec2(320, 200));
    scene->addChild(grey);
    scene->addChild(plain);
    env.frame();

    env.press(kInside);
    EXPECT_EQ(grey->getColor(), Color3B(166, 166, 166));
    // The stored start position is the point of the press in scene coordinates, not relative to
    // the button.
    EXPECT_EQ(grey->getTouchBeganPos(), kInside);
    env.move(kInside2);
    EXPECT_EQ(grey->getColor(), Color3B(166, 166, 166)) << "moving inside keeps the tint";
    env.move(kOutside);
    // The tint is set at the press alone and taken off by the first move outside. It therefore
    // does not show whether a release would click, since sliding back in can still do so.
    EXPECT_EQ(grey->getColor(), Color3B::WHITE);
    env.move(kInside);
    EXPECT_EQ(grey->getColor(), Color3B::WHITE) << "coming back does not tint again";
    env.release(kInside);

    env.press(Vec2(320, 200));
    EXPECT_EQ(plain->getColor(), Color3B::WHITE);
    env.release(Vec2(320, 200));

    // Enabling is checked at the press, so a disabled button turns the touch down before any tint
    // is set.
    grey->setEnable(false);
    env.press(kInside);
    EXPECT_EQ(grey->getColor(), Color3B::WHITE) << "a disabled button does not tint";
    env.release(kInside);
}

TEST_F(TouchWidgetsTest, SwallowingFlagDecidesWhetherNodesBehindSeeThePress) {
    for (bool swallow : {true, false}) {
        // Removes the button and the witness of the previous round, so the new pair alone answers
        // the touch.
        scene->removeAllChildren();
        bool* seenBehind = addWitnessBehind();
        int clicks = 0;
        SpriteButton* b = SpriteButton::create(
            "btn.png", [&](Ref*) { ++clicks; }, swallow, false);
        ASSERT_NE(b, nullptr);
        b->setPosition(kCentre);
        scene->addChild(b);
        env.frame();
        env.press(kInside);
        env.release(kInside);
        EXPECT_EQ(clicks, 1);
        // The button clicks in both rounds; the flag only decides whether the node behind sees the
        // press too.
        EXPECT_EQ(*seenBehind, !swallow) << "swallow " << swallow;

        // A press beside the button is never claimed, so it reaches the back.
        *seenBehind = false;
        env.press(kOutside);
        env.release(kOutside);
        EXPECT_TRUE(*seenBehind);
    }
}

TEST_F(TouchWidgetsTest, HitTestFollowsScaleRotationAndAnchor) {
    // The 200 x 40 picture at (320, 480) covers 220 to 420 by 460 to 500. Doubled it covers 120 to
    // 520 by 440 to 520, so (320, 515) hits. Turned by 90 it covers 300 to 340 by 380 to 580, so
    // (320, 570) hits and (410, 480) misses. Anchored at the bottom left it starts at the position
    // and covers 320 to 520 by 480 to 520.
    struct Case {
        const char* name;
        float scale, rotation;
        Vec2 anchor;
        Vec2 touch;
        bool hits;
    };
    // The picture is 200 x 40 at the centre.
    const Case cases[] = {
        {"plain, near the right end", 1, 0, {0.5f, 0.5f}, {415, 480}, true},
        {"plain, above the picture", 1, 0, {0.5f, 0.5f}, {320, 505}, false},
        {"doubled, far right", 2, 0, {0.5f, 0.5f}, {510, 480}, true},
        {"doubled, above the half height", 2, 0, {0.5f, 0.5f}, {320, 515}, true},
        {"turned 90, along the long side now vertical", 1, 90, {0.5f, 0.5f}, {320, 570}, true},
        {"turned 90, where the long side used to be", 1, 90, {0.5f, 0.5f}, {410, 480}, false},
        {"anchored bottom left, to the right", 1, 0, {0, 0}, {510, 490}, true},
        {"anchored bottom left, left of the position", 1, 0, {0, 0}, {300, 490}, false},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        int clicks = 0;
        SpriteButton* b = SpriteButton::create(
            "wide.png", [&](Ref*) { ++clicks; }, true, false);
        TouchSprite* t = TouchSprite::create("wide.png");
        ASSERT_TRUE(b && t);
        // Counts finished touches only. Both delegate methods have to be there, so the other one
        // is empty.
        struct Counter : TouchSpriteDelegate {
            int ended = 0;
            void spriteDidTouchBegan(Touch*, Event*, TouchSprite*) override {}
            void spriteDidTouchEnded(Touch*, Event*, TouchSprite*) override { ++ended; }
        } counter;
        t->setDelegate(&counter);
        // Both widgets get the same placement and one touch serves both. The button goes in first,
        // so the touch sprite lies in front and is asked first. In the other order the swallowing
        // button would keep the touch from it.
        for (Sprite* s : {static_cast<Sprite*>(b), static_cast<Sprite*>(t)}) {
            s->setAnchorPoint(c.anchor);
            s->setScale(c.scale);
            s->setRotation(c.rotation);
            s->setPosition(kCentre);
            scene->addChild(s);
        }
        env.frame();
        env.press(c.touch);
        env.release(c.touch);
        EXPECT_EQ(clicks, c.hits ? 1 : 0) << "button: " << c.name;
        EXPECT_EQ(counter.ended, c.hits ? 1 : 0) << "touch sprite: " << c.name;
        // Takes the touch sprite out of the scene before the counter it reports to goes out of
        // scope at the end of the round.
        scene->removeAllChildren();
    }
}

// The click handler drops the last reference to the button while the button is still handling the
// release. The button must get through this without using freed memory.
TEST_F(TouchWidgetsTest, ButtonRemovedByItsOwnClickIsSafe) {
    int clicks = 0;
    SpriteButton* b = SpriteButton::create(
        "btn.png",
        [&](Ref* sender) {
            ++clicks;
            static_cast<Node*>(sender)->removeFromParentAndCleanup(true);
        },
        true, true);
    ASSERT_NE(b, nullptr);
    b->setPosition(kCentre);
    scene->addChild(b);
    env.frame();  // drains the pool: the scene holds the only reference now
    env.press(kInside);
    env.release(kInside);
    env.frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // A second tap at the same place shows that the listener went away together with the button.
    env.press(kInside);
    env.release(kInside);
    EXPECT_EQ(clicks, 1);
}

// The same tap is made twice, before and after the button joins the scene, and only the second may
// count.
TEST_F(TouchWidgetsTest, ButtonListenerIsQuietWhileTheButtonIsNotInARunningScene) {
    int clicks = 0;
    SpriteButton* b = SpriteButton::create(
        "btn.png", [&](Ref*) { ++clicks; }, true, false);
    ASSERT_NE(b, nullptr);
    // No parent holds the button yet, so this reference keeps it alive until the scene does. The
    // release at the end of the test balances it.
    b->retain();
    b->setPosition(kCentre);
    env.press(kInside);
    env.release(kInside);
    EXPECT_EQ(clicks, 0);
    scene->addChild(b);
    env.frame();
    env.press(kInside);
    env.release(kInside);
    EXPECT_EQ(clicks, 1);
    b->release();
}

TEST_F(TouchWidgetsTest, MissingPicturesGiveNullOrKeepTheOldPicture) {
    // Starts capturing before the failing calls, so that their messages are caught.
    frosttest::LogCapture logs;
    EXPECT_EQ(SpriteButton::create("nothing/here.png", nullptr, true, true), nullptr);
    EXPECT_EQ(TouchSprite::create("nothing/here.png"), nullptr);
    EXPECT_TRUE(logs.contains("nothing/here.png"));

    SpriteButton* b = SpriteButton::create("btn.png", nullptr, true, true);
    ASSERT_NE(b, nullptr);
    // A new picture also changes the button's size from 100 x 60 to 200 x 40, and with it the area
    // that takes touches.
    b->updateButtonImage("wide.png");
    EXPECT_EQ(b->getContentSize(), Size(200, 40));
    Texture2D* before = b->getTexture();
    // On failure the update leaves both texture and size as they were, so the button stays usable,
    // and the missing name goes to the log.
    b->updateButtonImage("missing.png");
    EXPECT_EQ(b->getTexture(), before);
    EXPECT_EQ(b->getContentSize(), Size(200, 40));
    EXPECT_TRUE(logs.contains("missing.png"));
}

// --- Touch sprite --------------------------------------------------------------

struct Recorder : TouchSpriteDelegate {
    // Keeps the reports in the order they came, so a test can compare order and number at once.
    std::vector<std::string> events;
    TouchSprite* lastSprite = nullptr;
    void spriteDidTouchBegan(Touch*, Event*, TouchSprite* s) override {
        events.push_back("began");
        lastSprite = s;
    }
    void spriteDidTouchEnded(Touch*, Event*, TouchSprite* s) override {
        events.push_back("ended");
        lastSprite = s;
    }
};

// Several taps on one sprite and the reports they must give together. Each tap may go up at a
// different place from where it went down.
struct TouchSpriteCase {
    const char* name;
    std::vector<std::pair<Vec2, Vec2>> taps;  // press at, release at
    std::vector<std::string> reports;
};

class TouchSpritePathTest : public TouchWidgetsTest, public ::testing::WithParamInterface<TouchSpriteCase> {};

// Uses one sprite for all taps of a case, because what it reports depends on the touches it has
// already had.
TEST_P(TouchSpritePathTest, ReportsOneFinishedTouchInItsLife) {
    const TouchSpriteCase& c = GetParam();
    TouchSprite* sprite = TouchSprite::create("btn.png");
    ASSERT_NE(sprite, nullptr);
    Recorder rec;
    sprite->setDelegate(&rec);
    sprite->setPosition(kCentre);
    scene->addChild(sprite);
    env.frame();
    for (const auto& [down, up] : c.taps) {
        env.press(down);
        env.release(up);
    }
    EXPECT_EQ(rec.events, c.reports);
    // A touch that stays outside gives no report, and then there is no sprite to compare.
    if (!rec.events.empty()) {
        EXPECT_EQ(rec.lastSprite, sprite);
    }
}

// Each end is judged by its own position. A press inside reports "began" and a release inside
// reports "ended", even when the press was outside. The first release inside finishes the sprite
// for good; a release outside does not, so the next tap reports "began" again.
const TouchSpriteCase kTouchSpriteCases[] = {
    {"TapInside", {{kInside, kInside}}, {"began", "ended"}},
    {"SecondTapReportsNothing", {{kInside, kInside}, {kInside, kInside}}, {"began", "ended"}},
    {"FirstEndedOutsideSoBeganTwice", {{kInside, kOutside}, {kInside, kInside}}, {"began", "began", "ended"}},
    {"BeganOutsideEndedInside", {{kOutside, kInside}}, {"ended"}},
    {"OutsideAltogether", {{kOutside, kOutside}}, {}},
};

INSTANTIATE_TEST_SUITE_P(Paths, TouchSpritePathTest, ::testing::ValuesIn(kTouchSpriteCases), frosttest::CaseName{});

TEST_F(TouchWidgetsTest, TouchSpriteLogsItsReportsAndLetsTheTouchThrough) {
    bool* seenBehind = addWitnessBehind();
    TouchSprite* sprite = TouchSprite::create("btn.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(kCentre);
    scene->addChild(sprite);
    env.frame();
    // Capturing starts just before the tap, so the messages found below come from this touch.
    frosttest::LogCapture logs;
    env.press(kInside);  // no delegate: reports go nowhere, no crash
    env.release(kInside);
    EXPECT_TRUE(*seenBehind) << "a touch sprite never swallows";
    EXPECT_TRUE(logs.contains("------TouchSprite TouchBegan-------"));
    EXPECT_TRUE(logs.contains("------TouchSprite TouchEnded-------"));
    // The touch counts as finished even though no delegate was there to hear of it.
    EXPECT_TRUE(sprite->getIsTouchFinished());

    logs.clear();
    Recorder rec;
    // A delegate set after the finished touch comes too late: the next tap gives it no report and
    // writes nothing to the log.
    sprite->setDelegate(&rec);
    env.press(kInside);
    env.release(kInside);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_FALSE(logs.contains("TouchSprite"));
}

TEST_F(TouchWidgetsTest, TouchSpriteRemovedByItsDelegateIsSafe) {
    // Removes the sprite from inside its own report, as a game object does that disappears when
    // touched.
    struct Remover : TouchSpriteDelegate {
        int ended = 0;
        void spriteDidTouchBegan(Touch*, Event*, TouchSprite*) override {}
        void spriteDidTouchEnded(Touch*, Event*, TouchSprite* s) override {
            ++ended;
            s->removeFromParentAndCleanup(true);
        }
    } remover;
    TouchSprite* sprite = TouchSprite::create("btn.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setDelegate(&remover);
    sprite->setPosition(kCentre);
    scene->addChild(sprite);
    // This frame drains the pool, so the scene holds the last reference and the removal in the
    // delegate really frees the sprite during its own callback.
    env.frame();
    env.press(kInside);
    env.release(kInside);
    env.frame();
    // One report and an empty scene: the removal took effect and the touch was not reported twice.
    EXPECT_EQ(remover.ended, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
