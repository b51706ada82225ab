// Frame submission of 1,000 moving sprites from one texture atlas: CPU time
// per frame and draw calls, batched against the unbatched reference path.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine.h"

using namespace engine;

namespace {

// The scene that the benchmarks share in form: each makes its own, and only one may live at a time
// because it sets up and destroys the Director singleton.
struct World {
    GLViewHeadless* view = nullptr;
    Scene* scene = nullptr;
    std::vector<Sprite*> sprites;

    World() {
        // The view is in place before the atlas is made, as a texture needs a GL context.
        view = GLViewHeadless::create("bench", 640, 960);
        view->setDesignResolutionSize(640, 960, ResolutionPolicy::NO_BORDER);
        Director::getInstance()->setOpenGLView(view);
        // A 256x256 atlas of 16 cells.
        std::vector<uint8_t> px(256 * 256 * 4);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                uint8_t* p = &px[(y * 256 + x) * 4];
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(y);
                // Each channel fits its byte: x and y stop at 255, and the last cell gives (3 + 3)
                // * 40 = 240.
                p[2] = static_cast<uint8_t>((x / 64 + y / 64) * 40);
                p[3] = 255;
            }
        auto* img = new Image();
        img->initWithRawData(px.data(), px.size(), 256, 256);
        Texture2D* atlas = Director::getInstance()->getTextureCache()->addImage(img, "atlas");
        img->release();
        scene = Scene::create();
        for (int i = 0; i < 1000; ++i) {
            // Cycles through the 16 cells of one texture, so batching is not broken by a texture
            // change. Sprite 6 takes the cell at (128, 64).
            Rect cell((i % 4) * 64.0f, ((i / 4) % 4) * 64.0f, 64, 64);
            Sprite* s = Sprite::createWithTexture(atlas, cell);
            // A fixed scatter, equal in every run: sprite 20 lands at (100, 100).
            s->setPosition(static_cast<float>((i * 37) % 640), static_cast<float>((i * 53) % 960));
            s->setScale(0.5f);
            scene->addChild(s);
            sprites.push_back(s);
        }
        Director::getInstance()->runWithScene(scene);
        // Runs the first frame here, outside the timed loop.
        Director::getInstance()->mainLoop(1.0f / 60);
    }
    ~World() { Director::destroyInstance(); }

    void moveAll(int frame) {
        for (size_t i = 0; i < sprites.size(); ++i) {
            // Both values change with the frame, so each sprite needs a new transform every time.
            sprites[i]->setRotation(static_cast<float>((frame + i) % 360));
            sprites[i]->setPositionX(static_cast<float>((frame * 3 + i * 37) % 640));
        }
    }
};

void submitFrames(benchmark::State& state, bool batching) {
    World world;
    Renderer* renderer = Director::getInstance()->getRenderer();
    // Set after World exists, since its constructor prepares the director that supplies the
    // renderer.
    renderer->setBatchingEnabled(batching);
    int frame = 0;
    for (auto _ : state) {
        world.moveAll(frame++);
        Director::getInstance()->mainLoop(1.0f / 60);
    }
    // Read once after the loop and not divided by the number of frames.
    state.counters["draw_calls"] = renderer->getDrawCalls();
    state.counters["quads"] = renderer->getDrawnQuads();
}

void BM_Frame1000Sprites_Batched(benchmark::State& state) { submitFrames(state, true); }
void BM_Frame1000Sprites_Unbatched(benchmark::State& state) { submitFrames(state, false); }

// CPU side only: visit and queue the quads, without executing GL.
void BM_Visit1000Sprites(benchmark::State& state) {
    World world;
    Renderer* renderer = Director::getInstance()->getRenderer();
    int frame = 0;
    for (auto _ : state) {
        world.moveAll(frame++);
        world.scene->visit(renderer, AffineTransform::IDENTITY, false);
        state.PauseTiming();
        // Empties the queue with the clock stopped; without it the commands would pile up from one
        // iteration to the next.
        renderer->render();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_Frame1000Sprites_Batched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame1000Sprites_Unbatched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Visit1000Sprites)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
