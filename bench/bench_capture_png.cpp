// Capture and save of a 640x1137 screen: a busy scene drawn into a render
// texture, read back into an Image (rows top-down), then PNG-encoded with our
// fast encoder, with libpng at its default settings and with libpng at its
// fastest good settings (level 1, Up or Sub filter), in the same run.
// Reports milliseconds per step and the file sizes (bytes, and the fast
// encoder's size relative to libpng's).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "2d/RenderTexture.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "LibpngFast.h"
#include "base/Director.h"
#include "platform/GLView.h"
#include "platform/Image.h"
#include "renderer/GL.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

using namespace engine;

namespace {

// The view, the render texture, the sky and each encoder call share this size, so one constant
// change moves them all together.
constexpr int kWidth = 640, kHeight = 1137;
using Bytes = std::vector<uint8_t>;

// Builds a texture by calling fn once per pixel, row by row and left to right; a stateful fn such
// as the drink's grain relies on that order. The result is cached under key, so each texture needs
// a key of its own.
Texture2D* textureFrom(const std::string& key, int w, int h, const std::function<Color4B(int, int)>& fn) {
    // Widening w first keeps the product out of int arithmetic; the sky takes 640 * 1137 * 4 =
    // 2,910,720 bytes.
    Bytes px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = fn(x, y);
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    RefPtr<Image> img(new Image());
    // RefPtr holds its own reference, so this drops the one from new and leaves img as the sole
    // owner until the function returns.
    img->release();
    img->initWithRawData(px.data(), px.size(), w, h);
    return Director::getInstance()->getTextureCache()->addImage(img.get(), key);
}

// Clamping comes before the cast because converting an out-of-range float to uint8_t is undefined.
// The fraction is cut, not rounded: 127.5 gives 127, 286.4 gives 255.
uint8_t u8(float v) { return uint8_t(std::clamp(v, 0.0f, 255.0f)); }

// A game-like screen: sky gradient with a glow, a floor band, outlined
// discs, glossy buttons, a grainy drink, sprinkles scattered on top.
Node* buildBusyScene() {
    Node* root = Node::create();
    Texture2D* sky = textureFrom("sky", kWidth, kHeight, [](int x, int y) {
        // Runs diagonally from 0 at pixel (0, 0) to just under 1 at the opposite corner, as x
        // counts 0.35 as much as y.
        float t = (y + 0.35f * x) / (kHeight + 0.35f * kWidth);
        float dx = x - 0.8f * kWidth, dy = y - 0.15f * kHeight;
        // Falls linearly from 1 near (512, 170.6) to 0 at 384 pixels away; max keeps it from going
        // negative and darkening the rest.
        float glow = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / (0.6f * kWidth));
        return Color4B(u8(110 + 120 * t + 60 * glow), u8(190 - 50 * t + 40 * glow), u8(250 - 70 * t), 255);
    });
    Sprite* bg = Sprite::createWithTexture(sky);
    bg->setAnchorPoint(Vec2::ZERO);
    root->addChild(bg);

    Texture2D* floor = textureFrom("floor", kWidth, 280, [](int x, int y) {
        float t = float(x) / kWidth;
        // Two rows in every 40 are 40 darker in red, which makes seven stripes over the 280 rows.
        return Color4B(u8(200 - 60 * t + (y % 40 < 2 ? -40 : 0)), u8(150 + 40 * t), 90, 255);
    });
    Sprite* fl = Sprite::createWithTexture(floor);
    fl->setAnchorPoint(Vec2::ZERO);
    root->addChild(fl);

    Texture2D* disc = textureFrom("disc", 96, 96, [](int x, int y) {
        float d = std::sqrt((x - 47.5f) * (x - 47.5f) + (y - 47.5f) * (y - 47.5f));
        // Alpha is full up to 45 pixels from the centre and gone at 46, so the rim is smoothed
        // over one pixel: at 45.5 it is 127. This gives the blend partly transparent pixels.
        float edge = std::clamp(46.0f - d, 0.0f, 1.0f);
        bool outline = d > 41;
        // The inside is white so that setColor below can give each disc its own colour from this
        // one texture.
        return Color4B(outline ? 40 : 255, outline ? 30 : 255, outline ? 60 : 255, u8(edge * 255));
    });
    Texture2D* button = textureFrom("button", 180, 70, [](int x, int y) {
        float t = y / 70.0f;
        bool border = x < 3 || y < 3 || x > 176 || y > 66;
        return border ? Color4B(60, 30, 10, 255) : Color4B(u8(250 - 60 * t), u8(180 - 80 * t), u8(40 + 20 * t), 255);
    });
    // Seeded apart from the layout generator, so changing the grain does not shift the positions
    // and colours drawn from rng.
    std::mt19937 grainRng(99);
    Texture2D* drink = textureFrom("drink", 220, 320, [&](int x, int y) {
        // Gives -12 to 11. The cast must come before the subtraction, which would otherwise wrap
        // in unsigned arithmetic. One n serves all three channels, so the noise changes brightness
        // more than hue.
        int n = int(grainRng() % 24) - 12;
        float t = y / 320.0f;
        return Color4B(u8(230 - 40 * t + n), u8(90 + 60 * t + n), u8(140 + n), 255);
    });
    Texture2D* sprinkle = textureFrom("sprinkle", 12, 4, [](int, int) { return Color4B(255, 255, 255, 255); });

    // The fixed seed gives a build the same layout on every run, which keeps its file sizes
    // comparable. Adding or reordering draws from rng changes everything placed after them.
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> X(0, kWidth), Y(0, kHeight), R(0, 360), S(0.4f, 1.6f);
    // The distribution is over int because the standard does not allow uint8_t there; the values
    // fit a byte when cast.
    std::uniform_int_distribution<int> C(40, 255);
    for (int i = 0; i < 40; ++i) {
        Sprite* s = Sprite::createWithTexture(disc);
        s->setPosition(X(rng), Y(rng));
        s->setScale(S(rng));
        s->setColor(Color3B(uint8_t(C(rng)), uint8_t(C(rng)), uint8_t(C(rng))));
        root->addChild(s);
    }
    for (int i = 0; i < 6; ++i) {
        Sprite* s = Sprite::createWithTexture(button);
        // Three columns and two rows: i = 4 has column 1 and row 1, so it lands at (320, 210).
        s->setPosition(110 + (i % 3) * 210, 120 + (i / 3) * 90);
        root->addChild(s);
    }
    Sprite* cup = Sprite::createWithTexture(drink);
    cup->setPosition(kWidth / 2.0f, 520);
    root->addChild(cup);
    for (int i = 0; i < 400; ++i) {
        Sprite* s = Sprite::createWithTexture(sprinkle);
        s->setPosition(X(rng), Y(rng));
        s->setRotation(R(rng));
        s->setColor(Color3B(uint8_t(C(rng)), uint8_t(C(rng)), uint8_t(C(rng))));
        root->addChild(s);
    }
    return root;
}

// State shared by all the benchmarks, built once: the view, the drawn capture and the libpng sizes
// to compare with. After construction the benchmarks only read from it.
struct Setup {
    GLViewHeadless* view = nullptr;
    RenderTexture* capture = nullptr;
    Bytes referenceRGBA, referenceRGB;  // libpng outputs, for the size ratio

    Setup() {
        view = GLViewHeadless::create("bench", kWidth, kHeight);
        if (!view) {
            std::fprintf(stderr, "headless GL view could not be created\n");
            std::exit(1);
        }
        view->retain();
        view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::NO_BORDER);
        // The view has to be in place before buildBusyScene, which creates textures, and before
        // the render texture is made.
        Director::getInstance()->setOpenGLView(view);
        Node* scene = buildBusyScene();
        scene->retain();
        capture = RenderTexture::create(kWidth, kHeight, RenderTexture::PixelFormat::RGBA8888,
                                        RenderTexture::DEPTH24_STENCIL8);
        capture->retain();
        draw(scene);
        Image* img = capture->newImage();
        // Both references come from the same pixels as the timed encodes, one per alpha setting,
        // so a ratio never compares RGBA output with RGB.
        Image::encodePNGReference(img->getData(), kWidth, kHeight, true, referenceRGBA);
        Image::encodePNGReference(img->getData(), kWidth, kHeight, false, referenceRGB);
        img->release();
    }
    void draw(Node* scene) {
        capture->beginWithClear(0, 0, 0, 0, 1, 0);
        scene->visit(Director::getInstance()->getRenderer(), AffineTransform::IDENTITY, true);
        capture->end();
    }
};

// Built on the first call rather than at program start. Each benchmark calls it before its timed
// loop, so building the scene and encoding the references stay out of the figures.
Setup& setup() {
    static Setup s;
    return s;
}

// A ratio of 1.2 means a file 20% larger than libpng's default one for the same alpha setting.
void reportSize(benchmark::State& state, size_t bytes, bool withAlpha) {
    const Bytes& ref = withAlpha ? setup().referenceRGBA : setup().referenceRGB;
    state.counters["bytes"] = double(bytes);
    state.counters["size_vs_libpng_default"] = double(bytes) / double(ref.size());
}

void BM_ReadBack(benchmark::State& state) {
    RenderTexture* rt = setup().capture;
    for (auto _ : state) {
        // Each pass makes and releases a whole Image, so its allocation is part of the time;
        // BM_ReadPixelsOnly leaves that out.
        Image* img = rt->newImage();
        benchmark::DoNotOptimize(img->getData());
        img->release();
    }
}

// The driver's own part of the read-back: glReadPixels into a buffer, no flip, no Image.
void BM_ReadPixelsOnly(benchmark::State& state) {
    RenderTexture* rt = setup().capture;
    // Allocated once, outside the timing. A row is 640 * 4 = 2560 bytes, a multiple of every GL
    // pack alignment, so no row padding has to be allowed for.
    Bytes px(size_t(kWidth) * kHeight * 4);
    rt->begin();  // binds the render texture's framebuffer
    for (auto _ : state) {
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        benchmark::DoNotOptimize(px.data());
    }
    rt->end();
}

using Encoder = bool (*)(const uint8_t*, int, int, bool, std::vector<uint8_t>&);

// Read-back plus encode: what a capture-and-save costs on the main thread.
void BM_CaptureAndEncode(benchmark::State& state, Encoder encode) {
    const bool withAlpha = state.range(0) != 0;
    RenderTexture* rt = setup().capture;
    // Lives across passes so that the last encoded file is still there for reportSize.
    Bytes out;
    for (auto _ : state) {
        Image* img = rt->newImage();
        encode(img->getData(), kWidth, kHeight, withAlpha, out);
        img->release();
        benchmark::DoNotOptimize(out.data());
    }
    reportSize(state, out.size(), withAlpha);
}

void BM_EncodeOnly(benchmark::State& state, Encoder encode) {
    const bool withAlpha = state.range(0) != 0;
    // Read back once before the loop, so only encoding is timed. The image must outlive the loop
    // because the encoder reads its buffer on every pass.
    Image* img = setup().capture->newImage();
    Bytes out;
    for (auto _ : state) {
        encode(img->getData(), kWidth, kHeight, withAlpha, out);
        benchmark::DoNotOptimize(out.data());
    }
    img->release();
    reportSize(state, out.size(), withAlpha);
}

}  // namespace

// Wall-clock time is used because waiting for the driver may not show up as CPU time.
BENCHMARK(BM_ReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadPixelsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
// Registers two runs, alpha:1 for RGBA and alpha:0 for RGB; state.range(0) carries the value. An
// encoder added here must match the Encoder signature.
BENCHMARK_CAPTURE(BM_CaptureAndEncode, fast, &Image::encodePNG)
    ->ArgName("alpha")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_CaptureAndEncode, libpng_default, &Image::encodePNGReference)
    ->ArgName("alpha")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_CaptureAndEncode, libpng_level1_up, &benchpng::encodeLibpngLevel1Up)
    ->ArgName("alpha")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_CaptureAndEncode, libpng_level1_sub, &benchpng::encodeLibpngLevel1Sub)
    ->ArgName("alpha")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Only alpha:1 is registered here, so compare these with the alpha:1 runs of BM_CaptureAndEncode;
// the difference is roughly the read-back.
BENCHMARK_CAPTURE(BM_EncodeOnly, fast, &Image::encodePNG)
    ->ArgName("alpha")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_EncodeOnly, libpng_default, &Image::encodePNGReference)
    ->ArgName("alpha")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_EncodeOnly, libpng_level1_up, &benchpng::encodeLibpngLevel1Up)
    ->ArgName("alpha")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_EncodeOnly, libpng_level1_sub, &benchpng::encodeLibpngLevel1Sub)
    ->ArgName("alpha")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// No GL view exists until a benchmark body first calls setup(), so listing the benchmarks does not
// create one.
BENCHMARK_MAIN();
