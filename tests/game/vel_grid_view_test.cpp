// The grid view and its simple adapter: layout arithmetic, tap against drag,
// snapping to whole steps, step moves under the lock, and what the adapter
// reports and makes.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine.h"
#include "support/CaseName.h"
#include "support/Headless.h"
#include "widget_test_assets.h"
#include "widgets/OraSimpleAdapter.h"
#include "widgets/VelGridView.h"

using namespace engine;
using Direction = VelGridView::Direction;

namespace {

// Records what the grid reports, so a test can count the reports and compare the offsets they
// carry. Moves are only counted, while each end keeps its position in order. Tests that care about
// later reports empty `ends` first, because laying out a filled grid already adds one.
struct Reports : VelGridViewScrollCallback {
    int scrolling = 0;
    std::vector<Vec2> ends;
    void onScrolling(float, float) override { ++scrolling; }
    void onScrollEnd(float x, float y) override { ends.emplace_back(x, y); }
};

// Shared ground for the grid tests: it builds a filled grid in a running scene, wires both
// callbacks into `reports` and `taps`, and plays finger drags. Expected numbers throughout rest on
// the 100 x 150 item picture written in SetUp.
class GridTest : public widgettest::WidgetSceneTest {
protected:
    Reports reports;
    std::vector<int> taps;

    // The pictures must be on disk before a test makes sprites from them. A failed ASSERT leaves
    // SetUp at once, and gtest then skips the test body, so no test runs with sizes it did not
    // expect.
    void SetUp() override {
        ASSERT_TRUE(widgettest::writePicture(root, "item.png", 100, 150));
        ASSERT_TRUE(widgettest::writePicture(root, "small.png", 100, 120));
        runScene();
    }

    // Makes one normal sprite per item and passes empty selected and disabled lists. A count of 0
    // gives an adapter with no items, which is how a test empties a filled grid.
    OraSimpleAdapter* adapterOf(int count, const char* picture = "item.png") {
        OraSimpleAdapter::Sprites normal;
        for (int i = 0; i < count; ++i) normal.push_back(Sprite::create(picture));
        return OraSimpleAdapter::create(normal, {}, {});
    }

    // A grid of `size` with its lower-left corner at the design origin's
    // `corner`, laid out by `setup` and filled with `count` items.
    VelGridView* makeGrid(Size size, Direction direction, int count, const std::function<void(VelGridView*)>& setup,
                          Vec2 corner = Vec2(100, 100)) {
        VelGridView* grid = VelGridView::create(size);
        grid->setDirection(direction);
        // Margins, spaces and column or row counts are plain fields, so they are filled in before
        // the adapter arrives and its items are laid out with them.
        setup(grid);
        // The grid is placed by its centre, so half the size is added to the corner: a 113 x 744
        // grid at corner (100, 100) goes to (156.5, 472).
        grid->setPosition(corner + Vec2(size.width / 2, size.height / 2));
        // Both callbacks are in place before the adapter is set, so the report of the first layout
        // is recorded too; the layout test expects exactly that one.
        grid->setScrollCallback(&reports);
        grid->setItemClickCall([this](int, MenuItem*, int index) { taps.push_back(index); });
        grid->setAdapter(adapterOf(count));
        scene->addChild(grid);
        env.frame();
        return grid;
    }

    // The vertical cup strip: 113 x 744, one column, 150-point items 40 apart.
    VelGridView* cupStrip() {
        return makeGrid(Size(113, 744), Direction::VERTICAL, 10, [](VelGridView* g) {
            g->m_Columns = 1;
            g->m_VerticalSpace = 40;
            // This gives 555 points below the last item. At the end of the list, offset 0, that
            // item covers 555 to 705 of the 744-point view, so even the last item can come up near
            // the top.
            g->m_MarginBottom = 744 - 189;
        });
    }

    // A horizontal strip, 300 wide, of 100 x 150 items 10 apart.
    VelGridView* pager() {
        // With 560 points of content and 300 in view the offset runs from 0 down to -260. A start
        // at -110 therefore leaves room for one whole 110-point step either way, to 0 or to -220.
        return makeGrid(Size(300, 150), Direction::HORIZONTAL, 5, [](VelGridView* g) {
            g->m_Rows = 1;
            g->m_HorizontalSpace = 10;
            g->m_MarginLeft = 10;
            g->m_MarginRight = 10;
        });
    }

    // The offset along the scroll axis, as one number to compare with whole steps. A horizontal
    // list starts at 0 and goes negative as it moves on; a vertical one starts at its lowest
    // value, -1671 for the cup strip, and rises towards 0.
    static float offsetOf(VelGridView* g) {
        const Vec2 o = g->getScrollView()->getContentOffset();
        return g->getDirection() == Direction::HORIZONTAL ? o.x : o.y;
    }

    // Presses at `from`, moves in `steps` equal moves by `delta` in all, releases.
    void drag(Vec2 from, Vec2 delta, int steps) {
        env.press(from);
        env.frame();
        for (int i = 1; i <= steps; ++i) {
            // The share is taken of the whole distance rather than added up move by move, so the
            // last move lands on `from + delta` without gathered rounding error. The size of a
            // single move matters, since the grid treats small moves differently from large ones.
            env.move(from + delta * (static_cast<float>(i) / static_cast<float>(steps)));
            env.frame();
        }
        // No frame runs after the release, so a caller can check the lock as it stands before any
        // snap time has passed.
        env.release(from + delta);
    }
};

// --- Layout ------------------------------------------------------------------

struct LayoutCase {
    const char* name;
    Direction direction;
    Size grid;
    int count, columns, rows;
    float marginTop, marginLeft, marginRight, marginBottom, hSpace, vSpace;
    Size content;
    // Item size plus space along the scroll axis: 150 + 40 = 190 for the cup strip, 100 + 10 = 110
    // for the pager.
    float step;
    // For a vertical grid this is view height minus content height, 744 - 2415 = -1671, which
    // shows the top of the list. A horizontal grid starts at 0, its left end.
    Vec2 initialOffset;
    int probe;  // an item whose position is checked
    Vec2 probeAt;
};

// gtest finds this by argument lookup and prints the case name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class GridLayoutTest : public GridTest, public ::testing::WithParamInterface<LayoutCase> {};

// Checks the whole layout arithmetic of a case at once: content size, step, starting offset and
// the centre of one probe item. Item positions count from the bottom of the content, so in a
// vertical grid earlier items have larger y.
TEST_P(GridLayoutTest, SizesStepAndPositions) {
    const LayoutCase& c = GetParam();
    VelGridView* grid = makeGrid(c.grid, c.direction, c.count, [&](VelGridView* g) {
        g->m_Columns = c.columns;
        g->m_Rows = c.rows;
        g->m_MarginTop = c.marginTop;
        g->m_MarginLeft = c.marginLeft;
        g->m_MarginRight = c.marginRight;
        g->m_MarginBottom = c.marginBottom;
        g->m_HorizontalSpace = c.hSpace;
        g->m_VerticalSpace = c.vSpace;
    });
    EXPECT_FLOAT_EQ(grid->getScrollView()->getContainerSize().width, c.content.width);
    EXPECT_FLOAT_EQ(grid->getScrollView()->getContainerSize().height, c.content.height);
    EXPECT_FLOAT_EQ(grid->m_AdjustStep, c.step);
    EXPECT_EQ(grid->getScrollView()->getContentOffset(), c.initialOffset);
    ASSERT_EQ(grid->getMenuItemsVector().size(), static_cast<size_t>(c.count));
    EXPECT_EQ(grid->getMenuItemsVector()[static_cast<size_t>(c.probe)]->getPosition(), c.probeAt);
    // One report for the first layout, and no second one from adding the grid to the scene or
    // running a frame.
    ASSERT_EQ(reports.ends.size(), 1u);
    EXPECT_EQ(reports.ends[0], c.initialOffset);
}

// In ThreeColumns, 7 items fill 3 rows, so the height is 20 + 3 x 150 + 2 x 12 + 10 = 504. Item 4
// lies at x = 5 + 108 + 50 = 163 and y = 484 - 162 - 75 = 247. RowsNegative falls back to one row,
// and its 200-point content still starts at offset 0 in a view 300 wide.
INSTANTIATE_TEST_SUITE_P(Grid, GridLayoutTest,
                         ::testing::Values(
                             // 1500 + 9 x 40 + 555 = 2415; item 0 sits at the top of the view.
                             LayoutCase{"CupStrip", Direction::VERTICAL, Size(113, 744), 10, 1, 0, 0, 0, 0, 555, 0, 40,
                                        Size(113, 2415), 190, Vec2(0, -1671), 0, Vec2(50, 2340)},
                             // Three columns, item 4 on the second row in the middle.
                             LayoutCase{"ThreeColumns", Direction::VERTICAL, Size(400, 300), 7, 3, 0, 20, 5, 0, 10, 8,
                                        12, Size(400, 20 + 450 + 24 + 10), 162, Vec2(0, 300 - 504), 4,
                                        Vec2(5 + 108 + 50, 484 - 162 - 75)},
                             // 10 + 5 x 100 + 4 x 10 + 10 = 560 wide, first item at the left.
                             LayoutCase{"Pager", Direction::HORIZONTAL, Size(300, 150), 5, 0, 1, 0, 10, 10, 0, 10, 0,
                                        Size(560, 150), 110, Vec2(0, 0), 2, Vec2(10 + 220 + 50, 75)},
                             // No column count set: one column, not a division by zero.
                             LayoutCase{"ColumnsUnset", Direction::VERTICAL, Size(100, 300), 3, 0, 0, 0, 0, 0, 0, 0, 0,
                                        Size(100, 450), 150, Vec2(0, -150), 2, Vec2(50, 75)},
                             LayoutCase{"RowsNegative", Direction::HORIZONTAL, Size(300, 150), 2, 0, -3, 0, 0, 0, 0, 0,
                                        0, Size(200, 150), 100, Vec2(0, 0), 1, Vec2(150, 75)}),
                         frosttest::CaseName{});

TEST_F(GridTest, AnEmptyAdapterClearsTheItemsButKeepsSizeAndOffset) {
    VelGridView* grid = cupStrip();
    // Drops the report of the first layout, so the check at the end sees only what the empty
    // adapter causes.
    reports.ends.clear();
    grid->setAdapter(adapterOf(0));
    EXPECT_TRUE(grid->getMenuItemsVector().empty());
    EXPECT_EQ(grid->m_Menu->getChildrenCount(), 0u);
    EXPECT_FLOAT_EQ(grid->getScrollView()->getContainerSize().height, 2415);
    EXPECT_EQ(grid->getScrollView()->getContentOffset(), Vec2(0, -1671));
    EXPECT_TRUE(reports.ends.empty());
}

TEST_F(GridTest, TheTagIsTheSpritesAndTheReportedIndexThePosition) {
    OraSimpleAdapter::Sprites normal;
    for (int i = 0; i < 3; ++i) normal.push_back(Sprite::create("item.png"));
    // Three different numbers are in play: the sprite's tag 7 passes to its menu item, the grid's
    // own tag 42 is the callback's first argument, and the item's place 1 is the last. Distinct
    // values show up any mix-up.
    normal[1]->setTag(7);
    VelGridView* grid = VelGridView::create(Size(100, 600));
    grid->m_Columns = 1;
    // Neither starting value is an expected result, so a callback that does not run fails the
    // test.
    int gridTag = 0, reported = -1;
    grid->setTag(42);
    grid->setItemClickCall([&](int tag, MenuItem*, int index) {
        gridTag = tag;
        reported = index;
    });
    grid->setAdapter(OraSimpleAdapter::create(normal, {}, {}));
    grid->setPosition(300, 400);
    scene->addChild(grid);
    env.frame();
    MenuItem* second = grid->getMenuItemsVector()[1];
    EXPECT_EQ(second->getTag(), 7);
    env.tap(second->convertToWorldSpace(Vec2(50, 75)));
    EXPECT_EQ(gridTag, 42);
    EXPECT_EQ(reported, 1);
}

// --- Tap against drag ----------------------------------------------------------

struct TouchCase {
    const char* name;
    bool scrollEnable;
    Vec2 perMove;  // each move event
    int moves;
    bool comeBack;  // the last move returns to the start
    bool tapped;
};

void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

class GridTouchTest : public GridTest, public ::testing::WithParamInterface<TouchCase> {};

// Plays a press, a run of equal moves and a release on item 2, then checks whether the tap
// arrived. Moves below the threshold, or scrolling turned off, must also leave the offset as it
// was.
TEST_P(GridTouchTest, TapsOnlyWithoutADrag) {
    const TouchCase& c = GetParam();
    VelGridView* grid = cupStrip();
    grid->setScrollEnable(c.scrollEnable);
    // Two steps on, so the list can move either way.
    grid->getScrollView()->setContentOffset(Vec2(0, -1671 + 380));
    const float before = offsetOf(grid);
    MenuItem* item = grid->getMenuItemsVector()[2];
    const Vec2 start = item->convertToWorldSpace(Vec2(50, 40));
    Vec2 at = start;
    env.press(at);
    env.frame();
    for (int i = 0; i < c.moves; ++i) {
        at = at + c.perMove;
        env.move(at);
        env.frame();
    }
    if (c.comeBack) {
        at = start;
        env.move(at);
        env.frame();
    }
    env.release(at);
    // Gives a snap that the release may have started time to finish before the offset is read.
    env.advance(1.0f);
    EXPECT_EQ(taps, c.tapped ? std::vector<int>{2} : std::vector<int>{});
    if (c.perMove.length() < VelGridView::kMoveThreshold || !c.scrollEnable) {
        EXPECT_FLOAT_EQ(offsetOf(grid), before);
    }
}

// SidewaysCreepFar ends 20 points away and still taps, because movement across the scroll axis
// does not count against the tap. LongDragScrollingOff strays 40 points in 4-point moves and
// returns; with scrolling off, this does not cancel the tap.
INSTANTIATE_TEST_SUITE_P(Grid, GridTouchTest,
                         ::testing::Values(TouchCase{"StillFinger", true, Vec2(), 0, false, true},
                                           // Each move is under 3 points; the finger ends 10 points away.
                                           TouchCase{"CreepShort", true, Vec2(0, 2), 5, false, true},
                                           // ... ends 20 points away: the 16-point rule drops the tap.
                                           TouchCase{"CreepFar", true, Vec2(0, 2), 10, false, false},
                                           // One 5-point move cancels at once, even back at the start.
                                           TouchCase{"JerkAndBack", true, Vec2(0, 5), 1, true, false},
                                           TouchCase{"SidewaysCreepFar", true, Vec2(2, 0), 10, false, true},
                                           TouchCase{"LongDragScrollingOff", false, Vec2(0, 4), 10, true, true}),
                         frosttest::CaseName{});

TEST_F(GridTest, ACreepingDragSnapsByNothingAndReportsAfterTheSettleDelay) {
    VelGridView* grid = cupStrip();
    grid->getScrollView()->setContentOffset(Vec2(0, -1671 + 380));
    reports.ends.clear();
    // A point inside the strip, which covers about 100 to 213 across and 100 to 844 upwards.
    const Vec2 start(156, 400);
    env.press(start);
    env.frame();
    for (int i = 1; i <= 10; ++i) {
        env.move(start + Vec2(0, 2.0f * static_cast<float>(i)));
        env.frame();
    }
    env.release(start + Vec2(0, 20));
    EXPECT_TRUE(grid->isLocked());
    // The two advances bracket the delay: no report after 0.15 seconds, one report and the lock
    // gone after 0.25. The offset stays at -1291, because moves of 2 points do not scroll the
    // list.
    env.advance(0.15f);
    EXPECT_TRUE(reports.ends.empty());
    env.advance(0.1f);
    EXPECT_FALSE(grid->isLocked());
    ASSERT_EQ(reports.ends.size(), 1u);
    EXPECT_FLOAT_EQ(reports.ends[0].y, -1671 + 380);
}

// --- Snapping --------------------------------------------------------------------

struct SnapCase {
    const char* name;
    Direction direction;
    float dragSteps;
    float restSteps;  // where the list rests, in steps from the start
    // One second per step still to travel: after a drag of -0.6 steps, 0.4 steps remain to -1,
    // which takes 0.4 seconds; after 1.3 steps, the 0.3 back to 1 take 0.3 seconds.
    float seconds;    // length of the snap
};

void PrintTo(const SnapCase& c, std::ostream* os) { *os << c.name; }

class GridSnapTest : public GridTest, public ::testing::WithParamInterface<SnapCase> {};

// Drags by a fraction of a step and follows the snap through its stages: locked on release, still
// moving just before its end, at rest just after it, and reported and unlocked only once the
// settle delay has passed as well. In OnFromPlus13 the list goes from -1291 to -1044, then back 57
// points to -1101.
TEST_P(GridSnapTest, RestsOnAWholeStep) {
    const SnapCase& c = GetParam();
    const bool horizontal = c.direction == Direction::HORIZONTAL;
    VelGridView* grid = horizontal ? pager() : cupStrip();
    const Vec2 axis = horizontal ? Vec2(1, 0) : Vec2(0, 1);
    const float step = grid->m_AdjustStep;
    // Starts away from the ends, so that no case is dragged past one; there the list bounces back
    // instead of snapping.
    const float start = horizontal ? -step : -1671 + 2 * step;
    grid->getScrollView()->setContentOffset(axis * start);
    reports.ends.clear();

    const Vec2 from = grid->convertToWorldSpace(Vec2(50, 60));
    // Six moves keep each one large enough to scroll. The shortest drag, 0.2 x 110 = 22 points,
    // still makes moves of about 3.7 points, above the 3 points named in the touch cases.
    drag(from, axis * (c.dragSteps * step), 6);
    EXPECT_TRUE(grid->isLocked());
    // Halfway through the snap the list is still moving; after it, it rests.
    env.advance(c.seconds - 0.05f);
    EXPECT_GT(std::fabs(offsetOf(grid) - (start + c.restSteps * step)), 0.5f);
    env.advance(0.1f);
    EXPECT_NEAR(offsetOf(grid), start + c.restSteps * step, 0.01f);
    // The list already rests here, but the report waits for the settle delay.
    EXPECT_TRUE(reports.ends.empty());
    env.advance(VelGridView::kSettleDelay);
    EXPECT_FALSE(grid->isLocked());
    ASSERT_EQ(reports.ends.size(), 1u);
    EXPECT_NEAR(offsetOf(grid), start + c.restSteps * step, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Grid, GridSnapTest,
                         ::testing::Values(SnapCase{"BackFromMinus04", Direction::VERTICAL, -0.4f, 0, 0.4f},
                                           SnapCase{"OnFromMinus06", Direction::VERTICAL, -0.6f, -1, 0.4f},
                                           SnapCase{"OnFromPlus13", Direction::VERTICAL, 1.3f, 1, 0.3f},
                                           SnapCase{"SidewaysOnFromMinus06", Direction::HORIZONTAL, -0.6f, -1, 0.4f},
                                           SnapCase{"SidewaysBackFromPlus02", Direction::HORIZONTAL, 0.2f, 0, 0.2f}),
                         frosttest::CaseName{});

TEST_F(GridTest, ADragBeyondAnEndIsNotSnappedAndBouncesBack) {
    VelGridView* grid = cupStrip();
    reports.ends.clear();
    // The list starts at its lowest offset; pulling down goes beyond that end.
    drag(grid->convertToWorldSpace(Vec2(50, 600)), Vec2(0, -100), 5);
    // The bounce does not take the lock or report an end, unlike a snap.
    EXPECT_FALSE(grid->isLocked());
    env.advance(2.0f);
    EXPECT_TRUE(reports.ends.empty());
    EXPECT_NEAR(offsetOf(grid), -1671, 0.01f);
}

// --- Step moves ----------------------------------------------------------------------

TEST_F(GridTest, StepMovesAnimateUnderTheLock) {
    VelGridView* grid = pager();
    reports.ends.clear();
    grid->movePreStep();  // already at the left end: nothing, not even a report
    EXPECT_FALSE(grid->isLocked());
    // The lock is taken within the call itself, before any frame runs, which is why the second
    // call and the tap below have no effect.
    grid->moveNextStep();
    EXPECT_TRUE(grid->isLocked());
    grid->moveNextStep();  // ignored while the first runs
    env.tap(grid->convertToWorldSpace(Vec2(60, 75)));
    EXPECT_TRUE(taps.empty());
    env.advance(VelGridView::kStepDuration + 0.05f);
    EXPECT_FALSE(grid->isLocked());
    // One step, not two: -220 here would mean that the second call had been queued. The single
    // report also confirms that the refused movePreStep made none.
    EXPECT_FLOAT_EQ(offsetOf(grid), -110);
    ASSERT_EQ(reports.ends.size(), 1u);
    EXPECT_TRUE(grid->isNearToLeftTopSide() == false);
    grid->movePreStep();
    env.advance(VelGridView::kStepDuration + 0.05f);
    EXPECT_FLOAT_EQ(offsetOf(grid), 0);
    EXPECT_TRUE(grid->isNearToLeftTopSide());
}

// The same tap is tried with the lock on and then off, so the first result is due to the lock and
// not to a point that misses the item.
TEST_F(GridTest, ALockedGridRefusesTouches) {
    VelGridView* grid = cupStrip();
    grid->setLock(true);
    env.tap(grid->getMenuItemsVector()[0]->convertToWorldSpace(Vec2(50, 75)));
    EXPECT_TRUE(taps.empty());
    grid->setLock(false);
    env.tap(grid->getMenuItemsVector()[0]->convertToWorldSpace(Vec2(50, 75)));
    EXPECT_EQ(taps, std::vector<int>{0});
}

// --- Adapter ------------------------------------------------------------------------

TEST_F(GridTest, AdapterReportsScaledSizesAndScalesItsItems) {
    OraSimpleAdapter::Sprites normal, selected;
    for (int i = 0; i < 3; ++i) {
        normal.push_back(Sprite::create("small.png"));
        selected.push_back(Sprite::create("small.png"));
    }
    OraSimpleAdapter* adapter = OraSimpleAdapter::create(normal, selected, {});
    adapter->setScaleValue(0.8f);
    EXPECT_EQ(adapter->getCount(), 3);
    EXPECT_FALSE(adapter->isEmpty());
    // Sizes come from the 100 x 120 picture times the scale: 80 x 96. The grid must lay out by
    // these scaled sizes, because the items are drawn at the same scale.
    EXPECT_FLOAT_EQ(adapter->getItemWidth(), 80);
    EXPECT_FLOAT_EQ(adapter->getItemHeight(), 96);
    for (int i = 0; i < 3; ++i) {
        auto* item = dynamic_cast<MenuItemSprite*>(adapter->getView(i, nullptr, nullptr));
        ASSERT_NE(item, nullptr);
        EXPECT_FLOAT_EQ(item->getScale(), 0.8f);
        EXPECT_EQ(item->getNormalImage(), normal[static_cast<size_t>(i)]);
        EXPECT_EQ(item->getSelectedImage(), selected[static_cast<size_t>(i)]);
        // The disabled list was empty, so the items have no disabled image; a shorter list is not
        // an error.
        EXPECT_EQ(item->getDisabledImage(), nullptr);
    }
    OraSimpleAdapter* empty = OraSimpleAdapter::create({}, {}, {});
    EXPECT_TRUE(empty->isEmpty());
    // With no sprite to measure, both sizes are 0.
    EXPECT_FLOAT_EQ(empty->getItemWidth(), 0);
    EXPECT_FLOAT_EQ(empty->getItemHeight(), 0);
}

TEST_F(GridTest, ARefreshLaysTheSameSpritesOutAgain) {
    VelGridView* grid = cupStrip();
    auto* first = dynamic_cast<MenuItemSprite*>(grid->getMenuItemsVector()[3]);
    // The sprite is remembered rather than the menu item, as it is the sprite that must survive
    // the refresh.
    Node* sprite = first->getNormalImage();
    grid->refresh();
    env.frame();
    auto* again = dynamic_cast<MenuItemSprite*>(grid->getMenuItemsVector()[3]);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getNormalImage(), sprite);
    // A node has one parent at a time, so the sprite must have left its former item before the new
    // layout could take it in.
    EXPECT_EQ(sprite->getParent(), again);
    // Ten children, not twenty: the former items left the menu when the list was laid out again.
    EXPECT_EQ(grid->m_Menu->getChildrenCount(), 10u);
}

}  // namespace
