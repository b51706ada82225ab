// Tells a screenshot that shows something from one that is blank or nearly so.
//   example_screenshot_check shot.png
// Passes (exit 0) when the picture has real variety: enough distinct colours,
// no single colour covering nearly all of it, and the pixels that differ from
// the background spread over much of the frame rather than sitting in a corner.
// Otherwise it prints what fell short and exits 1.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/Image.h"

namespace {

constexpr int kMinDistinctColours = 48;     // counted at 5 bits per channel
constexpr double kMaxDominantShare = 0.85;  // of all pixels
constexpr double kMinSpread = 0.5;          // of the width and of the height

unsigned binOf(const uint8_t* p) { return (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s shot.png\n", argv[0]);
        return 2;
    }
    engine::Image image;
    if (!image.initWithImageFile(argv[1]) || image.getWidth() <= 0 || image.getHeight() <= 0) {
        std::fprintf(stderr, "%s: not a readable picture\n", argv[1]);
        return 1;
    }
    const int w = image.getWidth(), h = image.getHeight();
    const size_t pixels = static_cast<size_t>(w) * h;
    const size_t stride = image.getDataLen() / pixels;  // 3 (RGB) or 4 (RGBA)
    if (stride < 3) {
        std::fprintf(stderr, "%s: unexpected pixel format\n", argv[1]);
        return 1;
    }
    const uint8_t* data = image.getData();

    std::vector<unsigned> histogram(1 << 15, 0);
    for (size_t i = 0; i < pixels; ++i) ++histogram[binOf(data + i * stride)];
    const int distinct =
        static_cast<int>(std::count_if(histogram.begin(), histogram.end(), [](unsigned n) { return n; }));
    const auto dominant = std::max_element(histogram.begin(), histogram.end());
    const double dominantShare = static_cast<double>(*dominant) / pixels;
    const unsigned background = static_cast<unsigned>(dominant - histogram.begin());

    // The box around every pixel that is not the background colour.
    int minX = w, maxX = -1, minY = h, maxY = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (binOf(data + (static_cast<size_t>(y) * w + x) * stride) == background) continue;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    const double spreadX = maxX < 0 ? 0 : (maxX - minX + 1.0) / w;
    const double spreadY = maxY < 0 ? 0 : (maxY - minY + 1.0) / h;

    std::printf("%s: %dx%d, %d colours, background %.0f%%, content spans %.0f%% x %.0f%%\n", argv[1], w, h, distinct,
                dominantShare * 100, spreadX * 100, spreadY * 100);
    bool ok = true;
    if (distinct < kMinDistinctColours) {
        std::fprintf(stderr, "too few colours: %d, want at least %d\n", distinct, kMinDistinctColours);
        ok = false;
    }
    if (dominantShare > kMaxDominantShare) {
        std::fprintf(stderr, "one colour covers %.0f%% of the picture, at most %.0f%% allowed\n", dominantShare * 100,
                     kMaxDominantShare * 100);
        ok = false;
    }
    if (spreadX < kMinSpread || spreadY < kMinSpread) {
        std::fprintf(stderr, "the content covers only %.0f%% x %.0f%% of the frame, want at least %.0f%% each way\n",
                     spreadX * 100, spreadY * 100, kMinSpread * 100);
        ok = false;
    }
    return ok ? 0 : 1;
}
