#pragma once
// Boots the game headless on the content pack and puts the coin mini-game
// on the stage without a fade, so "time since the scene entered" is an exact
// count of 1/60 s frames. Every step of the test goes through the fixture's
// frame counter: runTo(t) plays up to t seconds after entry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine.h"
#include "frame/GameController.h"
#include "scenes/GameLayer.h"
#include "scenes/MiniGameScenes.h"
#include "support/GameHarness.h"

namespace minigametest {

// When play starts: three tools slide in (1 s apart, one second each), the
// tips show at 4 s and go at 6 s.
constexpr float kPlayStart = 6.0f;
// 30 countdown ticks of 0.6 s.
constexpr float kPlayLength = 18.0f;

class MiniGameFixture : public ::testing::Test {
protected:
    std::unique_ptr<frosttest::GameHarness> game;
    GameLayer* layer = nullptr;
    int frames = 0;

    void SetUp() override { boot(640, 960, 0, 7); }

    void boot(int w, int h, int coins, long seed) {
        layer = nullptr;
        game.reset();
        frosttest::GameHarness::Options o;
        o.width = w;
        o.height = h;
        o.draw = false;  // whole games of frames; pixels are read by capture
        game = std::make_unique<frosttest::GameHarness>(o);
        GameController::getInstance()->isMiniGamePushed = false;
        registerMiniGameScenes();
        GameController::getInstance()->setCoinsCount(coins);
        game->frame();
        srand48(seed);
        enter();
    }

    // Replaces whatever runs by a fresh mini-game, no transition.
    void enter() {
        engine::Scene* scene = GameLayer::createScene();
        ASSERT_NE(scene, nullptr);
        layer = dynamic_cast<GameLayer*>(scene->getChildren().at(0));
        ASSERT_NE(layer, nullptr);
        engine::Director::getInstance()->replaceScene(scene);
        frames = 0;
        step();
    }

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            game->frame();
            ++frames;
        }
    }
    float now() const { return frames / 60.0f; }
    void runTo(float seconds) {
        const int target = static_cast<int>(std::lround(seconds * 60));
        while (frames < target) step();
    }
    void runFor(float seconds) { runTo(now() + seconds); }

    engine::Vec2 worldOf(engine::Node* node) const {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    // A tap on a node's centre: down, one frame, up, one frame.
    void tapNode(engine::Node* node) {
        const engine::Vec2 at = worldOf(node);
        game->headless().press(at);
        step();
        game->headless().release(at);
        step();
    }
    void tapDesign(const engine::Vec2& p, BorderType h = BorderNone, BorderType v = BorderNone) {
        const engine::Vec2 at = game->adaptedPoint(p, h, v);
        game->headless().press(at);
        step();
        game->headless().release(at);
        step();
    }
    void tapChild(engine::Node* parent, const std::string& name) {
        engine::Node* node = parent ? parent->getChildByName(name) : nullptr;
        ASSERT_NE(node, nullptr) << name;
        tapNode(node);
    }

    // A raised nail still waiting for its hit, or null.
    TouchSprite* unhitNail() const {
        for (int i = 0; i < GameLayer::kHoleCount; ++i)
            if (TouchSprite* n = layer->getRaisedNail(i); n && n->isVisible() && n->getName() == "RaisedNail") return n;
        return nullptr;
    }

    // Plays on until `seconds` after entry, hitting raised nails while fewer
    // than `wanted` hits were made.
    void playHitting(int wanted, float seconds) {
        while (now() < seconds) {
            if (layer->getHitCount() < wanted)
                if (TouchSprite* n = unhitNail()) {
                    tapNode(n);
                    continue;
                }
            step();
        }
    }

    bool isPaused() const { return engine::Director::getInstance()->getScheduler()->isTargetPaused(layer); }
    int playsOf(const std::string& sound) const {
        int n = 0;
        for (const auto& c : game->audioCalls())
            if (c.call == "playEffect" && c.arg == sound) ++n;
        return n;
    }
    template <typename T>
    T* overlay() const {
        for (engine::Node* child : layer->getChildren())
            if (auto* o = dynamic_cast<T*>(child)) return o;
        return nullptr;
    }
    // Index of the first log line containing `text` (-1 when none).
    int logIndex(const std::string& text) const {
        const auto lines = game->log().lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
};

}  // namespace minigametest
