// The juice scene, the busiest of the making scenes (a pager of 19 machines,
// each with an endless fan and churning slush, and the stream while pouring),
// played headless on the content pack at 640x960 through the game harness,
// every frame drawn:
//   PourStartFrame  the frame whose tap starts a pour: it loads the slush
//                   picture, tints it and uploads a texture on the main thread
//   PouringFrame    an ordinary frame while a machine pours
//   OrdinaryFrame   a frame with no pour
//   FullCupCapture  the full cup's capture: the slush drawn off-screen and
//                   written as MyJuice.png
// CPU time is the main thread's; the all_threads_ms counter adds Mesa's and
// the audio threads (getrusage), draw_calls is the renderer's count.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "base/Director.h"
#include "frame/GameController.h"
#include "renderer/Renderer.h"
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

double processCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Frames of the scene as it stands, with all threads' CPU and draw calls.
void measureFrames(benchmark::State& state, JuiceScene& s) {
    const double before = processCpuMs();
    unsigned calls = 0;
    for (auto _ : state) {
        s.game->headless().frame();
        calls = std::max(calls, engine::Director::getInstance()->getRenderer()->getDrawCalls());
    }
    state.counters["all_threads_ms"] = (processCpuMs() - before) / static_cast<double>(state.iterations());
    state.counters["draw_calls"] = calls;
}

void BM_JuiceOrdinaryFrame(benchmark::State& state) {
    JuiceScene s;
    if (!s.layer) {
        state.SkipWithError("the juice scene did not start");
        return;
    }
    measureFrames(state, s);
}

void BM_JuicePouringFrame(benchmark::State& state) {
    JuiceScene s;
    if (!s.layer) {
        state.SkipWithError("the juice scene did not start");
        return;
    }
    s.layer->getJuiceShade()->setSpeed(1);  // the cup must not fill while measuring
    s.game->tap(kCentreMachine);
    s.game->advance(0.3f);
    measureFrames(state, s);
}

void BM_JuiceFullCupCapture(benchmark::State& state) {
    JuiceScene s;
    if (!s.layer) {
        state.SkipWithError("the juice scene did not start");
        return;
    }
    s.game->tap(kCentreMachine);
    s.game->advance(3.1f);  // full: the capture has the whole slush
    for (auto _ : state) s.layer->saveJuiceImage();
}

}  // namespace

BENCHMARK(BM_JuicePourStartFrame)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_JuicePouringFrame)->Unit(benchmark::kMillisecond)->Iterations(120);
BENCHMARK(BM_JuiceOrdinaryFrame)->Unit(benchmark::kMillisecond)->Iterations(120);
BENCHMARK(BM_JuiceFullCupCapture)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_MAIN();
