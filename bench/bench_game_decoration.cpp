// The decoration and eating hot paths on the content pack, headless at
// 1080 x 1920 (a 640 x 1137 design-size canvas), each beside a plain
// reference in the same run:
//   Dab            one eraser dab on the eating canvas (custom shader, its own
//                  render pass and flush) / PlainStamp: the same quad drawn with
//                  the ordinary sprite program into the same canvas
//   ShareReadBack  the canvas read back into an image / ShareCount: counting its
//                  visible pixels / ShareCountPerChannel: a plain per-channel count /
//                  ShareReport: the game's report (read-back into a kept buffer + count)
//   NextCaptures   Next's two captures handed to the picture writer (the main
//                  thread's part) / NextCapturesWritten: until both files are
//                  written / OneCapture: one screen-sized capture of an empty
//                  layer written as PNG on the calling thread
//   Frame40Items   one drawn frame of the decoration scene with 40 items /
//                  FrameNoItems: the same scene without items
// Options: --size=WxH before the benchmark flags. Every timed step waits for
// the GPU (glFinish), so the figures are whole costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Items/Scribble/MyScribbleTouchNode.h"
#include "base/WorkCounters.h"
#include "engine.h"
#include "frame/DaxVisibleRect.h"
#include "frame/GameController.h"
#include "platform/PictureWriter.h"
#include "renderer/GL.h"
#include "scenes/DecorationLayer.h"
#include "support/GameHarness.h"
#include "widgets/FillMaterialModel.h"

using namespace engine;

namespace {

frosttest::GameHarness* game = nullptr;

std::string writable(const char* name) { return FileUtils::getInstance()->getWritablePath() + name; }

DecorationLayer* decorationWith(int items) {
    GameController::getInstance()->enterDecorationScene();
    game->advance(2.5f);
    Scene* s = game->runningScene();
    auto* layer = s && !s->getChildren().empty() ? dynamic_cast<DecorationLayer*>(s->getChildren()[0]) : nullptr;
    if (!layer) return nullptr;
    for (int i = 0; i < items; ++i) {
        const int category = i % 3;
        layer->categoryDetailClicked(category, nullptr, i % 19);
        Layer* into = category == 2 ? layer->getStickerLayer() : layer->getFoodLayer();
        Node* item = into->getChildren().back();
        item->setPosition(item->getPosition() +
                          Vec2(static_cast<float>((i * 37) % 300 - 150), static_cast<float>((i * 53) % 400 - 200)));
        item->setRotation(static_cast<float>(i * 23 % 360));
    }
    game->advance(1.2f);  // tips hidden: the idle look
    return layer;
}

// An eating canvas holding the food picture the decoration scene wrote.
MyScribbleTouchNode* eatingCanvas() {
    static RefPtr<MyScribbleTouchNode> canvas;
    if (canvas) return canvas.get();
    DecorationLayer* layer = decorationWith(12);
    if (!layer) return nullptr;
    layer->saveFoodAndStickerPic(0);
    const Size real = DaxVisibleRect::getRealDesignSize();
    canvas = MyScribbleTouchNode::create(static_cast<int>(real.width), static_cast<int>(real.height));
    const std::string food = writable("MyFood.png");
    Director::getInstance()->getTextureCache()->removeTextureForKey(food);
    canvas->useTarget(food);
    canvas->useBrush(food, Scribble::Paint);
    canvas->paint(Vec2(0, 0));
    canvas->useBrush("deco/eat_mask.png", Scribble::Erase);
    return canvas.get();
}

void Dab(benchmark::State& state) {
    MyScribbleTouchNode* canvas = eatingCanvas();
    if (!canvas) return state.SkipWithError("no canvas");
    const Size s = canvas->getCanvasSize();
    int i = 0;
    for (auto _ : state) {
        canvas->paint(Vec2(static_cast<float>(i % 400) - 200, static_cast<float>(i % 600) - 300));
        glFinish();  // the dab is in the canvas
        ++i;
    }
    state.counters["canvas_px"] = s.width * s.height;
}
BENCHMARK(Dab)->Unit(benchmark::kMicrosecond);

void PlainStamp(benchmark::State& state) {
    MyScribbleTouchNode* canvas = eatingCanvas();
    if (!canvas) return state.SkipWithError("no canvas");
    Sprite* stamp = Sprite::create("deco/eat_mask.png");
    RenderTexture* rt = canvas->getCanvas();
    Renderer* renderer = Director::getInstance()->getRenderer();
    int i = 0;
    for (auto _ : state) {
        stamp->setPosition(Vec2(static_cast<float>(i % 400 + 100), static_cast<float>(i % 600 + 200)));
        rt->begin();
        stamp->visit(renderer, AffineTransform::IDENTITY, true);
        rt->end();
        renderer->render();
        glFinish();
        ++i;
    }
}
BENCHMARK(PlainStamp)->Unit(benchmark::kMicrosecond);

void ShareReadBack(benchmark::State& state) {
    MyScribbleTouchNode* canvas = eatingCanvas();
    if (!canvas) return state.SkipWithError("no canvas");
    for (auto _ : state) {
        Image* img = canvas->getCanvas()->newImage(true);
        benchmark::DoNotOptimize(img->getData());
        img->release();
    }
}
BENCHMARK(ShareReadBack)->Unit(benchmark::kMillisecond);

// What the game does every 2.5 s: the canvas read back into a kept buffer
// (no image, rows as GL gives them) and counted.
void ShareReport(benchmark::State& state) {
    MyScribbleTouchNode* canvas = eatingCanvas();
    if (!canvas) return state.SkipWithError("no canvas");
    float share = 0;
    canvas->percentCallback = [&share](float s) { share = s; };
    for (auto _ : state) canvas->getPercentCallback(0);
    canvas->percentCallback = nullptr;
    state.counters["share"] = share;
}
BENCHMARK(ShareReport)->Unit(benchmark::kMillisecond);

void ShareCount(benchmark::State& state) {
    MyScribbleTouchNode* canvas = eatingCanvas();
    if (!canvas) return state.SkipWithError("no canvas");
    Image* img = canvas->getCanvas()->newImage(true);
    int count = 0;
    for (auto _ : state) benchmark::DoNotOptimize(count = MyScribbleTouchNode::calcute(img));
    state.counters["counted"] = count;
    img->release();
}
BENCHMARK(ShareCount)->Unit(benchmark::kMillisecond);

// Row by row, column by column, one channel test at a time.
void ShareCountPerChannel(benchmark::State& state) {
    MyScribbleTouchNode* canvas = eatingCanvas();
    if (!canvas) return state.SkipWithError("no canvas");
    Image* img = canvas->getCanvas()->newImage(true);
    int count = 0;
    for (auto _ : state) {
        count = 0;
        const uint8_t* d = img->getData();
        for (int y = 0; y < img->getHeight(); ++y)
            for (int x = 0; x < img->getWidth(); ++x) {
                const uint8_t* p = d + (static_cast<size_t>(y) * img->getWidth() + x) * 4;
                if (p[3] > 0) {
                    if (p[0] > 0 || p[1] > 0 || p[2] > 0) ++count;
                }
            }
        benchmark::DoNotOptimize(count);
    }
    state.counters["counted"] = count;
    img->release();
}
BENCHMARK(ShareCountPerChannel)->Unit(benchmark::kMillisecond);

// What the main thread pays for Next's two captures: drawing, reading back
// and handing the pictures to the writer (main_cpu_ms is its CPU time). The
// writes are waited for outside the timing, so they never pile up.
void NextCaptures(benchmark::State& state) {
    DecorationLayer* layer = decorationWith(12);
    if (!layer) return state.SkipWithError("no decoration scene");
    double cpu = 0;
    for (auto _ : state) {
        const double started = threadCpuMs();
        layer->saveFoodAndStickerPic(0);
        cpu += threadCpuMs() - started;
        state.PauseTiming();
        PictureWriter::getInstance()->waitAll();
        state.ResumeTiming();
    }
    state.counters["main_cpu_ms"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(NextCaptures)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same until both files are on disk (the writer's encode and write included).
void NextCapturesWritten(benchmark::State& state) {
    DecorationLayer* layer = decorationWith(12);
    if (!layer) return state.SkipWithError("no decoration scene");
    for (auto _ : state) {
        layer->saveFoodAndStickerPic(0);
        PictureWriter::getInstance()->waitAll();
    }
}
BENCHMARK(NextCapturesWritten)->Unit(benchmark::kMillisecond)->Iterations(20);

// The frame that opens the share scene after Next: the scene built from the
// pictures the writer keeps in memory (main_cpu_ms: the main thread's CPU).
void ShareSceneEntry(benchmark::State& state) {
    DecorationLayer* layer = decorationWith(12);
    if (!layer) return state.SkipWithError("no decoration scene");
    GameController* controller = GameController::getInstance();
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        layer->saveFoodAndStickerPic(0);
        PictureWriter::getInstance()->waitAll();
        state.ResumeTiming();
        const double started = threadCpuMs();
        controller->enterDecorationShareScene();
        game->frame();
        cpu += threadCpuMs() - started;
        state.PauseTiming();
        controller->returnDecorationSceneFromShareScene();
        game->frame();
        state.ResumeTiming();
    }
    state.counters["main_cpu_ms"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(ShareSceneEntry)->Unit(benchmark::kMillisecond)->Iterations(20);

void OneCapture(benchmark::State& state) {
    Layer* empty = Layer::create();
    const Size s = empty->getContentSize();
    for (auto _ : state) {
        RenderTexture* rt = RenderTexture::create(static_cast<int>(s.width), static_cast<int>(s.height));
        rt->beginWithClear(0, 0, 0, 0);
        empty->visit(Director::getInstance()->getRenderer(), AffineTransform::IDENTITY, true);
        rt->end();
        rt->saveToFile("BenchCapture.png", true);
    }
}
BENCHMARK(OneCapture)->Unit(benchmark::kMillisecond)->Iterations(20);

void frames(benchmark::State& state, int items) {
    if (!decorationWith(items)) return state.SkipWithError("no decoration scene");
    for (auto _ : state) {
        game->frame();
        glFinish();
    }
}
void Frame40Items(benchmark::State& state) { frames(state, 40); }
void FrameNoItems(benchmark::State& state) { frames(state, 0); }
BENCHMARK(Frame40Items)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameNoItems)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    frosttest::GameHarness::Options o;
    o.width = 1080;
    o.height = 1920;
    int first = 1;
    if (argc > 1 && std::sscanf(argv[1], "--size=%dx%d", &o.width, &o.height) == 2) first = 2;
    argv[first - 1] = argv[0];
    argc -= first - 1;
    argv += first - 1;
    auto harness = std::make_unique<frosttest::GameHarness>(o);
    game = harness.get();
    game->frame();
    {
        RefPtr<Image> juice(new Image());
        juice->release();
        if (juice->initWithImageFile("pickjuice/yeti.png")) juice->saveToFile(writable("MyJuice.png"), false);
    }
    srand48(7);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
