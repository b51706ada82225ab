// The frame that starts a pour in the juice scene, against an ordinary frame
// of the same scene: the tap loads the slush picture, tints it and uploads a
// texture on the main thread, so this is the frame a child could see hitch.
// Played headless on the content pack at 640x960 through the game harness
// (the drawing included). Each pour is stopped and the cup emptied again so
// every measured frame starts a fresh pour.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "base/Director.h"
#include "frame/GameController.h"
#include "scenes/CollectJuiceLayer.h"
#include "support/GameHarness.h"
#include "widgets/ShadeSprite.h"

namespace {

using Clock = std::chrono::steady_clock;
const engine::Vec2 kCentreMachine(320, 700);

struct JuiceScene {
    std::unique_ptr<frosttest::GameHarness> game = std::make_unique<frosttest::GameHarness>();
    CollectJuiceLayer* layer = nullptr;
    JuiceScene() {
        game->frame();
        GameController::getInstance()->enterCollectJuiceScene();
        game->advance(9);  // fade, intro slide and tip
        engine::Scene* scene = game->runningScene();
        layer = scene && !scene->getChildren().empty() ? dynamic_cast<CollectJuiceLayer*>(scene->getChildren().front())
                                                       : nullptr;
    }
};

void BM_JuicePourStartFrame(benchmark::State& state) {
    JuiceScene s;
    if (!s.layer) {
        state.SkipWithError("the juice scene did not start");
        return;
    }
    frosttest::Headless& h = s.game->headless();
    const engine::Vec2 at = s.game->adaptedPoint(kCentreMachine);
    for (auto _ : state) {
        state.PauseTiming();
        h.press(at);
        h.frame();
        state.ResumeTiming();
        h.release(at);  // the tap lands here: the pour starts
        h.frame();
        state.PauseTiming();
        h.tap(at);  // stop, and empty the cup for the next round
        s.layer->getJuiceShade()->resetScrSprite();
        h.frame();
        state.ResumeTiming();
    }
}

void BM_JuiceOrdinaryFrame(benchmark::State& state) {
    JuiceScene s;
    if (!s.layer) {
        state.SkipWithError("the juice scene did not start");
        return;
    }
    for (auto _ : state) s.game->headless().frame();
}

}  // namespace

BENCHMARK(BM_JuicePourStartFrame)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_JuiceOrdinaryFrame)->Unit(benchmark::kMillisecond)->Iterations(120);
BENCHMARK_MAIN();
