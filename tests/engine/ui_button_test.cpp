// Control buttons and widget buttons through real touches: backgrounds per
// state, the highlight and zoom while pressed, touch-up-inside only when the
// finger is lifted on the button, disabled and hidden buttons letting the
// touch through; scale-9 stretching; bad pictures.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/TestPictures.h"
#include "ui/Button.h"
#include "ui/ControlButton.h"
#include "ui/Scale9Sprite.h"
#include "ui_test_kit.h"

using namespace engine;
using frosttest::colorNear;
using frosttest::describe;

namespace {

// Drives two kinds of button, and the stretchable sprite used behind one of them, through a
// rendered scene, checking pixels read back from the screen as well as object state. Both button
// fixtures paint solid pictures under fixed names, place one button at (320, 480) and record its
// events in a vector, so expectations are mostly counts or exact sequences. Tests act through env:
// a press, move or release, then a frame or a longer advance so that drawing and zoom catch up
// before pixels or scale are read. The opaque colours lie far apart, so a single pixel tells which
// picture is showing.
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kGrey(128, 128, 128, 255);

class UiControlButton : public uitest::SceneTest {
protected:
    // Not owned here: once SetUp has added it, its parent node is what keeps it alive.
    ControlButton* button = nullptr;
    // Filled by the listener that makeButton registers. Tests that run several gestures clear it
    // in between, so that counts apply to one gesture.
    std::vector<Control::EventType> events;

    // The three pictures have to exist before makeButton runs, because it looks them up by name.
    void SetUp() override {
        SceneTest::SetUp();
        uitest::solidPicture("btn/normal.png", kRed, 40, 20);
        uitest::solidPicture("btn/high.png", kGreen, 40, 20);
        uitest::solidPicture("btn/disabled.png", kBlue, 40, 20);
        button = makeButton();
        button->setPosition(320, 480);  // covers x 220..420, y 430..530
        scene->addChild(button);
        env.frame();
    }
    // Gives the highlighted and disabled states their own backgrounds but sets none for SELECTED,
    // which the state test needs for its fallback case. The 40 x 20 pictures are stretched to 200
    // x 100.
    ControlButton* makeButton() {
        ControlButton* b = ControlButton::create(Scale9Sprite::create("btn/normal.png"));
        b->setBackgroundSpriteForState(Scale9Sprite::create("btn/high.png"), Control::State::HIGH_LIGHTED);
        b->setBackgroundSpriteForState(Scale9Sprite::create("btn/disabled.png"), Control::State::DISABLED);
        b->setPreferredSize(Size(200, 100));
        // Event types combine as bit flags, so a single registration covers all six; the listener
        // is told which one happened.
        const auto all = Control::EventType::TOUCH_DOWN | Control::EventType::DRAG_INSIDE |
                         Control::EventType::DRAG_OUTSIDE | Control::EventType::TOUCH_UP_INSIDE |
                         Control::EventType::TOUCH_UP_OUTSIDE | Control::EventType::TOUCH_CANCEL;
        // The fixture pointer is the key of this registration: RemovedTargetsAreNotCalled passes
        // the same pointer to undo part of it.
        b->addTargetWithActionForControlEvents(
            this, [this](Ref*, Control::EventType e) { events.push_back(e); }, all);
        return b;
    }
    // Counts everything recorded since the last clear, earlier gestures included.
    int count(Control::EventType e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

// Applies one change per case to a shared button, then checks that the reported state, the chosen
// sprite and the pixels on screen agree.
TEST_F(UiControlButton, ShowsTheBackgroundOfItsState) {
    struct Case {
        const char* name;
        std::function<void()> apply;
        Control::State state;
        Color4B colour;
    };
    const std::vector<Case> cases = {
        {"normal", [] {}, Control::State::NORMAL, kRed},
        {"highlighted", [this] { button->setHighlighted(true); }, Control::State::HIGH_LIGHTED, kGreen},
        {"disabled", [this] { button->setEnabled(false); }, Control::State::DISABLED, kBlue},
        {"selected falls back to normal", [this] { button->setSelected(true); }, Control::State::SELECTED, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three flags are reset because the cases share one button: without this, the disabled
        // case would leave the button disabled for the selected one.
        button->setEnabled(true);
        button->setSelected(false);
        button->setHighlighted(false);
        c.apply();
        env.frame();
        EXPECT_EQ(button->getState(), c.state);
        // No sprite was set for SELECTED, so for that state the lookup itself has to give the
        // fallback; the red pixels below show that it is the normal picture.
        EXPECT_EQ(button->getBackgroundSprite(), button->getBackgroundSpriteForState(c.state));
        // Middle and near a corner: the background is stretched to the preferred size.
        for (Vec2 p : {Vec2(320, 480), Vec2(224, 434), Vec2(416, 526)}) {
            // (224, 434) is 4 in from the left and bottom edges, (416, 526) is 4 in from the right
            // and top. An unstretched 40 x 20 background would cover x 300..340, y 470..490 and
            // miss both.
            Color4B got = env.pixelAt(p);
            EXPECT_TRUE(colorNear(got, c.colour, 2)) << describe(got) << " at " << toString(p);
        }
    }
    EXPECT_EQ(button->getContentSize(), Size(200, 100));
    // x 214 is 6 left of the button's edge at 220, so the empty black scene has to show there.
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(214, 480)), Color4B(0, 0, 0, 255), 2)) << "nothing outside";
}

TEST_F(UiControlButton, HighlightsAndZoomsWhilePressed) {
    env.press(Vec2(320, 480));
    // Leaves time for the zoom to finish, as the scale is compared with its final value and not
    // with one on the way.
    env.advance(0.1f);
    EXPECT_EQ(button->getState(), Control::State::HIGH_LIGHTED);
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(320, 480)), kGreen, 2));
    EXPECT_FLOAT_EQ(button->getScale(), ControlButton::kDefaultZoom);
    EXPECT_EQ(count(Control::EventType::TOUCH_DOWN), 1);

    env.release(Vec2(320, 480));
    env.advance(0.1f);
    EXPECT_EQ(button->getState(), Control::State::NORMAL);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(320, 480)), kRed, 2));
}

// Starts at 0.5 and not 1, so that a button put back to a fixed scale of 1 would be noticed.
// Highlight and click must still work without the zoom.
TEST_F(UiControlButton, ZoomOffKeepsTheScale) {
    button->setScale(0.5f);
    button->setZoomOnTouchDown(false);
    env.press(Vec2(320, 480));
    env.advance(0.1f);
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_FLOAT_EQ(button->getScale(), 0.5f);
    env.release(Vec2(320, 480));
    env.frame();
    EXPECT_EQ(count(Control::EventType::TOUCH_UP_INSIDE), 1);
}

// The zoom multiplies the scale the button had before the press, and the release goes back to that
// scale, 0.5, instead of 1.
TEST_F(UiControlButton, ZoomIsRelativeToTheButtonsOwnScale) {
    button->setScale(0.5f);
    env.press(Vec2(320, 480));
    env.advance(0.1f);
    EXPECT_FLOAT_EQ(button->getScale(), 0.5f * ControlButton::kDefaultZoom);
    env.release(Vec2(320, 480));
    env.advance(0.1f);
    EXPECT_FLOAT_EQ(button->getScale(), 0.5f);
}

// The place where the finger is lifted decides the outcome, not the path it took; a cancel gives
// neither kind of release.
TEST_F(UiControlButton, TouchUpInsideOnlyWhenReleasedOnTheButton) {
    // moves are the stops between press and release. The three numbers are the expected counts of
    // the possible endings, and exactly one of them is 1 in each row.
    struct Case {
        const char* name;
        std::vector<Vec2> moves;
        Vec2 release;
        bool cancel;
        int upInside, upOutside, cancelled;
    };
    // With the button over x 220..420, y 430..530, (410, 520) is still on it and (600, 480) is 180
    // past its right edge. "off and back" ends at (330, 470), so it counts as a click although the
    // finger had left.
    const std::vector<Case> cases = {
        {"tap", {}, Vec2(320, 480), false, 1, 0, 0},
        {"slide within", {Vec2(400, 500)}, Vec2(410, 520), false, 1, 0, 0},
        {"slide off", {Vec2(600, 480)}, Vec2(600, 480), false, 0, 1, 0},
        {"off and back", {Vec2(600, 480), Vec2(330, 470)}, Vec2(330, 470), false, 1, 0, 0},
        {"cancelled", {}, Vec2(320, 480), true, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        env.press(Vec2(320, 480));
        env.frame();
        for (Vec2 m : c.moves) {
            env.move(m);
            env.frame();
        }
        // The cancelled case ends on the middle of the button, so it is the cancel, not the
        // position, that prevents the click.
        if (c.cancel) env.cancel(c.release);
        else env.release(c.release);
        env.frame();
        EXPECT_EQ(count(Control::EventType::TOUCH_DOWN), 1);
        EXPECT_EQ(count(Control::EventType::TOUCH_UP_INSIDE), c.upInside);
        EXPECT_EQ(count(Control::EventType::TOUCH_UP_OUTSIDE), c.upOutside);
        EXPECT_EQ(count(Control::EventType::TOUCH_CANCEL), c.cancelled);
        EXPECT_FALSE(button->isHighlighted());
    }
    // Sliding off while pressed drops the highlight at once.
    env.press(Vec2(320, 480));
    env.move(Vec2(600, 480));
    EXPECT_FALSE(button->isHighlighted());
    env.release(Vec2(600, 480));

    events.clear();
    env.press(Vec2(100, 100));  // never on the button
    // A touch that began elsewhere does not belong to the button, so lifting it on the button's
    // centre records nothing, not even an outside release.
    env.release(Vec2(320, 480));
    env.frame();
    EXPECT_TRUE(events.empty());
}

// Both buttons cover the same area, so a tap at (320, 480) could go to either; the two counters
// show which one took it.
TEST_F(UiControlButton, DisabledOrHiddenButtonsLetTheTouchThrough) {
    // A second button underneath at the same place gets what the top one declines.
    int lowerClicks = 0;
    ControlButton* lower = ControlButton::create(Scale9Sprite::create("btn/normal.png"));
    lower->setPreferredSize(Size(200, 100));
    lower->setPosition(320, 480);
    lower->addTargetWithActionForControlEvents(
        this, [&](Ref*, Control::EventType) { ++lowerClicks; }, Control::EventType::TOUCH_UP_INSIDE);
    // Order -1 keeps this button behind the holder added next, which uses the default order.
    scene->addChild(lower, -1);
    // An extra parent, so that one case can hide the parent while the button's own visible flag
    // stays on. It sits at the origin, so the button keeps its place on screen.
    Node* holder = Node::create();
    scene->addChild(holder);
    // removeFromParent drops the scene's reference, which may be the last one. This extra
    // reference keeps the button alive until holder has taken its own, and is then given back.
    button->retain();
    button->removeFromParent();
    holder->addChild(button);
    button->release();
    env.frame();

    env.tap(Vec2(320, 480));
    EXPECT_EQ(count(Control::EventType::TOUCH_UP_INSIDE), 1);
    EXPECT_EQ(lowerClicks, 0) << "an enabled button swallows its touches";

    // set(true) puts the top button out of action and set(false) restores it.
    struct Case {
        const char* name;
        std::function<void(bool)> set;
    };
    const std::vector<Case> cases = {
        {"disabled", [this](bool off) { button->setEnabled(!off); }},
        {"invisible", [this](bool off) { button->setVisible(!off); }},
        {"invisible parent", [&](bool off) { holder->setVisible(!off); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        lowerClicks = 0;
        c.set(true);
        env.tap(Vec2(320, 480));
        // No event at all is expected, TOUCH_DOWN included: the touch is declined at the start,
        // not merely denied a click at the end.
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(lowerClicks, 1);
        // Undone before the next case. Otherwise the button would still be invisible itself when
        // the hidden parent is tested, and that case would prove nothing.
        c.set(false);
    }
}

// Here the button has already taken the touch when it goes out of action, so the release on its
// centre must not count as a click. Variant 0 hides it, variant 1 disables it.
TEST_F(UiControlButton, HiddenOrDisabledDuringAPressGivesNoClick) {
    for (int variant = 0; variant < 2; ++variant) {
        events.clear();
        env.press(Vec2(320, 480));
        env.frame();
        if (variant == 0) button->setVisible(false);
        else button->setEnabled(false);
        env.release(Vec2(320, 480));
        env.frame();
        EXPECT_EQ(count(Control::EventType::TOUCH_UP_INSIDE), 0) << variant;
        // Both flags are restored whichever variant ran, so the second press starts on a working
        // button.
        button->setVisible(true);
        button->setEnabled(true);
    }
}

// Takes one event type out of the six registered together. TOUCH_DOWN still arrives, so removal
// works per type and not on the whole registration.
TEST_F(UiControlButton, RemovedTargetsAreNotCalled) {
    button->removeTargetWithActionForControlEvents(this, Control::EventType::TOUCH_UP_INSIDE);
    env.tap(Vec2(320, 480));
    EXPECT_EQ(count(Control::EventType::TOUCH_DOWN), 1);
    EXPECT_EQ(count(Control::EventType::TOUCH_UP_INSIDE), 0);
}

// The fixture's listener and this one both react to the same release, so the button leaves its
// parent in the middle of its own event dispatch and has to survive until that is over.
TEST_F(UiControlButton, AClickHandlerMayRemoveTheButton) {
    button->setName("BtnOk");
    button->addTargetWithActionForControlEvents(
        this, [](Ref* sender, Control::EventType) { static_cast<Node*>(sender)->removeFromParent(); },
        Control::EventType::TOUCH_UP_INSIDE);
    env.tap(Vec2(320, 480));
    // Asks the scene by name, because the button pointer may no longer refer to a live object.
    EXPECT_EQ(scene->getChildByName("BtnOk"), nullptr);
}

// --- Scale-9 -------------------------------------------------------------------

class UiScale9 : public uitest::SceneTest {};

// A 30 x 30 picture of nine 10 x 10 blocks, each its own colour; rows top-down.
Color4B blockColour(int col, int rowFromTop) {
    // Red steps through 40, 140, 240 with the column and green does the same with the row, so two
    // different blocks differ by at least 100 in one channel. Blue falls from 200 at (0, 0) to 60
    // at (2, 2), which keeps every value inside a byte.
    return Color4B(static_cast<uint8_t>(40 + col * 100), static_cast<uint8_t>(40 + rowFromTop * 100),
                   static_cast<uint8_t>(200 - col * 50 - rowFromTop * 20), 255);
}
// Integer division maps pixels 0..9, 10..19 and 20..29 to blocks 0, 1 and 2.
Texture2D* ninePatch() {
    return frosttest::paintedTexture(
        "ninepatch", 30, 30, [](int x, int y) { return blockColour(x / 10, y / 10); }, false);
}

// At 300 x 150 the corners stay 10 x 10, which leaves 280 x 130 for the centre. The probe at (40,
// 5) tells this from plain scaling: enlarged tenfold, column 0 would reach x 100 and still show
// there.
TEST_F(UiScale9, CornersKeepTheirSizeWhileEdgesAndCentreStretch) {
    Scale9Sprite* s = Scale9Sprite::createWithTexture(ninePatch());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(30, 30));
    s->setPreferredSize(Size(300, 150));
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(100, 100);
    scene->addChild(s);
    env.frame();
    // Probes keep clear of block borders, where linear filtering mixes neighbours.
    struct Probe {
        Vec2 at;  // from the sprite's lower-left corner
        int col, rowFromTop;
    };
    // Probe heights count up from the bottom while picture rows count down from the top, so (5, 5)
    // expects row 2 and (5, 145) row 0.
    for (const Probe& p : {Probe{{5, 5}, 0, 2}, Probe{{150, 5}, 1, 2}, Probe{{40, 5}, 1, 2}, Probe{{295, 5}, 2, 2},
                           Probe{{5, 75}, 0, 1}, Probe{{150, 75}, 1, 1}, Probe{{295, 75}, 2, 1}, Probe{{5, 145}, 0, 0},
                           Probe{{150, 145}, 1, 0}, Probe{{295, 145}, 2, 0}}) {
        Color4B got = env.pixelAt(Vec2(100, 100) + p.at);
        EXPECT_TRUE(colorNear(got, blockColour(p.col, p.rowFromTop), 3))
            << toString(p.at) << " " << describe(got) << " want block " << p.col << "," << p.rowFromTop;
    }
}

// The inner rectangle leaves a border of 5 on each side (30 - 5 - 20 = 5). The tint multiplies
// channels, so green and blue become 0 and red stays: 40 in the corner block (0, 2), 140 in the
// middle block (1, 1).
TEST_F(UiScale9, CustomInsetsAndTint) {
    Scale9Sprite* s = Scale9Sprite::createWithTexture(ninePatch(), Rect(5, 5, 20, 20));
    s->setPreferredSize(Size(100, 100));
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(0, 0);
    s->setColor(Color3B(255, 0, 0));
    scene->addChild(s);
    env.frame();
    // 5-point corners show the picture's own corner; the centre shows its middle block.
    Color4B corner = env.pixelAt(Vec2(2, 2)), centre = env.pixelAt(Vec2(50, 50));
    EXPECT_TRUE(colorNear(corner, Color4B(blockColour(0, 2).r, 0, 0, 255), 3)) << describe(corner);
    EXPECT_TRUE(colorNear(centre, Color4B(blockColour(1, 1).r, 0, 0, 255), 3)) << describe(centre);
}

// Two corners of 10 need 20 in each direction, but the area is 12 x 8, so they have to give way
// and not spill outside it.
TEST_F(UiScale9, SmallerThanItsCornersShrinksThem) {
    Scale9Sprite* s = Scale9Sprite::createWithTexture(ninePatch());
    s->setPreferredSize(Size(12, 8));
    // With the identity transform the vertices stay in the sprite's own coordinates, so they
    // compare directly with 0..12 and 0..8 and nothing has to be drawn.
    auto quads = s->makeQuads(AffineTransform::IDENTITY);
    ASSERT_FALSE(quads.empty());
    for (const auto& q : quads)
        for (const auto& v : {q.bl, q.br, q.tl, q.tr}) {
            EXPECT_GE(v.x, 0);
            EXPECT_LE(v.x, 12);
            EXPECT_GE(v.y, 0);
            EXPECT_LE(v.y, 8);
        }
}

TEST_F(UiScale9, MissingPictureLogsTheFileAndGivesNull) {
    // Has to exist before the create call, so that it catches what the call logs.
    frosttest::LogCapture logs;
    EXPECT_EQ(Scale9Sprite::create("dialog/missing_frame.png"), nullptr);
    EXPECT_TRUE(logs.contains("dialog/missing_frame.png"));
}

// --- Widget button -------------------------------------------------------------

class UiWidgetButton : public uitest::SceneTest {
protected:
    ui::Button* button = nullptr;
    // Compared as a whole sequence, so the order and any extra event matter, not just the counts.
    std::vector<ui::Widget::TouchEventType> events;
    void SetUp() override {
        SceneTest::SetUp();
        uitest::solidPicture("wb/normal.png", kRed, 100, 60);
        uitest::solidPicture("wb/pressed.png", kGreen, 100, 60);
        uitest::solidPicture("wb/disabled.png", kGrey, 100, 60);
        button = ui::Button::create("wb/normal.png", "wb/pressed.png", "wb/disabled.png");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a
        // null button.
        ASSERT_NE(button, nullptr);
        button->setPosition(320, 480);  // x 270..370, y 450..510
        button->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType t) { events.push_back(t); });
        scene->addChild(button);
        env.frame();
    }
};

// Lifting the finger off this button is reported as CANCELED, where the control button reports
// TOUCH_UP_OUTSIDE.
TEST_F(UiWidgetButton, ReportsBeganMovedEndedAndShowsThePressedPicture) {
    using T = ui::Widget::TouchEventType;
    env.press(Vec2(320, 480));
    env.frame();
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(320, 480)), kGreen, 2));
    env.move(Vec2(330, 490));
    env.release(Vec2(330, 490));
    env.frame();
    EXPECT_EQ(events, (std::vector<T>{T::BEGAN, T::MOVED, T::ENDED}));
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(320, 480)), kRed, 2));

    events.clear();
    env.press(Vec2(320, 480));
    // 130 past the right edge at x 370.
    env.move(Vec2(500, 480));
    env.release(Vec2(500, 480));
    EXPECT_EQ(events, (std::vector<T>{T::BEGAN, T::MOVED, T::CANCELED}));
}

TEST_F(UiWidgetButton, DisabledOrDimmedButtonsShowTheDisabledPicture) {
    button->setEnabled(false);
    env.tap(Vec2(320, 480));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(320, 480)), kGrey, 2));
    button->setEnabled(true);
    // Enabled again first, so the grey picture checked next comes from the dimming alone.
    button->setBright(false);
    env.frame();
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(320, 480)), kGrey, 2));
    button->setBright(true);
    env.frame();
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(320, 480)), kRed, 2));
}

TEST_F(UiWidgetButton, PressedActionZoomsThePictureNotTheHitArea) {
    button->setPressedActionEnabled(true);
    int data = 42;
    button->setUserData(&data);
    env.press(Vec2(320, 480));
    env.advance(0.1f);
    // kPressedZoom is the amount added to 1, unlike ControlButton::kDefaultZoom, which is the
    // scale factor itself. The zoom goes to the inner picture, so the button's own scale stays 1.
    EXPECT_FLOAT_EQ(button->getShownRenderer()->getScale(), 1 + ui::Button::kPressedZoom);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    env.release(Vec2(320, 480));
    env.advance(0.1f);
    EXPECT_FLOAT_EQ(button->getShownRenderer()->getScale(), 1.0f);
    EXPECT_EQ(button->getUserData(), &data);
}

TEST_F(UiWidgetButton, MissingPictureLogsTheFileAndGivesNull) {
    frosttest::LogCapture logs;
    EXPECT_EQ(ui::Button::create("wb/none.png"), nullptr);
    EXPECT_TRUE(logs.contains("wb/none.png"));
}

}  // namespace
