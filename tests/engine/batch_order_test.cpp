// Draws of one texture join across draws of another only where nothing in
// between overlaps them: apart, alternating pictures take two draw calls;
// stacked, the later picture still covers the earlier one.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "engine.h"
#include "support/Headless.h"
#include "support/TestPictures.h"

using namespace engine;
using frosttest::colorNear;
using frosttest::describe;

namespace {

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255);

struct Placed {
    Vec2 at;
    int texture;  // 0 red, 1 green, 2 white
};

struct Layout {
    std::string name;
    std::vector<Placed> sprites;  // 16x16, drawn in this order
    unsigned drawCalls;
    // Colours expected at points, the top picture where sprites overlap.
    std::vector<std::pair<Vec2, Color4B>> pixels;
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

class BatchOrder : public ::testing::TestWithParam<Layout> {
protected:
    frosttest::Headless env{128, 128};
};

TEST_P(BatchOrder, JoinsOnlyWhatNothingOverlaps) {
    const Layout& l = GetParam();
    Scene* scene = Scene::create();
    Director::getInstance()->setClearColor(Color4F(0, 0, 1, 1));
    Director::getInstance()->runWithScene(scene);
    Texture2D* textures[] = {frosttest::solidTexture("red", kRed), frosttest::solidTexture("green", kGreen),
                             frosttest::solidTexture("white", kWhite)};
    for (const Placed& p : l.sprites) {
        Sprite* s = Sprite::createWithTexture(textures[p.texture]);
        s->setPosition(p.at);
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
               {{{10, 10}, 0}, {{30, 10}, 1}, {{50, 10}, 0}, {{70, 10}, 1}, {{90, 10}, 0}, {{110, 10}, 1}},
               2,
               {{{10, 10}, kRed}, {{30, 10}, kGreen}, {{110, 10}, kGreen}, {{20, 40}, kBlue}}},
        // Red, green over it, red over the green: the last red must not join the first.
        Layout{"Stacked",
               {{{40, 40}, 0}, {{48, 48}, 1}, {{56, 56}, 0}},
               3,
               {{{36, 36}, kRed}, {{45, 45}, kGreen}, {{54, 54}, kRed}}},
        // The third joins the first (nothing between overlaps it), the fourth
        // the second (it is the last draw), on top of the first red; the fifth,
        // on top of that green, cannot move back and draws last.
        Layout{"SomeApartSomeStacked",
               {{{20, 20}, 0}, {{100, 100}, 1}, {{20, 100}, 0}, {{26, 26}, 1}, {{30, 30}, 0}},
               3,
               {{{15, 15}, kRed}, {{20, 20}, kGreen}, {{30, 30}, kRed}, {{100, 100}, kGreen}, {{20, 100}, kRed}}},
        // Two machines apart, each a picture of its own (red, green) under a
        // shared white front: the green moves in front of the first white,
        // so both whites draw as one.
        Layout{"BlockerMovesInFront",
               {{{30, 30}, 0}, {{34, 34}, 2}, {{90, 90}, 1}, {{94, 94}, 2}},
               3,
               {{{25, 25}, kRed}, {{38, 38}, kWhite}, {{85, 85}, kGreen}, {{98, 98}, kWhite}}},
        // The same, but the green overlaps the first white: it must stay
        // over it, and the second white over the green.
        Layout{"BlockerOverlapsWhatItWouldPass",
               {{{30, 30}, 0}, {{34, 34}, 2}, {{44, 44}, 1}, {{52, 52}, 2}},
               4,
               {{{25, 25}, kRed}, {{30, 30}, kWhite}, {{40, 40}, kGreen}, {{56, 56}, kWhite}}},
        // A white on top of red and green: both may draw before it in one
        // order or another, the white still on top of each.
        Layout{"SharedTopOverTwo",
               {{{30, 60}, 0}, {{90, 60}, 1}, {{30, 64}, 2}, {{90, 64}, 2}, {{60, 20}, 0}},
               3,
               {{{30, 54}, kRed}, {{30, 70}, kWhite}, {{90, 54}, kGreen}, {{90, 70}, kWhite}, {{60, 20}, kRed}}}),
    [](const ::testing::TestParamInfo<Layout>& info) { return info.param.name; });

// Scenes of many overlapping, turned, half-transparent sprites of four
// pictures: any change in the order of two draws that share a pixel shows
// in the blended colours. The batched frame must be the unbatched one, to the
// bit, in fewer draw calls.
class BatchOrderMatchesUnbatched : public ::testing::TestWithParam<unsigned> {};

TEST_P(BatchOrderMatchesUnbatched, SamePicture) {
    frosttest::Headless env{160, 160};
    Director::getInstance()->setClearColor(Color4F(0.1f, 0.2f, 0.3f, 1));
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    const Color4B colours[] = {Color4B(255, 0, 0, 140), Color4B(0, 255, 0, 120), Color4B(0, 0, 255, 160),
                               Color4B(255, 255, 0, 100)};
    std::vector<Texture2D*> textures;
    for (int i = 0; i < 4; ++i)
        textures.push_back(frosttest::solidTexture("translucent" + std::to_string(i), colours[i], 8 + 4 * i, 12));
    unsigned seed = GetParam();
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int i = 0; i < 150; ++i) {
        Sprite* s = Sprite::createWithTexture(textures[next() % 4]);
        s->setPosition(static_cast<float>(next() % 170) - 5, static_cast<float>(next() % 170) - 5);
        s->setRotation(static_cast<float>(next() % 360));
        s->setScale(0.5f + static_cast<float>(next() % 100) / 50.0f);
        scene->addChild(s);
    }
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->setBatchingEnabled(false);
    env.frame();
    const unsigned unbatchedCalls = renderer->getDrawCalls();
    Image unbatched;
    ASSERT_TRUE(env.capture(unbatched));
    renderer->setBatchingEnabled(true);
    env.frame();
    const unsigned batchedCalls = renderer->getDrawCalls();
    Image batched;
    ASSERT_TRUE(env.capture(batched));

    EXPECT_LT(batchedCalls, unbatchedCalls);
    ASSERT_EQ(batched.getDataLen(), unbatched.getDataLen());
    size_t differing = 0;
    for (size_t i = 0; i < batched.getDataLen(); i += 4)
        if (std::memcmp(batched.getData() + i, unbatched.getData() + i, 4) != 0) ++differing;
    EXPECT_EQ(differing, 0u) << "pixels differ; draw calls " << batchedCalls << " against " << unbatchedCalls;
}

INSTANTIATE_TEST_SUITE_P(Seeds, BatchOrderMatchesUnbatched, ::testing::Values(1u, 7u, 42u, 1234u, 99991u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return "seed" + std::to_string(info.param);
                         });

}  // namespace

namespace {

// A scroll view's clip is part of its draws: a sprite well inside it draws
// unclipped and batches with the same picture outside the view; one across
// its edge is cut there; one wholly outside costs nothing.
TEST(BatchClipping, InsideJoinsOutsideIsDroppedAcrossTheEdgeIsCut) {
    frosttest::Headless env{128, 128};
    Scene* scene = Scene::create();
    Director::getInstance()->setClearColor(Color4F(0, 0, 1, 1));
    Director::getInstance()->runWithScene(scene);
    Texture2D* red = frosttest::solidTexture("red", kRed);
    ScrollView* view = ScrollView::create(Size(60, 60));
    view->setPosition(20, 20);  // clips to (20, 20)-(80, 80)
    view->setContentSize(Size(60, 60));
    scene->addChild(view);
    // In the view's space: inside, across its top edge, outside.
    for (const Vec2& at : {Vec2(20, 20), Vec2(30, 58), Vec2(200, 30)}) {
        Sprite* s = Sprite::createWithTexture(red);
        s->setPosition(at);
        view->getContainer()->addChild(s);
    }
    Sprite* outside = Sprite::createWithTexture(red);
    outside->setPosition(110, 110);
    scene->addChild(outside);
    env.frame();
    Renderer* r = Director::getInstance()->getRenderer();
    EXPECT_EQ(r->getDrawCalls(), 2u);  // the inside one with the one outside the view, then the cut one
    EXPECT_EQ(r->getCulledQuads(), 1u);
    for (const auto& [at, want] : std::vector<std::pair<Vec2, Color4B>>{
             {{40, 40}, kRed}, {{50, 78}, kRed}, {{50, 84}, kBlue}, {{110, 110}, kRed}, {{100, 40}, kBlue}}) {
        const Color4B got = env.pixelAt(at);
        EXPECT_TRUE(colorNear(got, want, 1)) << at.x << "," << at.y << ": " << describe(got);
    }
}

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
