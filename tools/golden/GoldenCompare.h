#pragma once
// Screenshots against golden references: both reduced to a quarter of the
// screen's width and height (box averaged), then compared pixel by pixel with
// a tolerance per channel and a share of pixels allowed to differ. Used by
// tools/golden/golden_compare.cpp and its tests.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace golden {

constexpr int kReduce = 4;
constexpr int kChannelTolerance = 28;
constexpr double kDifferingShare = 0.003;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

inline Picture reduce(const Picture& in) {
    Picture out;
    out.width = in.width / kReduce;
    out.height = in.height / kReduce;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < kReduce; ++dy)
                    for (int dx = 0; dx < kReduce; ++dx)
                        sum += in.rgba[((static_cast<size_t>(y) * kReduce + dy) * in.width + x * kReduce + dx) * 4 + c];
                out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + c] =
                    static_cast<uint8_t>((sum + kReduce * kReduce / 2) / (kReduce * kReduce));
            }
    return out;
}

// How many pixels of `shot` (already reduced) differ from `ref`, painting
// `diff` (same size) grey where they match and red where they differ.
inline size_t countDiffering(const Picture& shot, const Picture& ref, Picture* diff = nullptr) {
    if (diff) *diff = shot;
    size_t differing = 0;
    const size_t pixels = static_cast<size_t>(shot.width) * shot.height;
    for (size_t i = 0; i < pixels; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(shot.rgba[i * 4 + c] - ref.rgba[i * 4 + c]));
        const bool differs = worst > kChannelTolerance;
        if (differs) ++differing;
        if (diff) {
            uint8_t* d = &diff->rgba[i * 4];
            const uint8_t grey = static_cast<uint8_t>((d[0] + d[1] + d[2]) / 6 + 128);
            d[0] = differs ? 255 : grey;
            d[1] = differs ? 0 : grey;
            d[2] = differs ? 0 : grey;
            d[3] = 255;
        }
    }
    return differing;
}

// True when the reduced shot matches the reference closely enough.
inline bool matches(const Picture& shot, const Picture& ref, double* share = nullptr, Picture* diff = nullptr) {
    if (shot.width != ref.width || shot.height != ref.height) return false;
    const size_t pixels = static_cast<size_t>(shot.width) * shot.height;
    const double s = pixels ? static_cast<double>(countDiffering(shot, ref, diff)) / static_cast<double>(pixels) : 0;
    if (share) *share = s;
    return s <= kDifferingShare;
}

}  // namespace golden
