// Draws of one texture join across draws of another only where nothing in
// between overlaps them: apart, alternating pictures take two draw calls;
// stacked, the later picture still covers the earlier one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine.h"
#include "support/Headless.h"
#include "support/TestPictures.h"

using namespace engine;
using frosttest::colorNear;
using frosttest::describe;

namespace {

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);

struct Layout {
    std::string name;
    std::vector<Vec2> positions;  // 16x16 sprites, red and green by turns
    unsigned drawCalls;
    // Colours expected at points, the top picture where sprites overlap.
    std::vector<std::pair<Vec2, Color4B>> pixels;
};

class BatchOrder : public ::testing::TestWithParam<Layout> {
protected:
    frosttest::Headless env{128, 128};
};

TEST_P(BatchOrder, JoinsOnlyWhatNothingOverlaps) {
    const Layout& l = GetParam();
    Scene* scene = Scene::create();
    Director::getInstance()->setClearColor(Color4F(0, 0, 1, 1));
    Director::getInstance()->runWithScene(scene);
    Texture2D* red = frosttest::solidTexture("red", kRed);
    Texture2D* green = frosttest::solidTexture("green", kGreen);
    for (size_t i = 0; i < l.positions.size(); ++i) {
        Sprite* s = Sprite::createWithTexture(i % 2 ? green : red);
        s->setPosition(l.positions[i]);
        scene->addChild(s);
    }
    env.frame();
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawCalls(), l.drawCalls);
    for (const auto& [at, want] : l.pixels) {
        Color4B got = env.pixelAt(at);
        EXPECT_TRUE(colorNear(got, want, 1)) << at.x << "," << at.y << ": " << describe(got);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BatchOrder,
    ::testing::Values(
        Layout{"ApartInARow",
               {{10, 10}, {30, 10}, {50, 10}, {70, 10}, {90, 10}, {110, 10}},
               2,
               {{{10, 10}, kRed}, {{30, 10}, kGreen}, {{110, 10}, kGreen}, {{20, 40}, kBlue}}},
        // Red, green over it, red over the green: the last red must not join the first.
        Layout{"Stacked", {{40, 40}, {48, 48}, {56, 56}}, 3, {{{36, 36}, kRed}, {{45, 45}, kGreen}, {{54, 54}, kRed}}},
        // The third joins the first (nothing between overlaps it), the fourth
        // the second (it is the last draw), on top of the first red; the fifth,
        // on top of that green, cannot move back and draws last.
        Layout{"SomeApartSomeStacked",
               {{20, 20}, {100, 100}, {20, 100}, {26, 26}, {30, 30}},
               3,
               {{{15, 15}, kRed}, {{20, 20}, kGreen}, {{30, 30}, kRed}, {{100, 100}, kGreen}, {{20, 100}, kRed}}}),
    [](const ::testing::TestParamInfo<Layout>& info) { return info.param.name; });

}  // namespace

namespace {

// Quads wholly outside the frame are dropped before they cost a draw; one
// that pokes in by a pixel still draws.
TEST(BatchCulling, WhollyOutsideQuadsAreDroppedPartlyInsideOnesDraw) {
    frosttest::Headless env{128, 128};
    Scene* scene = Scene::create();
    Director::getInstance()->setClearColor(Color4F(0, 0, 1, 1));
    Director::getInstance()->runWithScene(scene);
    Texture2D* red = frosttest::solidTexture("red", kRed);
    Texture2D* green = frosttest::solidTexture("green", kGreen);
    for (const Vec2& at : {Vec2(-20, 64), Vec2(148, 64), Vec2(64, -20), Vec2(64, 300)}) {
        Sprite* s = Sprite::createWithTexture(green);  // 16x16: all of it outside
        s->setPosition(at);
        scene->addChild(s);
    }
    Sprite* edge = Sprite::createWithTexture(red);
    edge->setPosition(135, 64);  // reaches x = 127
    scene->addChild(edge);
    env.frame();
    Renderer* r = Director::getInstance()->getRenderer();
    EXPECT_EQ(r->getDrawCalls(), 1u);
    EXPECT_EQ(r->getCulledQuads(), 4u);
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(127.5f, 64)), kRed, 1)) << describe(env.pixelAt(Vec2(127.5f, 64)));
}

}  // namespace
