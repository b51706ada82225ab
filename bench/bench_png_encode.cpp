// PNG encode and decode of a 640x1137 screen capture: our fast encoder next
// to libpng at its default settings (level 6, every filter tried per row)
// and libpng at level 1 with one fixed filter (Up or Sub), plus decoding each result.
// Output sizes are reported as counters (bytes, and size relative to libpng's
// default). The picture is synthetic but built like a game screen: a
// diagonal sky gradient with a glow, flat outlined shapes, gradient buttons,
// a grainy drink and scattered sprinkles.
#include <benchmark/benchmark.h>
#include <png.h>

#include "LibpngFast.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/FileUtils.h"
#include "platform/Image.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Every encode call is given these sizes and not the buffer's own length, so a picture passed as
// rgba must hold 640 * 1137 * 4 = 2,910,720 bytes.
constexpr int kWidth = 640, kHeight = 1137;

// Layers are painted back to front into one buffer, all drawing from a single seeded generator.
// Adding, removing or reordering a draw therefore shifts every later shape and changes the byte
// counts reported. The button step takes remainders by w - 160 and h - 70, so w must be above 160
// and h above 70.
Bytes makeGameCapture(int w, int h, unsigned seed = 20240611u) {
    Bytes px(size_t(w) * h * 4);
    std::mt19937 rng(seed);
    // Blends a colour over the pixel by coverage: 100 towards 200 at 0.25 gives 125. Points off
    // the picture and coverage of zero or less are dropped, so the shapes below can overhang the
    // edges and pass raw distances as coverage. Alpha is left alone.
    auto put = [&](int x, int y, int r, int g, int b, float cov) {
        if (x < 0 || y < 0 || x >= w || y >= h || cov <= 0) return;
        uint8_t* p = &px[(size_t(y) * w + x) * 4];
        cov = std::min(cov, 1.0f);
        p[0] = uint8_t(p[0] + (r - p[0]) * cov + 0.5f);
        p[1] = uint8_t(p[1] + (g - p[1]) * cov + 0.5f);
        p[2] = uint8_t(p[2] + (b - p[2]) * cov + 0.5f);
    };
    // Sky: soft vertical gradient.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            // Diagonal sky with a radial glow: pixels vary along both axes.
            float t = (y + 0.35f * x) / (h + 0.35f * w);
            float dx = x - 0.8f * w, dy = y - 0.15f * h;
            // The glow is 1 at its centre, 80% across and 15% down, and falls to 0 at 0.6 * w,
            // which is 384 pixels for the 640 wide capture.
            float glow = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / (0.6f * w));
            // Red could reach 110 + 120 + 60 = 290, hence the clamp; blue stays between 180 and
            // 250 and needs none.
            p[0] = uint8_t(std::min(255.0f, 110 + 120 * t + 60 * glow));
            p[1] = uint8_t(std::min(255.0f, 190 - 50 * t + 40 * glow));
            p[2] = uint8_t(250 - 70 * t);
            // The only write to alpha, so the whole picture is opaque and the RGB and RGBA runs
            // encode the same visible image.
            p[3] = 255;
        }
    // Floor: horizontal gradient band.
    for (int y = h * 3 / 4; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float t = float(x) / w;
            put(x, y, int(200 - 60 * t), int(150 + 40 * t), 90, 1.0f);
        }
    // Flat shapes with a dark outline and anti-aliased edges.
    std::uniform_int_distribution<int> X(0, w - 1), Y(0, h - 1), R(12, 90), C(30, 250);
    for (int i = 0; i < 40; ++i) {
        // Separate declarators are initialised left to right, which fixes the order of the draws;
        // as arguments of one call their order would be unspecified.
        int cx = X(rng), cy = Y(rng), rad = R(rng), r = C(rng), g = C(rng), b = C(rng);
        // The box reaches 3 pixels past the radius because the outline extends to rad + 2.5.
        for (int y = cy - rad - 3; y <= cy + rad + 3; ++y)
            for (int x = cx - rad - 3; x <= cx + rad + 3; ++x) {
                float d = std::sqrt(float((x - cx) * (x - cx) + (y - cy) * (y - cy)));
                // Coverage is the distance left to the edge. With rad 20 the dark disc is full up
                // to d = 21.5 and gone at 22.5; the fill painted over it is full up to 19 and gone
                // at 20, leaving a soft-edged ring.
                put(x, y, r / 3, g / 3, b / 3, rad + 2.5f - d);
                put(x, y, r, g, b, rad - d);
            }
    }
    // Buttons: rounded rectangles with a vertical gradient inside.
    for (int i = 0; i < 8; ++i) {
        // For a 640 wide picture x0 is at most 479 and bw at most 159, so a button ends inside the
        // right edge.
        int x0 = X(rng) % (w - 160), y0 = Y(rng) % (h - 70), bw = 100 + X(rng) % 60, bh = 50, rr = 14;
        int r = C(rng), g = C(rng), b = C(rng);
        for (int y = y0; y < y0 + bh; ++y)
            for (int x = x0; x < x0 + bw; ++x) {
                // Zero between the corner centres, otherwise the distance beyond the nearer one.
                // At an outer corner dx = dy = 14, so coverage is 14.5 - 19.8 and the pixel is
                // skipped; midway along a side it is 14.5 - 14 = 0.5.
                int dx = std::max({x0 + rr - x, 0, x - (x0 + bw - 1 - rr)});
                int dy = std::max({y0 + rr - y, 0, y - (y0 + bh - 1 - rr)});
                float cov = rr + 0.5f - std::sqrt(float(dx * dx + dy * dy));
                float t = float(y - y0) / bh;
                put(x, y, int(r * (1 - 0.4f * t)), int(g * (1 - 0.4f * t)), int(b * (1 - 0.4f * t)), cov);
            }
    }
    // The drink: colour bands of slush with grainy noise.
    std::uniform_int_distribution<int> N(-10, 10);
    int cx0 = w / 2 - 130, cy0 = h / 2 - 180;
    const int bands[4][3] = {{240, 80, 120}, {120, 220, 90}, {90, 140, 240}, {250, 200, 60}};
    // Each row loses y / 6 pixels of width and starts y / 12 further right, so the cup narrows
    // evenly on both sides: 260 wide at the top, 201 at the last row.
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 260 - y / 6; ++x) {
            const int* c = bands[(y / 90) % 4];
            // One draw shared by all three channels, so the grain changes brightness and hardly
            // the hue.
            int n = N(rng);
            put(cx0 + x + y / 12, cy0 + y, c[0] + n, c[1] + n, c[2] + n, 1.0f);
        }
    // Sprinkles and particles.
    for (int i = 0; i < 400; ++i) {
        int x = X(rng), y = Y(rng), r = C(rng), g = C(rng), b = C(rng);
        for (int dy = 0; dy < 3; ++dy)
            for (int dx = 0; dx < 4; ++dx) put(x + dx, y + dy, r, g, b, 1.0f);
    }
    return px;
}

// Built on the first call and then shared; the benchmarks call it before their timed loops, so
// painting is not measured.
const Bytes& capture() {
    static const Bytes pixels = makeGameCapture(kWidth, kHeight);
    return pixels;
}

enum class Encoder { Fast, LibpngDefault, LibpngLevel1Up, LibpngLevel1Sub };

bool encodeWith(Encoder e, const Bytes& rgba, bool withAlpha, Bytes& out) {
    switch (e) {
    case Encoder::Fast: return engine::Image::encodePNG(rgba.data(), kWidth, kHeight, withAlpha, out);
    case Encoder::LibpngDefault: return engine::Image::encodePNGReference(rgba.data(), kWidth, kHeight, withAlpha, out);
    case Encoder::LibpngLevel1Up: return benchpng::encodeLibpngLevel1Up(rgba.data(), kWidth, kHeight, withAlpha, out);
    case Encoder::LibpngLevel1Sub: return benchpng::encodeLibpngLevel1Sub(rgba.data(), kWidth, kHeight, withAlpha, out);
    }
    return false;
}

// Encodes once per alpha setting and remembers the size, with 0 meaning not yet known. reportSize
// calls it after the timed loop, so this extra encode stays out of the timings.
size_t referenceSize(bool withAlpha) {
    static size_t sizes[2] = {0, 0};
    size_t& s = sizes[withAlpha ? 1 : 0];
    if (!s) {
        Bytes out;
        engine::Image::encodePNGReference(capture().data(), kWidth, kHeight, withAlpha, out);
        s = out.size();
    }
    return s;
}

void reportSize(benchmark::State& state, size_t bytes, bool withAlpha) {
    state.counters["bytes"] = double(bytes);
    state.counters["size_vs_libpng_default"] = double(bytes) / double(referenceSize(withAlpha));
    // Counts four input bytes per pixel even when the output is RGB, so both kinds of run are
    // rated on the same input.
    state.counters["raw_MB/s"] =
        benchmark::Counter(double(kWidth) * kHeight * 4, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Encode(benchmark::State& state, Encoder encoder, bool withAlpha) {
    const Bytes& rgba = capture();
    Bytes out;
    for (auto _ : state) {
        if (!encodeWith(encoder, rgba, withAlpha, out)) state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(out.data());
    }
    reportSize(state, out.size(), withAlpha);
}

// The input is encoded once, untimed and with alpha; the loop then measures only decoding,
// including creating and destroying the Image.
void BM_Decode(benchmark::State& state, Encoder encoder) {
    Bytes encoded;
    if (!encodeWith(encoder, capture(), true, encoded)) {
        state.SkipWithError("encode failed");
        return;
    }
    for (auto _ : state) {
        engine::Image img;
        if (!img.initWithImageData(encoded.data(), encoded.size())) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(img.getData());
    }
    state.counters["bytes"] = double(encoded.size());
}

// The whole save of a GPU read-back: un-premultiply, encode, write through a
// temporary file (with fsync) and rename.
void BM_SavePremultipliedCapture(benchmark::State& state) {
    const Bytes& rgba = capture();
    engine::Image img;
    img.initWithRawData(rgba.data(), rgba.size(), kWidth, kHeight, 8, true);
    // One path serves every iteration, so from the second save on the rename replaces an existing
    // file.
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + "bench_png_encode.png";
    engine::FileUtils::getInstance()->createDirectory(engine::FileUtils::getInstance()->getWritablePath());
    for (auto _ : state)
        if (!img.saveToFile(path, false)) state.SkipWithError("save failed");
    engine::FileUtils::getInstance()->removeFile(path);
}

}  // namespace

// Wall time drives the iterations and the rate here, as the default CPU time covers only the
// benchmark's own thread. The libpng rows keep that default, so their raw_MB/s rests on a
// different clock.
BENCHMARK_CAPTURE(BM_Encode, fast_rgba, Encoder::Fast, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Encode, libpng_default_rgba, Encoder::LibpngDefault, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, libpng_level1_up_rgba, Encoder::LibpngLevel1Up, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, libpng_level1_sub_rgba, Encoder::LibpngLevel1Sub, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, fast_rgb, Encoder::Fast, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Encode, libpng_default_rgb, Encoder::LibpngDefault, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, of_fast, Encoder::Fast)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, of_libpng_default, Encoder::LibpngDefault)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, of_libpng_level1_up, Encoder::LibpngLevel1Up)->Unit(benchmark::kMillisecond);
// Wall time is needed because waiting for the disk in fsync uses almost no CPU time.
BENCHMARK(BM_SavePremultipliedCapture)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
