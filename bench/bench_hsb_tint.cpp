// The slush tint of every pour: the plain per-pixel arithmetic next to the
// game's fast path (which remembers the result per distinct colour), on the
// real slush picture with every flavour's values from the colour table. Both
// start each run from a fresh copy of the decoded picture, as a pour does.
// Counters: ns per pixel; the picture's distinct colours are printed once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/Value.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "widgets/ImageColorSpace.h"

namespace {

struct Flavour {
    int h, s, b;
};

struct Slush {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    std::vector<Flavour> flavours;
};

const Slush& slush() {
    static Slush s = [] {
        Slush out;
        engine::Image image;
        const std::string root = FROSTCUP_SOURCE_ASSETS;
        if (!image.initWithImageFile(root + "/pickjuice/yeti.png")) {
            std::fprintf(stderr, "bench_hsb_tint: cannot read the slush picture under %s\n", root.c_str());
            std::exit(1);
        }
        out.pixels.assign(image.getData(), image.getData() + image.getDataLen());
        out.width = image.getWidth();
        out.height = image.getHeight();
        engine::ValueVector table =
            engine::FileUtils::getInstance()->getValueVectorFromFile(root + "/config/flavorhsb.plist");
        for (const engine::Value& v : table) {
            const engine::ValueMap& m = v.asValueMap();
            out.flavours.push_back({m.at("h").asInt(), m.at("s").asInt(), m.at("b").asInt()});
        }
        if (out.flavours.empty()) out.flavours.push_back({40, 30, 10});
        std::set<uint32_t> colours;
        for (size_t i = 0; i < out.pixels.size(); i += 4) {
            uint32_t c;
            std::memcpy(&c, &out.pixels[i], 4);
            colours.insert(c);
        }
        std::fprintf(stderr, "slush picture %dx%d: %zu distinct RGBA colours, %zu flavours\n", out.width, out.height,
                     colours.size(), out.flavours.size());
        return out;
    }();
    return s;
}

// The same arithmetic with no memory of earlier pixels.
void tintPlain(engine::Image& image, const Flavour& f) {
    const int s255 = f.s * 255 / 100, b255 = f.b * 255 / 100;
    uint8_t* p = image.getData();
    for (size_t i = 0; i < image.getDataLen(); i += 4) {
        if (p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 0) continue;
        int r = p[i], g = p[i + 1], b = p[i + 2];
        ImageColorSpace::transformPixel(r, g, b, p[i + 3], f.h, s255, b255);
        p[i] = uint8_t(r), p[i + 1] = uint8_t(g), p[i + 2] = uint8_t(b);
    }
}

template <bool kFast>
void BM_SlushTint(benchmark::State& state) {
    const Slush& s = slush();
    engine::Image image;
    image.initWithRawData(s.pixels.data(), s.pixels.size(), s.width, s.height);
    size_t flavour = 0;
    for (auto _ : state) {
        std::memcpy(image.getData(), s.pixels.data(), s.pixels.size());
        const Flavour& f = s.flavours[flavour++ % s.flavours.size()];
        if (kFast) ImageColorSpace::imageWithHSB(&image, f.h, f.s, f.b);
        else tintPlain(image, f);
        benchmark::DoNotOptimize(image.getData());
        benchmark::ClobberMemory();
    }
    const double pixels = double(s.width) * s.height;
    state.counters["s_per_pixel"] = benchmark::Counter(double(state.iterations()) * pixels,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The copy alone, to subtract from both.
void BM_SlushCopyOnly(benchmark::State& state) {
    const Slush& s = slush();
    std::vector<uint8_t> dst(s.pixels.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), s.pixels.data(), s.pixels.size());
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_SlushTint<false>)->Name("SlushTint/plain")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SlushTint<true>)->Name("SlushTint/fast")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SlushCopyOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
