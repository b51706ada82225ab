// A monkey plays the whole game at random for minutes of game time: taps,
// drags, presses held across frames, the back key, coin balances from empty
// to plenty. Half of its taps go to a button or list item on screen (as a
// child taps what looks tappable), so it gets down the whole road of a drink.
// Nothing may crash, the balance never goes negative, the scene stack stays
// shallow, and a full-length run visits every scene. The seed is printed; rerun a failure with
// FROSTCUP_MONKEY_SEED=<seed>, and play longer with FROSTCUP_MONKEY_SECONDS.
// `make asan` runs it under AddressSanitizer and UndefinedBehaviorSanitizer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "2d/Scene.h"
#include "2d/Transition.h"
#include "base/Director.h"
#include "frame/GameController.h"
#include "support/GameHarness.h"
#include "ui/Control.h"
#include "ui/MenuItem.h"

using namespace engine;
using frosttest::GameHarness;

namespace {

long envNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

std::string stackNames() {
    std::string names;
    for (Scene* s : Director::getInstance()->getSceneStack()) {
        std::string name = s->getChildren().empty() ? "?" : s->getChildren().front()->getName();
        if (auto* t = dynamic_cast<TransitionScene*>(s))
            name = "fade to " +
                   (t->getInScene()->getChildren().empty() ? "?" : t->getInScene()->getChildren().front()->getName());
        names += " " + name;
    }
    return names;
}

bool shownAll(const Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Buttons and list items of the running scene that a tap can reach: visible,
// enabled, and with their centre on the screen.
void collectTappable(Node* node, std::vector<Vec2>& out) {
    for (Node* child : node->getChildren()) {
        const auto* control = dynamic_cast<const Control*>(child);
        const auto* item = dynamic_cast<const MenuItem*>(child);
        if ((control && control->isEnabled()) || (item && item->isEnabled())) {
            const Size size = child->getContentSize();
            const Vec2 centre = child->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
            const Size screen = Director::getInstance()->getVisibleSize();
            if (shownAll(child) && centre.x >= 0 && centre.y >= 0 && centre.x <= screen.width &&
                centre.y <= screen.height)
                out.push_back(centre);
        }
        collectTappable(child, out);
    }
}

std::unique_ptr<GameHarness> bootGame(int width, int height) {
    GameHarness::Options o;
    o.width = width;
    o.height = height;
    o.draw = false;
    auto game = std::make_unique<GameHarness>(o);
    // Every few hundred frames are drawn anyway (below), so drawing code is
    // exercised on whatever the monkey reached.
    return game;
}

TEST(MonkeySoak, RandomPlayNeverCrashesLosesCoinsOrPilesUpScenes) {
    const unsigned seed = static_cast<unsigned>(envNumber("FROSTCUP_MONKEY_SEED", 20261223));
    const long seconds = envNumber("FROSTCUP_MONKEY_SECONDS", 300);
    std::printf("monkey seed %u, %ld s of play\n", seed, seconds);
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 rng(seed);
    srand48(seed);

    const int sizes[][2] = {{640, 960}, {720, 1280}, {768, 1024}};
    const auto& size = sizes[seed % 3];
    auto game = bootGame(size[0], size[1]);
    std::uniform_real_distribution<float> x(0, 640), y(0, 960);
    std::uniform_int_distribution<int> action(0, 99);

    const long frames = seconds * 60;
    int restarts = 0;
    std::set<std::string> visited;
    for (long f = 0; f < frames; ++f) {
        if (Director::getInstance()->isEnded()) {
            // The monkey found Yes on the exit dialog: start the game again.
            ++restarts;
            game.reset();
            game = bootGame(size[0], size[1]);
        }
        // Reaching decoration by play takes a whole mini-game without one
        // stray back key; every 45 s a monkey that has not got to the end of
        // the road yet is put on it, as a player who played on would be: into
        // decoration, or from decoration on to the share scene.
        if (f > 0 && f % (45 * 60) == 0 && !visited.count("DecorationShareLayer")) {
            Scene* running = Director::getInstance()->getRunningScene();
            const bool decorating = running && !running->getChildren().empty() &&
                                    running->getChildren().front()->getName() == "DecorationLayer";
            if (decorating) GameController::getInstance()->enterDecorationShareScene();
            else GameController::getInstance()->enterDecorationScene();
        }
        const int a = action(rng);
        if (a < 3) {
            std::vector<Vec2> tappable;
            if (Scene* s = Director::getInstance()->getRunningScene()) collectTappable(s, tappable);
            if (tappable.empty()) game->tap(Vec2(x(rng), y(rng)));
            else game->headless().tap(tappable[rng() % tappable.size()]);
        } else if (a < 6) {
            game->tap(Vec2(x(rng), y(rng)));
        } else if (a < 8) {
            Vec2 from(x(rng), y(rng)), to(x(rng), y(rng));
            game->press(from);
            for (int i = 1; i <= 10; ++i) {
                game->move(from + (to - from) * (i / 10.0f));
                game->frame();
            }
            game->release(to);
        } else if (a == 8 && action(rng) < 20) {
            game->key(6);
        } else if (a == 9 && action(rng) < 5) {
            GameController::getInstance()->setCoinsCount(std::uniform_int_distribution<int>(0, 60)(rng));
        }
        game->frame();
        if (f % 300 == 0) Director::getInstance()->renderFrame();
        if (Scene* s = Director::getInstance()->getRunningScene())
            if (!s->getChildren().empty() && !s->getChildren().front()->getName().empty())
                visited.insert(s->getChildren().front()->getName());

        ASSERT_GE(GameController::getInstance()->getCoinsCount(), 0) << "frame " << f << ", seed " << seed;
        ASSERT_LE(Director::getInstance()->getSceneStack().size(), 4u)
            << "frame " << f << ", seed " << seed << ", stack:" << stackNames();
    }
    std::string names;
    for (const auto& n : visited) names += " " + n;
    std::printf("monkey done: %ld s of play, %d restart(s) after the exit dialog; scenes visited (%zu):%s\n", seconds,
                restarts, visited.size(), names.c_str());
    // A monkey that never got past the first scene tested nothing; a
    // full-length run gets everywhere.
    EXPECT_GE(visited.size(), 3u) << names;
    if (seconds >= 300) {
        for (const char* scene : {"LoadingLayer", "HomeLayer", "SelectCupLayer", "SelectLidLayer", "CollectJuiceLayer",
                                  "GameLayer", "FavoriteLayer", "DecorationLayer", "DecorationShareLayer"})
            EXPECT_TRUE(visited.count(scene)) << scene << " never visited; seen:" << names << " (seed " << seed << ")";
    }
}

}  // namespace
