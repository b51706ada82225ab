// Screen adaptation: the worked values for common screens, where adapted
// positions land, and the edge cases of the border flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/Node.h"
#include "base/Director.h"
#include "base/NotificationCenter.h"
#include "frame/DaxVisibleRect.h"
#include "platform/GLView.h"
#include "support/Headless.h"

using namespace engine;
using frosttest::Headless;

namespace {

// Checks how a 640 x 960 design is stretched to fit other frame sizes, and where points,
// rectangles and pixel margins end up as a result. Apart from the first test, each case builds a
// Headless screen of the wanted size and then calls setupVisibleRect, in that order, because the
// set-up works from the current frame. The results are static data shared by the whole process, so
// they carry over between cases until the next set-up replaces them. The first test depends on
// that set-up not having run yet.
constexpr float kEps = 0.02f;

// The expected values are written to two decimals (1137.78 for 1137.777...), so each axis is
// compared within kEps instead of exactly.
void expectNear(const Vec2& got, const Vec2& want) {
    EXPECT_NEAR(got.x, want.x, kEps);
    EXPECT_NEAR(got.y, want.y, kEps);
}

std::string frameName(int w, int h) { return std::to_string(w) + " x " + std::to_string(h); }

}  // namespace

TEST(DaxVisibleRect, BeforeSetupPositionsAreUnchanged) {
    // The static data is only zero in a fresh process (ctest runs one per case).
    if (DaxVisibleRect::getDesignSize().width != 0) GTEST_SKIP() << "screen already adapted in this process";
    // While the offset is still zero, even the right and top flags, which shift a point the
    // furthest, must leave it where it is. The bool call below sets the same two edges: its order
    // is top, bottom, left, right.
    Vec2 p(600, 900);
    expectNear(DaxVisibleRect::getPositionAdapted(p, BorderRight, BorderTop), p);
    expectNear(DaxVisibleRect::getRealPositionForDesignPosition(p, true, false, false, true), p);
    EXPECT_EQ(DaxVisibleRect::getFrameSize().width, 0.0f);
}

TEST(DaxVisibleRect, WorkedValuesForCommonScreens) {
    struct Case {
        int w, h;
        float scale;
        Size realDesign;
        Vec2 offset;
    } cases[] = {
        {640, 960, 1.0f, {640, 960}, {0, 0}},
        {720, 1280, 1.125f, {640, 1137.78f}, {0, 88.89f}},
        {1080, 1920, 1.6875f, {640, 1137.78f}, {0, 88.89f}},
        {1200, 1920, 1.875f, {640, 1024}, {0, 32}},
        {1536, 2048, 2.1333f, {720, 960}, {40, 0}},
        {320, 480, 0.5f, {640, 960}, {0, 0}},  // 2:3 at half size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(frameName(c.w, c.h));
        Headless screen(c.w, c.h);
        DaxVisibleRect::setupVisibleRect(640, 960);
        // The getter returns design points per pixel, the inverse of the table's scale: 1 / 1.6875
        // = 0.5926. The tolerance is tighter than kEps, which would be coarse for a ratio of this
        // size.
        EXPECT_NEAR(DaxVisibleRect::getRealDesignScale(), 1.0f / c.scale, 1e-4f);
        EXPECT_NEAR(DaxVisibleRect::getRealDesignSize().width, c.realDesign.width, kEps);
        EXPECT_NEAR(DaxVisibleRect::getRealDesignSize().height, c.realDesign.height, kEps);
        expectNear(DaxVisibleRect::getDesignOffset(), c.offset);
        EXPECT_EQ(DaxVisibleRect::getDesignSize(), Size(640, 960));
        // The centre belongs to the unstretched design, so it stays at (320, 480) even when the
        // real design size is 720 wide.
        expectNear(DaxVisibleRect::getDesignCenter(), Vec2(320, 480));

        // The view gets the stretched design resolution without borders, so
        // the whole of it is visible from the origin.
        GLView* view = screen.view();
        EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::NO_BORDER);
        EXPECT_NEAR(view->getDesignResolutionSize().width, c.realDesign.width, kEps);
        EXPECT_NEAR(view->getDesignResolutionSize().height, c.realDesign.height, kEps);
        expectNear(DaxVisibleRect::getPointOfSceneLeftBottom(), Vec2(0, 0));
        expectNear(DaxVisibleRect::getPointOfSceneRightUp(), Vec2(c.realDesign.width, c.realDesign.height));
        expectNear(DaxVisibleRect::getPointOfSceneUp(), Vec2(c.realDesign.width / 2, c.realDesign.height));

        // The frame size is recorded for the retain offsets.
        EXPECT_EQ(DaxVisibleRect::getFrameSize(), Size(static_cast<float>(c.w), static_cast<float>(c.h)));
    }
}

// A flag names the edge whose distance is kept. Left and bottom add nothing, no flag adds the
// offset once, and right and top add it twice. At 1080 x 1920 a design height of 900 becomes 900,
// 988.89 or 1077.78; the last is 60 below the top edge at 1137.78, just as 900 is 60 below 960.
TEST(DaxVisibleRect, AdaptedPositionsKeepEdgeDistances) {
    struct Case {
        int w, h;
        Vec2 design;
        // Held as int so that a case can join two flags with |; they are cast to BorderType just
        // before the calls.
        int horizontal, vertical;
        Vec2 want;
    } cases[] = {
        // Taller screen (9:16): only heights grow.
        {1080, 1920, {600, 900}, BorderNone, BorderNone, {600, 988.89f}},
        {1080, 1920, {600, 900}, BorderNone, BorderTop, {600, 1077.78f}},
        {1080, 1920, {600, 900}, BorderNone, BorderBottom, {600, 900}},
        {1080, 1920, {600, 900}, BorderLeft, BorderNone, {600, 988.89f}},
        {1080, 1920, {600, 900}, BorderRight, BorderNone, {600, 988.89f}},
        {1080, 1920, {40, 920}, BorderLeft, BorderTop, {40, 1097.78f}},
        // Wider screen (3:4): only widths grow.
        {1536, 2048, {600, 900}, BorderRight, BorderNone, {680, 900}},
        {1536, 2048, {600, 900}, BorderLeft, BorderNone, {600, 900}},
        {1536, 2048, {600, 900}, BorderNone, BorderNone, {640, 900}},
        {1536, 2048, {600, 900}, BorderNone, BorderTop, {640, 900}},
        {1536, 2048, {600, 900}, BorderNone, BorderBottom, {640, 900}},
        // Both bits of an axis: left wins over right, top over bottom.
        {1536, 2048, {600, 900}, BorderLeft | BorderRight, BorderNone, {600, 900}},
        {1080, 1920, {600, 900}, BorderNone, BorderTop | BorderBottom, {600, 1077.78f}},
        // A vertical flag in the horizontal argument is ignored, and so on.
        {1080, 1920, {600, 900}, BorderTop, BorderLeft, {600, 988.89f}},
        // The design aspect ratio: everything stays where it was designed.
        {640, 960, {600, 900}, BorderRight, BorderTop, {600, 900}},
        {640, 960, {10, 20}, BorderLeft, BorderBottom, {10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(frameName(c.w, c.h) + " h=" + std::to_string(c.horizontal) + " v=" + std::to_string(c.vertical));
        Headless screen(c.w, c.h);
        DaxVisibleRect::setupVisibleRect(640, 960);
        auto h = static_cast<BorderType>(c.horizontal);
        auto v = static_cast<BorderType>(c.vertical);
        expectNear(DaxVisibleRect::getPositionAdapted(c.design, h, v), c.want);

        Node* node = Node::create();
        DaxVisibleRect::setPositionAdapted(node, c.design.x, c.design.y, h, v);
        expectNear(node->getPosition(), c.want);

        // Only the origin is adapted. The size must come back exactly as given, so that pictures
        // are moved but never stretched.
        Rect r = DaxVisibleRect::getRectAdapted(Rect(c.design, Size(30, 40)), h, v);
        expectNear(r.origin, c.want);
        EXPECT_EQ(r.size, Size(30, 40));

        // The flag variant (top, bottom, left, right) gives the same point.
        Vec2 flagged = DaxVisibleRect::getRealPositionForDesignPosition(
            c.design, c.vertical & BorderTop, c.vertical & BorderBottom, c.horizontal & BorderLeft,
            c.horizontal & BorderRight);
        expectNear(flagged, c.want);
    }
}

TEST(DaxVisibleRect, VectorVariantsChangeTheirArgumentExceptGetRealRects) {
    Headless screen(1080, 1920);
    DaxVisibleRect::setupVisibleRect(640, 960);
    // This frame grows in height alone, so dy is about 88.89 and x stays the same in the checks
    // below.
    const float dy = DaxVisibleRect::getDesignOffset().y;

    std::vector<Vec2> points{{0, 0}, {100, 200}};
    // The points are changed in place and also returned, so a caller that still needs the design
    // positions must copy them first. With the top flag 200 becomes 200 + 2 x 88.89 = 377.78 in
    // both vectors.
    std::vector<Vec2> returned = DaxVisibleRect::getPositionAdapted(points, BorderNone, BorderTop);
    expectNear(points[1], Vec2(100, 200 + 2 * dy));
    expectNear(returned[1], points[1]);

    std::vector<Rect> rects{Rect(10, 10, 5, 5)};
    DaxVisibleRect::getRectAdapted(rects, BorderNone, BorderNone);
    expectNear(rects[0].origin, Vec2(10, 10 + dy));

    std::vector<Vec2> flagged{{100, 200}};
    // The second flag is bottom, so the point keeps its design height.
    DaxVisibleRect::getRealPositionForDesignPosition(flagged, false, true, false, false);
    expectNear(flagged[0], Vec2(100, 200));

    std::vector<Rect> kept{Rect(10, 10, 5, 5)};
    // Unlike the calls above, this one leaves its input alone and returns the moved rectangles.
    // The first flag is top, so 10 becomes 187.78 in the result.
    std::vector<Rect> moved = DaxVisibleRect::getRealRects(kept, true, false, false, false);
    expectNear(kept[0].origin, Vec2(10, 10));
    expectNear(moved[0].origin, Vec2(10, 10 + 2 * dy));
    EXPECT_EQ(moved[0].size, Size(5, 5));
}

// Each rectangle is a strip as thick as the node and centred on its screen edge, so half of it
// lies outside. For the 100 x 50 node the bottom strip runs from y = -25 to 25, and from x = -50
// to 690 on this 640 wide design.
TEST(DaxVisibleRect, EdgeMoveRectangles) {
    Headless screen(1080, 1920);
    DaxVisibleRect::setupVisibleRect(640, 960);
    Size v = Director::getInstance()->getVisibleSize();
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));

    EXPECT_TRUE(DaxVisibleRect::getBottomMoveRect(node).equals(Rect(-50, -25, v.width + 100, 50), kEps));
    EXPECT_TRUE(DaxVisibleRect::getTopMoveRect(node).equals(Rect(0, v.height - 25, v.width, 50), kEps));
    EXPECT_TRUE(DaxVisibleRect::getLeftMoveRect(node).equals(Rect(-50, 0, 100, v.height), kEps));
    EXPECT_TRUE(DaxVisibleRect::getRightMoveRect(node).equals(Rect(v.width - 50, -25, 100, v.height), kEps));
}

TEST(DaxVisibleRect, RetainOffsetsConvertPixelsToDesignPoints) {
    Headless screen(1080, 1920);
    DaxVisibleRect::setupVisibleRect(640, 960);
    int posted = 0;
    // The address of the local counter serves as the observer's key, and the callback holds a
    // reference to it. The observer therefore has to be removed before the test returns; the
    // checks in between are EXPECTs, which carry on after a failure, so the removal is still
    // reached.
    NotificationCenter::getInstance()->addObserver(
        &posted, [&](Ref*) { ++posted; }, "NotifyRetainOffset");

    // The order is left, top, right, bottom. 48 pixels down give 48 x 1137.78 / 1920 = 28.44, kept
    // as 28, and 54 pixels across give exactly 32.
    DaxVisibleRect::initRetainOffset(27, 48, 54, 100);
    // Design points per pixel: 640 / 1080 across, 1137.78 / 1920 down; truncated.
    EXPECT_EQ(DaxVisibleRect::getRetainOffsetLeft(), static_cast<int>(27 * 640.0f / 1080));
    EXPECT_EQ(DaxVisibleRect::getRetainOffsetTop(), static_cast<int>(48 * (1920 / 1.6875f) / 1920));
    EXPECT_EQ(DaxVisibleRect::getRetainOffsetRight(), static_cast<int>(54 * 640.0f / 1080));
    EXPECT_EQ(DaxVisibleRect::getRetainOffsetBottom(), static_cast<int>(100 * (1920 / 1.6875f) / 1920));
    EXPECT_EQ(DaxVisibleRect::getRetainOffsetTop(), 28);
    // One call posts one notification, not one for each side, and it arrives before the call
    // returns, as no frame is run here.
    EXPECT_EQ(posted, 1);
    // This centre is half the frame in pixels, unlike getDesignCenter(), which is in design
    // points.
    expectNear(DaxVisibleRect::getCenterOfScene(), Vec2(540, 960));
    NotificationCenter::getInstance()->removeObserver(&posted, "NotifyRetainOffset");
}

TEST(DaxVisibleRect, RetainOffsetsThatAreWholeDesignPointsStayWhole) {
    // Pixels x real design size / frame size, truncated. Margins chosen so the
    // exact result is a whole number: dividing first would round the ratio
    // and could truncate one point too few.
    struct Case {
        int frameW, frameH;
        int left, top, right, bottom;
        int wantLeft, wantTop, wantRight, wantBottom;
    };
    // At 1440 x 3200 both axes convert by 1 / 2.25 = 0.444..., which a float cannot hold exactly.
    // 9 pixels are exactly 4 points, but a product a hair below 4 would be cut to 3. The first row
    // also has margins that do not come out whole, such as 100 down: 59.26, kept as 59.
    const Case cases[] = {
        {1080, 1920, 27, 48, 54, 100, 16, 28, 32, 59},
        {1440, 3200, 9, 9, 18, 18, 4, 4, 8, 8},
        {1440, 3200, 63, 72, 99, 144, 28, 32, 44, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(frameName(c.frameW, c.frameH));
        Headless screen(c.frameW, c.frameH);
        DaxVisibleRect::setupVisibleRect(640, 960);
        DaxVisibleRect::initRetainOffset(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(DaxVisibleRect::getRetainOffsetLeft(), c.wantLeft);
        EXPECT_EQ(DaxVisibleRect::getRetainOffsetTop(), c.wantTop);
        EXPECT_EQ(DaxVisibleRect::getRetainOffsetRight(), c.wantRight);
        EXPECT_EQ(DaxVisibleRect::getRetainOffsetBottom(), c.wantBottom);
    }
}
