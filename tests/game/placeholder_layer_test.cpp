// The stand-in first scene draws on every screen shape: sky behind, the cup
// in the middle of the design canvas, the title above it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "2d/Scene.h"
#include "base/Director.h"
#include "frame/GameController.h"
#include "platform/Image.h"
#include "scenes/PlaceholderLayer.h"
#include "support/GameHarness.h"

using namespace engine;
using frosttest::GameHarness;

TEST(PlaceholderLayer, DrawsSkyCupAndTitleOnTallAndWideScreens) {
    struct Case {
        int w, h;
    } cases[] = {{640, 960}, {720, 1280}, {768, 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        GameHarness::Options o;
        o.width = c.w;
        o.height = c.h;
        o.launch = false;
        GameHarness game(o);  // the content pack, for the font when it is there
        GameController::getInstance()->registerSceneFactory(SceneId::Loading,
                                                            [] { return PlaceholderLayer::createScene(); });
        ASSERT_TRUE(game.launch());
        game.advance(0.1f);
        ASSERT_NE(game.findByName("PlaceholderLayer"), nullptr);
        ASSERT_NE(game.findByName("Title"), nullptr);

        const Color4B sky(120, 200, 255, 255);
        // Corners of the real screen, outside the design canvas on wide or tall screens.
        Vec2 rightUp = DaxVisibleRect::getPointOfSceneRightUp();
        EXPECT_TRUE(frosttest::colorNear(game.headless().pixelAt(Vec2(3, 3)), sky, 4));
        EXPECT_TRUE(frosttest::colorNear(game.headless().pixelAt(Vec2(rightUp.x - 3, rightUp.y - 3)), sky, 4));
        // The lowest slush band, inside the cup.
        Color4B band = game.headless().pixelAt(game.adaptedPoint(Vec2(300, 300)));
        EXPECT_FALSE(frosttest::colorNear(band, sky, 30)) << frosttest::describe(band);
        EXPECT_GT(band.r, 200) << frosttest::describe(band);

        if (const char* dir = std::getenv("FROSTCUP_SHOT_DIR")) {
            Image shot;
            if (game.headless().capture(shot))
                shot.saveToFile(std::string(dir) + "/placeholder-" + std::to_string(c.w) + "x" + std::to_string(c.h) +
                                ".png");
        }
    }
}

namespace {

std::unique_ptr<GameHarness> gameAtHome() {
    GameHarness::Options o;
    o.draw = false;
    auto game = std::make_unique<GameHarness>(o);
    game->advance(5.0f);  // loading, then the fade to home
    return game;
}

}  // namespace

TEST(PlaceholderLayer, PushedStandInPopsBackAndOffersNoRoadForward) {
    auto game = gameAtHome();
    ASSERT_NE(game->findByName("HomeLayer"), nullptr);
    // A pushed scene that does not exist yet: the stand-in takes its place.
    GameController::getInstance()->registerSceneFactory(SceneId::Favorite, nullptr);
    GameController::getInstance()->enterFavoriteScene();
    game->frame();
    ASSERT_NE(game->findByName("PlaceholderLayer"), nullptr);
    EXPECT_EQ(game->findByName("MiniGameBtn"), nullptr);
    game->key(6);
    game->frameThroughUncover();
    EXPECT_NE(game->findByName("HomeLayer"), nullptr);
    EXPECT_EQ(Director::getInstance()->getSceneStack().size(), 1u);
}

TEST(PlaceholderLayer, StandInOnTheRoadGoesHomeByItsBackButton) {
    auto game = gameAtHome();
    GameController::getInstance()->registerSceneFactory(SceneId::SelectCup, nullptr);
    GameController::getInstance()->enterSelectCupScene();
    game->advance(0.4f);
    ASSERT_NE(game->findByName("PlaceholderLayer"), nullptr);
    EXPECT_NE(game->findByName("MiniGameBtn"), nullptr);
    game->tap(Vec2(62, 906), BorderLeft, BorderTop);
    game->advance(0.4f);
    EXPECT_NE(game->findByName("HomeLayer"), nullptr);
    EXPECT_EQ(Director::getInstance()->getSceneStack().size(), 1u);
}
