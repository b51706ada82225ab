// How a window shows the fixed game frame: scale, where the picture lies,
// pointer mapping both ways and the frame's corners, for windows of every
// shape, plus the bars being no touch.
#include <gtest/gtest.h>

#include <string>

#include "platform/FrameFit.h"
#include "support/CaseName.h"

using engine::FrameFit;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

struct FitCase {
    const char* name;
    Size frame, window;
    float scale;
    Rect shown;
};

class FrameFitTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(FrameFitTable, ShowsTheWholeFrameCentredAndMapsBothWays) {
    const FitCase& c = GetParam();
    const FrameFit fit(c.frame, c.window);
    EXPECT_NEAR(fit.getScale(), c.scale, 1e-3);
    const Rect& r = fit.getShownRect();
    EXPECT_EQ(r.origin.x, c.shown.origin.x);
    EXPECT_EQ(r.origin.y, c.shown.origin.y);
    EXPECT_EQ(r.size.width, c.shown.size.width);
    EXPECT_EQ(r.size.height, c.shown.size.height);
    // Nothing is cut off: the picture lies inside the window.
    EXPECT_LE(r.origin.x + r.size.width, c.window.width);
    EXPECT_LE(r.origin.y + r.size.height, c.window.height);

    // The frame's four corners (where the corner buttons sit) land on the picture's corners.
    const Vec2 corners[] = {{0, 0}, {c.frame.width, 0}, {0, c.frame.height}, {c.frame.width, c.frame.height}};
    for (const Vec2& corner : corners) {
        const Vec2 w = fit.frameToWindow(corner);
        EXPECT_NEAR(w.x, r.origin.x + corner.x / c.frame.width * r.size.width, 1e-3);
        EXPECT_NEAR(w.y, r.origin.y + corner.y / c.frame.height * r.size.height, 1e-3);
        EXPECT_TRUE(fit.showsFrameAt(w));
        const Vec2 back = fit.windowToFrame(w);
        EXPECT_NEAR(back.x, corner.x, 1e-2);
        EXPECT_NEAR(back.y, corner.y, 1e-2);
    }
    // A touch at the picture's centre is the frame's centre.
    const Vec2 centre = fit.windowToFrame(Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2));
    EXPECT_NEAR(centre.x, c.frame.width / 2, 1e-2);
    EXPECT_NEAR(centre.y, c.frame.height / 2, 1e-2);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FrameFitTable,
    ::testing::Values(
        FitCase{"SameAsFrame", {540, 960}, {540, 960}, 1.0f, {0, 0, 540, 960}},
        FitCase{"LandscapeWindowBarsLeftAndRight", {540, 960}, {1000, 700}, 700.0f / 960, {303, 0, 394, 700}},
        FitCase{"TallThinWindowBarsAboveAndBelow", {540, 960}, {450, 1300}, 450.0f / 540, {0, 250, 450, 800}},
        FitCase{"FullHdFullScreenFromAPhoneFrame", {607, 1080}, {1920, 1080}, 1.0f, {656, 0, 607, 1080}},
        FitCase{"FullHdFullScreenScalesUp", {540, 960}, {1920, 1080}, 1.125f, {656, 0, 608, 1080}},
        FitCase{"TabletFrameInASquareWindow", {1536, 2048}, {800, 800}, 800.0f / 2048, {100, 0, 600, 800}},
        FitCase{"HighDpiDoubleSize", {540, 960}, {1080, 1920}, 2.0f, {0, 0, 1080, 1920}}),
    frosttest::CaseName{});

TEST(FrameFit, BarsAreNoTouchAndDragsStayOnTheEdge) {
    const FrameFit fit(Size(540, 960), Size(1000, 700));  // picture at x 303..697
    EXPECT_FALSE(fit.showsFrameAt(Vec2(100, 350)));
    EXPECT_FALSE(fit.showsFrameAt(Vec2(900, 350)));
    EXPECT_TRUE(fit.showsFrameAt(Vec2(500, 350)));
    const Vec2 edge = fit.clampToShown(Vec2(950, -40));
    EXPECT_EQ(edge.x, 697);
    EXPECT_EQ(edge.y, 0);
    EXPECT_NEAR(fit.windowToFrame(edge).x, 540, 1e-3);
}

TEST(FrameFit, AnEmptyWindowOrFrameShowsNothing) {
    EXPECT_TRUE(FrameFit(Size(540, 960), Size(0, 0)).isEmpty());
    EXPECT_TRUE(FrameFit(Size(0, 0), Size(800, 600)).isEmpty());
    EXPECT_FALSE(FrameFit(Size(0, 0), Size(800, 600)).showsFrameAt(Vec2(1, 1)));
}

}  // namespace
