// The scribble canvas on small pictures written to disk: the stroke's dab
// spacing, one Paint dab copying the target, Erase clearing to transparent
// black, transparent brush texels changing nothing, the safe cases (no
// target, no brush picture, a tiny brush), touch painting only once enabled,
// and the erased share the eating canvas reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Items/Scribble/MyScribbleTouchNode.h"
#include "Items/Scribble/Scribble.h"
#include "Items/Scribble/ScribbleNode.h"
#include "Items/Scribble/ScribbleTouchNode.h"
#include "engine.h"
#include "support/CaseName.h"
#include "support/Headless.h"
#include "support/TestPictures.h"

using namespace engine;
using frosttest::colorNear;
using frosttest::describe;

namespace {

// The four opaque colours lie much further apart than the tolerance of 2 used below, so one cannot
// pass for another. kClear and kBlack differ only in alpha, which is what the pixel count cases
// need.
const Color4B kRed(220, 40, 40, 255), kGreen(40, 200, 60, 255), kBlue(30, 60, 210, 255), kYellow(240, 220, 30, 255);
const Color4B kClear(0, 0, 0, 0), kBlack(0, 0, 0, 255);

// Four coloured quadrants, so a shifted copy shows.
Color4B quadrant(int x, int y, int w, int h) {
    if (y < h / 2) return x < w / 2 ? kRed : kGreen;  // top row
    return x < w / 2 ? kBlue : kYellow;
}

// Rows count from the top of the picture and each pixel is four bytes, RGBA. Canvas and touch
// points count y from the bottom, so a touch at y 100 on a 960 high canvas is read near row 960 -
// 100.
Color4B pixel(const Image& img, int x, int row) {
    const uint8_t* p = img.getData() + (static_cast<size_t>(row) * img.getWidth() + x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

class ScribbleTest : public ::testing::Test {
protected:
    frosttest::Headless env{640, 960};

    // Goes through a real file because useTarget and useBrush take paths. The file sits in the
    // environment's own folder, and writing the same name twice in one test replaces the first
    // picture.
    std::string write(const std::string& name, int w, int h, const frosttest::PixelFn& colourAt) {
        const std::string path = env.dir().file(name);
        std::vector<uint8_t> px = frosttest::paintPixels(w, h, colourAt);
        // The new image starts with one reference and RefPtr adds its own; the release drops the
        // first, so the image is freed when img goes out of scope.
        RefPtr<Image> img(new Image());
        img->release();
        EXPECT_TRUE(img->initWithRawData(px.data(), px.size(), w, h));
        EXPECT_TRUE(img->saveToFile(path, false));
        return path;
    }
    std::string quadrants(int w = 32, int h = 32) {
        return write("quadrants.png", w, h, [w, h](int x, int y) { return quadrant(x, y, w, h); });
    }
    std::string solid(const std::string& name, Color4B c, int w, int h) {
        return write(name, w, h, [c](int, int) { return c; });
    }
    // Brush: left half transparent, right half opaque white.
    std::string halfBrush(int size) {
        // With size 32, columns 0 to 15 are transparent and 16 to 31 are white, so one dab tests
        // both kinds of texel.
        return write("half.png", size, size, [size](int x, int) { return x < size / 2 ? kClear : Color4B::WHITE; });
    }
    // Reads the canvas back as a picture. newImage hands over a reference that the release gives
    // up, leaving the returned RefPtr as the owner.
    static RefPtr<Image> read(ScribbleNode* node) {
        RefPtr<Image> img(node->getCanvas()->newImage());
        img->release();
        return img;
    }
};

// --- Stroke spacing -------------------------------------------------------

struct StrokeCase {
    const char* name;
    Vec2 current, previous;
    float step;
    std::vector<float> offsets;  // distances of the dabs from `current`
};

class ScribbleStrokeTest : public ScribbleTest, public ::testing::WithParamInterface<StrokeCase> {};

TEST_P(ScribbleStrokeTest, DabsRunFromTheCurrentPointTowardsThePreviousOne) {
    const StrokeCase& c = GetParam();
    // The step is passed in by hand, so a sprite without a picture will do as the brush.
    Scribble scribble(Sprite::create());
    const std::vector<Vec2> points = scribble.interpolate(c.current, c.previous, c.step);
    ASSERT_EQ(points.size(), c.offsets.size());
    // Offsets run along the unit vector from current to previous: for (0, 0) and (-18, 24) the
    // length is 30, the direction (-0.6, 0.8), and the dab at offset 12 lies at (-7.2, 9.6).
    const Vec2 dir = (c.previous - c.current).getNormalized();
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, (c.current + dir * c.offsets[i]).x, 1e-3f) << i;
        EXPECT_NEAR(points[i].y, (c.current + dir * c.offsets[i]).y, 1e-3f) << i;
    }
}

// Dabs start on the current point and stop short of the previous one, so a move of 24 with step 12
// gives 0 and 12, not 24. A move of 0.6 by 0.6 is about 0.85 long, under one point, and gives
// none. The step is cut to a whole number and is at least 1: 2.5 becomes 2, giving 0, 2, 4, and 0
// becomes 1.
INSTANTIATE_TEST_SUITE_P(
    Strokes, ScribbleStrokeTest,
    ::testing::Values(StrokeCase{"move_30_step_12", Vec2(100, 100), Vec2(130, 100), 12, {0, 12, 24}},
                      StrokeCase{"diagonal_move", Vec2(0, 0), Vec2(-18, 24), 12, {0, 12, 24}},
                      StrokeCase{"previous_point_excluded", Vec2(0, 0), Vec2(24, 0), 12, {0, 12}},
                      StrokeCase{"shorter_than_a_point", Vec2(5, 5), Vec2(5.6f, 5.6f), 12, {}},
                      StrokeCase{"step_zero_moves_by_one", Vec2(0, 0), Vec2(3, 0), 0, {0, 1, 2}},
                      StrokeCase{"fractional_step", Vec2(0, 0), Vec2(5, 0), 2.5f, {0, 2, 4}}),
    frosttest::CaseName{});

// A square brush of the given width, drawn at the given scale, and the dab spacing it must lead
// to.
struct StepCase {
    const char* name;
    int width;
    float scale;
    float step;
};

class ScribbleStepTest : public ScribbleTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ScribbleStepTest, TheStepIsAQuarterOfTheScaledBrushAtLeastOne) {
    const StepCase& c = GetParam();
    Sprite* brush = Sprite::createWithTexture(frosttest::solidTexture("brush", Color4B::WHITE, c.width, c.width));
    brush->setScale(c.scale);
    Scribble scribble(brush);
    EXPECT_FLOAT_EQ(scribble.strokeStep(), c.step);
}

// The quarter is cut to a whole number: 50 / 4 is 12.5 and gives 12. The scale counts before the
// division, so 64 at half size gives 32 / 4 = 8. A brush 3 wide would give 0, and the lower limit
// makes it 1.
INSTANTIATE_TEST_SUITE_P(Brushes, ScribbleStepTest,
                         ::testing::Values(StepCase{"48_wide", 48, 1, 12}, StepCase{"64_at_half", 64, 0.5f, 8},
                                           StepCase{"50_truncated", 50, 1, 12}, StepCase{"3_wide_min_1", 3, 1, 1}),
                         frosttest::CaseName{});

// --- Painting and erasing -----------------------------------------------------

TEST_F(ScribbleTest, OnePaintDabWithTheTargetAsBrushCopiesTheWholeTarget) {
    ScribbleNode* node = ScribbleNode::create(Size(32, 32));
    const std::string target = quadrants();
    ASSERT_TRUE(node->useTarget(target));
    // The target picture doubles as the brush: it is opaque all over and as large as the canvas,
    // so a single dab reaches each pixel.
    ASSERT_TRUE(node->useBrush(target, Scribble::Paint));
    node->paint(Vec2(0, 0));  // the node at the origin: the canvas centre
    RefPtr<Image> img = read(node);
    // Besides a point near each corner, the samples include (15, 15) and (16, 16), which touch the
    // middle from both sides. A copy shifted sideways by a single pixel would turn one of them
    // green or blue.
    for (auto [x, row] : {std::pair{2, 2}, {29, 2}, {2, 29}, {29, 29}, {15, 15}, {16, 16}})
        EXPECT_TRUE(colorNear(pixel(*img, x, row), quadrant(x, row, 32, 32), 2))
            << x << "," << row << " " << describe(pixel(*img, x, row));
}

TEST_F(ScribbleTest, ATargetOffCentreIsSampledWhereItLies) {
    // A 64 canvas, the 32 target at (16, 48): its top-left quarter of the canvas.
    ScribbleNode* node = ScribbleNode::create(Size(64, 64));
    const std::string target = quadrants();
    // Centred at (16, 48), the target covers canvas x 0 to 32 and y 32 to 64, which are picture
    // rows 0 to 31.
    ASSERT_TRUE(node->useTarget(target, Vec2(16, 48)));
    ASSERT_TRUE(node->useBrush(solid("brush16.png", Color4B::WHITE, 16, 16), Scribble::Paint));
    // The node stands at the origin with its canvas centred on it, so canvas point (16, 56) is
    // (-16, 24) here. The 16 point brush then covers x 8 to 24 and picture rows 0 to 15, with the
    // red-green edge at x 16 in its middle.
    node->paint(Vec2(-32 + 16, -32 + 56));  // canvas point (16, 56): across the target's red-green edge
    RefPtr<Image> img = read(node);
    EXPECT_TRUE(colorNear(pixel(*img, 10, 4), kRed, 2)) << describe(pixel(*img, 10, 4));
    EXPECT_TRUE(colorNear(pixel(*img, 20, 4), kGreen, 2)) << describe(pixel(*img, 20, 4));
    // This pixel lies inside the target, so it shows that the brush limits the painting; column 40
    // in the next check lies outside both brush and target.
    EXPECT_TRUE(colorNear(pixel(*img, 20, 20), kClear, 0)) << "below the brush";
    EXPECT_TRUE(colorNear(pixel(*img, 40, 4), kClear, 0)) << "outside the brush";
}

// A brush type and the colour it must leave under the opaque half of the brush. The transparent
// half must leave the canvas alone in either mode.
struct ModeCase {
    const char* name;
    Scribble::BrushType type;
    Color4B underOpaqueBrush;
};

class ScribbleModeTest : public ScribbleTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ScribbleModeTest, TransparentBrushTexelsChangeNothing) {
    const ModeCase& c = GetParam();
    ScribbleNode* node = ScribbleNode::create(Size(32, 32));
    ASSERT_TRUE(node->useTarget(solid("green.png", kGreen, 32, 32)));
    // On an empty canvas, an erase that wrongly worked through transparent texels would leave no
    // trace. The blue ground makes "unchanged" and "cleared" look different.
    node->getCanvas()->clear(0, 0, 1, 1);  // opaque blue before the dab
    ASSERT_TRUE(node->useBrush(halfBrush(32), c.type));
    node->paint(Vec2(0, 0));
    RefPtr<Image> img = read(node);
    // Column 4 lies under the transparent half of the brush and column 28 under the opaque half.
    EXPECT_TRUE(colorNear(pixel(*img, 4, 16), Color4B(0, 0, 255, 255), 1)) << describe(pixel(*img, 4, 16));
    EXPECT_TRUE(colorNear(pixel(*img, 28, 16), c.underOpaqueBrush, 2)) << describe(pixel(*img, 28, 16));
}

INSTANTIATE_TEST_SUITE_P(Modes, ScribbleModeTest,
                         ::testing::Values(ModeCase{"paint_writes_the_target", Scribble::Paint, kGreen},
                                           ModeCase{"erase_clears_to_transparent_black", Scribble::Erase, kClear}),
                         frosttest::CaseName{});

// Each node gets one of the two things painting needs, a brush or a target. In both cases the dab
// must leave the new canvas transparent, and a brush path that is empty or missing must be
// answered with false.
TEST_F(ScribbleTest, NothingIsPaintedWithoutATargetOrWithoutABrushPicture) {
    ScribbleNode* node = ScribbleNode::create(Size(32, 32));
    ASSERT_TRUE(node->useBrush(solid("white.png", Color4B::WHITE, 32, 32), Scribble::Paint));
    node->paint(Vec2(0, 0));
    EXPECT_TRUE(colorNear(pixel(*read(node), 16, 16), kClear, 0)) << "no target";

    ScribbleNode* bare = ScribbleNode::create(Size(32, 32));
    ASSERT_TRUE(bare->useTarget(solid("green.png", kGreen, 32, 32)));
    EXPECT_FALSE(bare->useBrush("", Scribble::Paint));
    EXPECT_FALSE(bare->useBrush(env.dir().file("missing.png"), Scribble::Paint));
    bare->paint(Vec2(0, 0));
    EXPECT_TRUE(colorNear(pixel(*read(bare), 16, 16), kClear, 0)) << "no brush picture";
}

TEST_F(ScribbleTest, AMissingBrushKeepsThePreviousBrush) {
    ScribbleNode* node = ScribbleNode::create(Size(32, 32));
    ASSERT_TRUE(node->useTarget(solid("green.png", kGreen, 32, 32)));
    ASSERT_TRUE(node->useBrush(solid("white.png", Color4B::WHITE, 32, 32), Scribble::Paint));
    // Asks for Erase on purpose: if the failed call had already switched the type, the next line
    // and the dab, which must still paint green, would show it.
    EXPECT_FALSE(node->useBrush(env.dir().file("missing.png"), Scribble::Erase));
    EXPECT_EQ(node->getScribble()->getBrushType(), Scribble::Paint);
    node->paint(Vec2(0, 0));
    EXPECT_TRUE(colorNear(pixel(*read(node), 16, 16), kGreen, 2));
}

TEST_F(ScribbleTest, ASpriteSharingTheTargetsTextureKeepsTheCurrentTarget) {
    ScribbleNode* node = ScribbleNode::create(Size(32, 32));
    const std::string path = solid("green.png", kGreen, 32, 32);
    ASSERT_TRUE(node->useTarget(path, Vec2(10, 10)));
    Sprite* current = node->getScribble()->getTarget();
    Sprite* twin = Sprite::createWithTexture(current->getTexture());
    // A different sprite with the same texture counts as the target already in use, so neither the
    // current sprite nor its position may change.
    node->useTarget(twin, Vec2(3, 3));
    EXPECT_EQ(node->getScribble()->getTarget(), current);
    EXPECT_EQ(current->getPosition(), Vec2(10, 10));
    // Adding a path that is already there succeeds but ignores the new position. A missing file,
    // below, returns false and leaves the current target in place.
    EXPECT_TRUE(node->addTarget(path, Vec2(20, 20)));
    EXPECT_EQ(node->getTargetFor(path)->getPosition(), Vec2(10, 10)) << "an existing target is not moved";
    EXPECT_FALSE(node->useTarget(env.dir().file("missing.png")));
    EXPECT_EQ(node->getScribble()->getTarget(), current);
}

TEST_F(ScribbleTest, TouchesPaintOnlyOnceEnabled) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    ScribbleTouchNode* node = ScribbleTouchNode::create(Size(640, 960));
    node->setPosition(Vec2(320, 480));  // the canvas covers the screen
    scene->addChild(node);
    ASSERT_TRUE(node->useTarget(solid("green_screen.png", kGreen, 640, 960)));
    ASSERT_TRUE(node->useBrush(solid("dot.png", Color4B::WHITE, 16, 16), Scribble::Paint));
    // Let the scene run for a frame before the first touch is sent.
    env.frame();

    env.press(Vec2(100, 100));
    env.move(Vec2(200, 100));
    env.release(Vec2(200, 100));
    // Sampled where the finger went down and halfway along the move, so neither a press nor a drag
    // may paint before enable.
    EXPECT_TRUE(colorNear(pixel(*read(node), 100, 960 - 100), kClear, 0)) << "not enabled";
    EXPECT_TRUE(colorNear(pixel(*read(node), 150, 960 - 100), kClear, 0));

    node->enable();
    env.press(Vec2(100, 300));
    env.move(Vec2(200, 300));
    env.release(Vec2(200, 300));
    RefPtr<Image> img = read(node);
    // The 16 point brush steps by 16 / 4 = 4 points, so neighbouring dabs overlap and the line
    // from 100 to 200 has no gaps at the sampled places.
    for (int x : {100, 130, 150, 196}) EXPECT_TRUE(colorNear(pixel(*img, x, 960 - 300), kGreen, 2)) << x;
    // Row 960 - 340 is 40 points above the stroke, well beyond the 8 points the brush reaches to
    // either side.
    EXPECT_TRUE(colorNear(pixel(*img, 100, 960 - 340), kClear, 0)) << "only along the finger";
}

// --- The erased share ---------------------------------------------------------

struct CountCase {
    const char* name;
    Color4B a, b;  // left and right halves of an 8 x 8 picture
    int count;
};

class ScribbleCountTest : public ScribbleTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(ScribbleCountTest, CountsPixelsNeitherTransparentNorPureBlack) {
    const CountCase& c = GetParam();
    std::vector<uint8_t> px = frosttest::paintPixels(8, 8, [&c](int x, int) { return x < 4 ? c.a : c.b; });
    RefPtr<Image> img(new Image());
    img->release();
    ASSERT_TRUE(img->initWithRawData(px.data(), px.size(), 8, 8));
    // The count needs no node, just a picture. A pixel counts when its alpha is not zero and at
    // least one colour channel is not zero either.
    EXPECT_EQ(MyScribbleTouchNode::calcute(img.get()), c.count);
}

// There is no threshold above zero: blue 1 with alpha 1 still counts. Red 200 with alpha 0 does
// not, and neither does opaque black.
INSTANTIATE_TEST_SUITE_P(Pictures, ScribbleCountTest,
                         ::testing::Values(CountCase{"all_transparent", kClear, kClear, 0},
                                           CountCase{"pure_black", kBlack, kBlack, 0},
                                           CountCase{"coloured_transparent_pixels", Color4B(200, 0, 0, 0), kClear, 0},
                                           CountCase{"half_red", kRed, kClear, 32},
                                           CountCase{"faint_blue", Color4B(0, 0, 1, 1), kBlack, 32},
                                           CountCase{"all_coloured", kRed, kGreen, 64}),
                         frosttest::CaseName{});

// Both numbers are pixel counts: what is still on the canvas, and what the whole target holds.
struct ShareCase {
    const char* name;
    int canvas, target;
    float share;
};

class ScribbleShareTest : public ScribbleTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(ScribbleShareTest, TheShareIsTheRubbedAwayPartOfTheTarget) {
    const ShareCase& c = GetParam();
    EXPECT_FLOAT_EQ(MyScribbleTouchNode::erasedShare(c.canvas, c.target), c.share);
}

// The share is one minus canvas over target: 300 of 400 left gives 0.25. Two cases need care: an
// empty target gives 0 instead of dividing by zero, and 500 of 400 gives 0 instead of -0.25.
INSTANTIATE_TEST_SUITE_P(Counts, ScribbleShareTest,
                         ::testing::Values(ShareCase{"untouched", 400, 400, 0}, ShareCase{"a_quarter", 300, 400, 0.25f},
                                           ShareCase{"all_gone", 0, 400, 1},
                                           // Nothing to eat: nothing has been eaten.
                                           ShareCase{"empty_target", 0, 0, 0},
                                           ShareCase{"more_than_the_target", 500, 400, 0}),
                         frosttest::CaseName{});

TEST_F(ScribbleTest, TheEatingCanvasReportsFromZeroToOneEvery2Point5Seconds) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    MyScribbleTouchNode* node = MyScribbleTouchNode::create(64, 64);
    // A third of the food's pixels are transparent, so the share has to be measured against the
    // coloured pixels of the target and not against the canvas area.
    const std::string food = write("food.png", 64, 64, [](int x, int y) { return (x + y) % 3 ? kRed : kClear; });
    ASSERT_TRUE(node->useTarget(food));
    EXPECT_GT(node->getTargetPixelCount(), 0);
    ASSERT_TRUE(node->useBrush(food, Scribble::Paint));
    // Lays the whole food on the canvas with one dab. This comes before the node is moved, while
    // (0, 0) is still the canvas centre.
    node->paint(Vec2(0, 0));
    node->setPosition(Vec2(320, 480));
    scene->addChild(node);
    node->enable();
    // From here on touches erase. At 128 wide the brush reaches 64 points each way from the centre
    // of the 64 wide canvas, so one tap in the middle clears it all.
    ASSERT_TRUE(node->useBrush(solid("big.png", Color4B::WHITE, 128, 128), Scribble::Erase));

    std::vector<float> shares;
    // The extra 0.1 s puts each check just past a tick: 2.6 s is after the first, 5.1 s after the
    // second and 7.6 s after the third. The first tick finds no callback and must pass quietly.
    env.advance(2.6f);
    EXPECT_TRUE(shares.empty()) << "no report while the callback is empty";
    node->percentCallback = [&shares](float s) { shares.push_back(s); };
    env.advance(2.5f);
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_FLOAT_EQ(shares[0], 0) << "the whole target is there";
    env.tap(Vec2(320, 480));  // one dab covers the canvas
    env.advance(2.5f);
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_FLOAT_EQ(shares[1], 1);
    node->stopPercentSchedule();
    // Five seconds would hold two more reports if the schedule were still running.
    env.advance(5);
    EXPECT_EQ(shares.size(), 2u);
}

}  // namespace
