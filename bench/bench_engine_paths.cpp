// The engine's hot paths on their own: entering a big tree, submitting a
// frame of many sprites, per-draw program set-up when nothing batches, and
// what a headless frame costs when swapBuffers waits for the finished picture.
// CPU time is the main thread's; the machine is shared, so CPU time is the
// figure to compare.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine.h"

using namespace engine;

namespace {

Texture2D* makeTexture(const char* key, int cells) {
    const int size = 64 * cells;
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = static_cast<uint8_t>(x * 4);
            p[1] = static_cast<uint8_t>(y * 4);
            p[2] = static_cast<uint8_t>((x / 64 + y / 64) * 40);
            p[3] = 255;
        }
    auto* img = new Image();
    img->initWithRawData(px.data(), px.size(), size, size);
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage(img, key);
    img->release();
    return t;
}

struct View {
    View() {
        auto* view = GLViewHeadless::create("bench", 640, 960);
        view->setDesignResolutionSize(640, 960, ResolutionPolicy::NO_BORDER);
        Director::getInstance()->setOpenGLView(view);
    }
    ~View() { Director::destroyInstance(); }
};

// Entering a scene of N sprites under one parent.
void BM_EnterSprites(benchmark::State& state) {
    View view;
    Texture2D* tex = makeTexture("enter", 1);
    const auto n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Scene* scene = Scene::create();
        for (int i = 0; i < n; ++i) scene->addChild(Sprite::createWithTexture(tex));
        scene->retain();
        state.ResumeTiming();
        scene->onEnter();
        state.PauseTiming();
        scene->onExit();
        scene->release();
        AutoreleasePool::current()->clear();
        state.ResumeTiming();
    }
}

// N moving sprites of one texture, whole frames (visit, submit, swap).
// `tint`: a colour for every sprite (white draws through the texture-only program).
void spriteFrames(benchmark::State& state, int n, bool batching, int textures, float scale = 0.25f,
                  Color3B tint = Color3B(255, 255, 255)) {
    View view;
    std::vector<Texture2D*> tex;
    for (int t = 0; t < textures; ++t) tex.push_back(makeTexture(textures == 1 ? "one" : std::to_string(t).c_str(), 1));
    Scene* scene = Scene::create();
    std::vector<Sprite*> sprites;
    for (int i = 0; i < n; ++i) {
        Sprite* s = Sprite::createWithTexture(tex[static_cast<size_t>(i) % tex.size()]);
        s->setPosition(static_cast<float>((i * 37) % 640), static_cast<float>((i * 53) % 960));
        s->setScale(scale);
        s->setColor(tint);
        scene->addChild(s);
        sprites.push_back(s);
    }
    Director::getInstance()->runWithScene(scene);
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->setBatchingEnabled(batching);
    Director::getInstance()->mainLoop(1.0f / 60);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < sprites.size(); ++i) sprites[i]->setRotation(static_cast<float>((frame + i) % 360));
        Director::getInstance()->mainLoop(1.0f / 60);
    }
    state.counters["draw_calls"] = renderer->getDrawCalls();
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_Frame8000Sprites(benchmark::State& state) { spriteFrames(state, 8000, true, 1); }
// 2,000 rotated 64 x 64 sprites: the fill dominates (the headless view
// rasterises on the calling thread, so it is in the main thread's CPU time).
// White ones draw the texture alone and, the texture being opaque, without
// blending; a tint of (255, 255, 254), which looks the same, keeps the
// vertex colour, the colour program and the blend.
void BM_Fill2000WhiteSprites(benchmark::State& state) { spriteFrames(state, 2000, true, 1, 1.0f); }
void BM_Fill2000TintedSprites(benchmark::State& state) {
    spriteFrames(state, 2000, true, 1, 1.0f, Color3B(255, 255, 254));
}
// 1,000 sprites alternating between two textures: 1,000 draw calls, each
// paying the program's set-up.
void BM_Frame1000Draws(benchmark::State& state) { spriteFrames(state, 1000, true, 2); }

}  // namespace

BENCHMARK(BM_EnterSprites)->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Frame8000Sprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame1000Draws)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill2000WhiteSprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill2000TintedSprites)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
