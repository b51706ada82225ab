// The decoration item on a plain 640 x 960 screen: its grab area, dragging
// inside the fixed area, scaling and turning with the handle, the tips hiding
// and coming back, the two notifications, and the hidden close button.
#include <gtest/gtest.h>

#include <cmath>

#include "engine.h"
#include "frame/DaxVisibleRect.h"
#include "support/CaseName.h"
#include "support/Headless.h"
#include "support/Touches.h"
#include "widgets/FillMaterialModel.h"
#include "widgets/SpriteButton.h"

using namespace engine;

namespace {

// The middle of the 640 x 960 screen, where the item starts.
const Vec2 kCentre(320, 480);
// The box is 367 x 306 around the centre.
constexpr float kLeft = 320 - 183.5f, kRight = 320 + 183.5f, kBottom = 480 - 153, kTop = 480 + 153;
// The handle sits on the lower right corner at (503.5, 327), the close button on the upper left at
// (136.5, 633). Both hold for an unturned item at scale 1 on kCentre.
const Vec2 kHandle(kRight, kBottom);
const Vec2 kClose(kLeft, kTop);

// The raw pointers are owned by the scene tree. A test that deletes the item can go on using it
// only because heldItem keeps a reference.
class FillMaterialModelTest : public ::testing::Test {
protected:
    frosttest::Headless env{640, 960};
    Layer* layer = nullptr;
    FillMaterialModel* item = nullptr;
    // Held so the tests can still ask a deleted item where it is.
    RefPtr<FillMaterialModel> heldItem;

    void SetUp() override {
        // Fixes the area that the border cases are worked out from, before the item is created.
        DaxVisibleRect::setupVisibleRect(640, 960);
        Scene* scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        Director::getInstance()->runWithScene(scene);
        item = add(kCentre);
        // A fatal failure in SetUp skips the test body, so the tests can use item without checking
        // it.
        ASSERT_NE(item, nullptr);
        heldItem = RefPtr<FillMaterialModel>(item);
        // Lets one frame pass, so that the tests do not begin on a scene that has yet to run.
        env.frame();
    }
    // Items share z order 0, so one added later lies above those before it. Returns null when the
    // picture cannot be loaded.
    FillMaterialModel* add(const Vec2& at) {
        FillMaterialModel* m = FillMaterialModel::create("deco/sprinkles/free/sprinkles0.png");
        if (!m) return nullptr;
        m->setPosition(at);
        layer->addChild(m);
        return m;
    }
    // Down at `from`, a few moves, up at `to`.
    void drag(const Vec2& from, const Vec2& to) {
        env.press(from);
        // Four equal steps; dividing by 4.0f keeps the fraction, where integer division would give
        // 0 until the last step. The last move already lands on the target, so the release adds no
        // distance.
        for (int i = 1; i <= 4; ++i) env.move(from + (to - from) * (i / 4.0f));
        env.release(to);
    }
    // Deleting takes the item out of its parent, so the parent tells whether it is still there.
    bool isOnStage(FillMaterialModel* m) const { return m->getParent() == layer; }
};

struct GrabCase {
    const char* name;
    Vec2 at;
    bool grabs;
};

// Takes the parameter through WithParamInterface, because the base fixture is already a
// testing::Test.
class FillMaterialGrabTest : public FillMaterialModelTest, public ::testing::WithParamInterface<GrabCase> {};

TEST_P(FillMaterialGrabTest, TheGrabAreaIsTheBoxWith27PointsAround) {
    const GrabCase& c = GetParam();
    // Calls the handler directly, past the dispatcher, so its return value shows whether the item
    // claims the touch.
    EXPECT_EQ(item->onTouchBegan(frosttest::touchAt(c.at).get(), nullptr), c.grabs);
}

// Points lie one point either side of the limit. The box starts at x 136.5, so the area starts at
// 109.5: 110.5 grabs and 108.5 does not. The corner case shows that the margin is not rounded off.
INSTANTIATE_TEST_SUITE_P(Points, FillMaterialGrabTest,
                         ::testing::Values(GrabCase{"centre", kCentre, true},
                                           GrabCase{"26_left_of_box", Vec2(kLeft - 26, 480), true},
                                           GrabCase{"28_left_of_box", Vec2(kLeft - 28, 480), false},
                                           GrabCase{"26_above_box", Vec2(320, kTop + 26), true},
                                           GrabCase{"28_above_box", Vec2(320, kTop + 28), false},
                                           GrabCase{"26_past_both_corners", Vec2(kRight + 26, kBottom - 26), true},
                                           GrabCase{"28_right_of_box", Vec2(kRight + 28, 480), false}),
                         frosttest::CaseName{});

TEST_F(FillMaterialModelTest, ATurnedItemIsHitInItsOwnTurnedBox) {
    item->setRotation(90);  // the box now stands 306 wide and 367 high
    // 203.5 above the centre: inside the turned reach of 183.5 + 27 = 210.5, but outside the 180
    // an unturned box would have.
    EXPECT_TRUE(item->onTouchBegan(frosttest::touchAt(Vec2(320, 480 + 183.5f + 20)).get(), nullptr));
    // The reverse: 183 to the right is beyond the turned reach of 153 + 27 = 180, yet an unturned
    // box would take it.
    EXPECT_FALSE(item->onTouchBegan(frosttest::touchAt(Vec2(320 + 153 + 30, 480)).get(), nullptr));
}

struct BoundCase {
    const char* name;
    Vec2 pull;      // far beyond a border
    Vec2 expected;  // where the centre stops
};

class FillMaterialBoundTest : public FillMaterialModelTest, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(FillMaterialBoundTest, DraggingStopsTheCentreAtTheBorder) {
    const BoundCase& c = GetParam();
    // The pulls of 900 go well past the borders, in steps of 225, so the position has to be held
    // back during the moves.
    drag(kCentre, kCentre + c.pull);
    EXPECT_NEAR(item->getPositionX(), c.expected.x, 0.01f);
    EXPECT_NEAR(item->getPositionY(), c.expected.y, 0.01f);
}

// The centre may go from 150 to 640 across and from 80 to 760 up. Pulled left it would reach 320 -
// 900 = -580 and stops at 150. The limits apply to the centre, so at the right edge half of the
// item is off the screen.
INSTANTIATE_TEST_SUITE_P(Borders, FillMaterialBoundTest,
                         ::testing::Values(BoundCase{"left_150_inside", Vec2(-900, 0), Vec2(150, 480)},
                                           BoundCase{"right_reaches_the_edge", Vec2(900, 0), Vec2(640, 480)},
                                           BoundCase{"top_200_below", Vec2(0, 900), Vec2(320, 760)},
                                           BoundCase{"bottom_80_above", Vec2(0, -900), Vec2(320, 80)},
                                           BoundCase{"free_move_inside", Vec2(-40, 30), Vec2(280, 510)}),
                         frosttest::CaseName{});

struct ScaleCase {
    const char* name;
    float distance;  // of the finger from the centre, along the handle's line
    float scale;
};

class FillMaterialScaleTest : public FillMaterialModelTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(FillMaterialScaleTest, TheHandleScalesByTheFingersDistance) {
    const ScaleCase& c = GetParam();
    // Keeps the finger on the line from centre to handle, so its distance changes but its angle
    // does not.
    const Vec2 dir = (kHandle - kCentre).getNormalized();
    drag(kHandle, kCentre + dir * c.distance);
    EXPECT_NEAR(item->getScale(), c.scale, 1e-4f);
    EXPECT_NEAR(item->getRotation(), 0, 0.01f) << "straight out does not turn";
    EXPECT_EQ(item->getPosition(), kCentre) << "the handle does not drag";
}

// The scale is the finger's distance divided by sqrt(20000), about 141.4, held between 0.5 and
// 1.5: 400 would give 2.83 and 30 would give 0.21. It does not depend on where the finger started:
// the handle is about 238.9 out, yet ending at 141.4 gives exactly 1.
INSTANTIATE_TEST_SUITE_P(Distances, FillMaterialScaleTest,
                         ::testing::Values(ScaleCase{"unit_at_sqrt_20000", std::sqrt(20000.0f), 1.0f},
                                           ScaleCase{"larger", 1.2f * std::sqrt(20000.0f), 1.2f},
                                           ScaleCase{"clamped_at_1_5", 400, 1.5f},
                                           ScaleCase{"clamped_at_0_5", 30, 0.5f}),
                         frosttest::CaseName{});

TEST_F(FillMaterialModelTest, AQuarterTurnOfTheFingerTurnsTheItemWithIt) {
    const Vec2 start = kHandle - kCentre;
    // Turns (x, y) into (-y, x): the start (183.5, -153) becomes (153, 183.5).
    const Vec2 quarter(-start.y, start.x);  // a quarter turn counter-clockwise
    env.press(kHandle);
    // Nine steps of 10 degrees on a circle, so the finger's distance stays the same through the
    // whole turn.
    for (int i = 1; i <= 9; ++i) {
        const float a = i * 10 * 3.14159265f / 180;
        env.move(kCentre +
                 Vec2(start.x * std::cos(a) - start.y * std::sin(a), start.x * std::sin(a) + start.y * std::cos(a)));
    }
    env.release(kCentre + quarter);
    // Negative, because rotation counts clockwise as positive.
    EXPECT_NEAR(item->getRotation(), -90, 0.01f);
    EXPECT_NEAR(item->getScale(), 1.5f, 1e-4f)
        << "the handle lies beyond 1.5 x sqrt(20000): scale and turn in one gesture";
    // The handle ends up on the finger's line.
    const Vec2 handle = item->convertToWorldSpace(item->getZoomHandle()->getPosition()) - kCentre;
    // Compares directions, not points: at scale 1.5 the handle is about 358 from the centre while
    // the finger is still at 238.9.
    EXPECT_NEAR(handle.getNormalized().x, quarter.getNormalized().x, 1e-3f);
    EXPECT_NEAR(handle.getNormalized().y, quarter.getNormalized().y, 1e-3f);
}

TEST_F(FillMaterialModelTest, OfTwoOverlappingItemsTheOneOnTopMoves) {
    // Added second, so it lies on top. The press at x 340 falls into the grab area of both items.
    FillMaterialModel* top = add(kCentre + Vec2(40, 0));
    env.frame();
    drag(kCentre + Vec2(20, 0), kCentre + Vec2(20, 60));
    EXPECT_EQ(top->getPosition(), kCentre + Vec2(40, 60));
    EXPECT_EQ(item->getPosition(), kCentre);
    // The raise has to be undone on release, or repeated touches would change the stacking for
    // good.
    EXPECT_EQ(top->getLocalZOrder(), 0) << "raised by 50 while touched, lowered after";
}

TEST_F(FillMaterialModelTest, TipsHideASecondAfterEnteringAndReturnOnTouch) {
    EXPECT_TRUE(item->getIsTipsShown());
    // Just short of the one second after which the tips hide.
    env.advance(0.9f);
    EXPECT_TRUE(item->getIsTipsShown());
    env.press(kCentre);  // cancels the pending hide
    EXPECT_EQ(item->getLocalZOrder(), 50);
    // Longer than the delay while the finger is still down: a held item keeps its tips.
    env.advance(1.5f);
    EXPECT_TRUE(item->getIsTipsShown());
    EXPECT_TRUE(item->getCloseButton()->isVisible());
    env.release(kCentre);
    // The release starts a fresh second: shown at 0.95, hidden at 1.05.
    env.advance(0.95f);
    EXPECT_TRUE(item->getIsTipsShown());
    env.advance(0.1f);
    EXPECT_FALSE(item->getIsTipsShown());
    EXPECT_FALSE(item->getCloseButton()->isVisible());
    EXPECT_FALSE(item->getZoomHandle()->isVisible());
    env.press(kCentre);
    EXPECT_TRUE(item->getIsTipsShown()) << "back at once";
    EXPECT_TRUE(item->getZoomHandle()->isVisible());
    env.release(kCentre);
}

TEST_F(FillMaterialModelTest, ForbiddenFreezesAndAllowedReleasesWithTipsHiddenUntilTouched) {
    // Sent through the notification centre, so the sender needs no pointer to the items.
    NotificationCenter::getInstance()->postNotification(FillMaterialModel::kForbiddenNotification);
    EXPECT_FALSE(item->getIsTipsShown());
    drag(kCentre, kCentre + Vec2(50, 0));
    EXPECT_EQ(item->getPosition(), kCentre);
    env.tap(kClose);
    EXPECT_TRUE(isOnStage(item)) << "the close button does nothing while frozen";
    // Waits past the one second delay, so that no hide left over from entering can affect the
    // checks that follow.
    env.advance(1.5f);

    NotificationCenter::getInstance()->postNotification(FillMaterialModel::kAllowedNotification);
    EXPECT_FALSE(item->getIsTipsShown());
    // Allowing does not bring the tips back by itself; the press at the start of this drag does.
    drag(kCentre, kCentre + Vec2(50, 0));
    EXPECT_EQ(item->getPosition(), kCentre + Vec2(50, 0));
    EXPECT_TRUE(item->getIsTipsShown());
    // The button moved along with the item, so the tap is shifted by the same 50. It comes within
    // a second of the release, while the button is still visible.
    env.tap(kClose + Vec2(50, 0));
    EXPECT_FALSE(isOnStage(item)) << "the visible close button deletes";
}

TEST_F(FillMaterialModelTest, AHiddenCloseButtonSwallowsTheTouchWithoutDeleting) {
    env.advance(1.1f);
    ASSERT_FALSE(item->getIsTipsShown());
    // The corner also lies in the item's own grab area. If the hidden button let the touch
    // through, the item would take it and show its tips.
    env.tap(kClose);
    EXPECT_TRUE(isOnStage(item));
    EXPECT_FALSE(item->getIsTipsShown()) << "the item never saw the touch";
    env.advance(0.1f);
    env.tap(kCentre);
    EXPECT_TRUE(item->getIsTipsShown());
    // The tap on the centre has just brought the button back, so the same point now deletes.
    env.tap(kClose);
    EXPECT_FALSE(isOnStage(item));
}

TEST_F(FillMaterialModelTest, AMissingPictureGivesNoItem) {
    // Both factories answer a missing picture or texture with null, so callers must check before
    // using the item.
    EXPECT_EQ(FillMaterialModel::create("deco/nothing_here.png"), nullptr);
    EXPECT_EQ(FillMaterialModel::createWithTexture(nullptr), nullptr);
}

}  // namespace
