// Draws the program's 256 x 256 desktop icon at build time: a slushy cup with
// three flavour bands, a clear dome lid and a striped straw on a rounded
// sky-blue tile. Drawn with signed distances and 4 x 4 supersampling, so the
// edges are smooth without any drawing library.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/Image.h"

namespace {

struct Rgba {
    float r, g, b, a;
};

constexpr int kSize = 256;

// Source-over blend of a straight-alpha colour with coverage `a`.
void blend(Rgba& dst, const Rgba& src, float coverage) {
    const float a = src.a * coverage;
    const float outA = a + dst.a * (1 - a);
    if (outA <= 0) return;
    dst.r = (src.r * a + dst.r * dst.a * (1 - a)) / outA;
    dst.g = (src.g * a + dst.g * dst.a * (1 - a)) / outA;
    dst.b = (src.b * a + dst.b * dst.a * (1 - a)) / outA;
    dst.a = outA;
}

float roundedBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
    const float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// The cup: wider at the top (y = 112) than at the bottom (y = 220).
float cupDistance(float x, float y) {
    const float top = 112, bottom = 220;
    const float t = std::clamp((y - top) / (bottom - top), 0.0f, 1.0f);
    const float half = 62 - 18 * t;
    const float side = std::fabs(x - 128) - half;
    const float cap = std::max(top - y, y - bottom);  // above the rim or below the base
    return std::max(side, cap);
}

Rgba shade(float x, float y) {
    Rgba c{0, 0, 0, 0};
    // Tile: sky gradient, darker at the bottom.
    const float tile = roundedBox(x, y, 128, 128, 124, 124, 44);
    if (tile < 0) {
        const float t = y / kSize;
        blend(c, {0.55f - 0.15f * t, 0.82f - 0.12f * t, 0.98f - 0.05f * t, 1}, 1);
    }
    // Straw behind the lid: red and white stripes, leaning right.
    {
        const float ux = x - 150, uy = y - 70;  // straw centre
        const float ang = 0.35f;
        const float along = ux * std::sin(ang) - uy * std::cos(ang);
        const float across = ux * std::cos(ang) + uy * std::sin(ang);
        if (std::fabs(across) < 7 && along > -20 && along < 62) {
            const bool red = std::fmod(along + 100, 18) < 9;
            blend(c, red ? Rgba{0.93f, 0.26f, 0.33f, 1} : Rgba{1, 1, 1, 1}, 1);
        }
    }
    // Dome lid: a clear half circle with a white rim.
    {
        const float d = std::hypot(x - 128, (y - 112) * 1.15f);
        if (y <= 112 && d < 66) blend(c, {0.9f, 0.97f, 1, 0.55f}, 1);
        if (y <= 112 && std::fabs(d - 64) < 3) blend(c, {1, 1, 1, 0.95f}, 1);
        // Highlight on the dome.
        if (std::hypot(x - 102, y - 78) < 9) blend(c, {1, 1, 1, 0.8f}, 1);
    }
    // Cup with three slush bands (cherry, orange, lime) and an outline.
    const float cup = cupDistance(x, y);
    if (cup < 0) {
        Rgba band = y < 148   ? Rgba{0.96f, 0.33f, 0.52f, 1}
                    : y < 186 ? Rgba{1.0f, 0.62f, 0.22f, 1}
                              : Rgba{0.49f, 0.83f, 0.32f, 1};
        // Little frost speckles make it read as slush.
        const float speck = std::sin(x * 0.9f) * std::sin(y * 1.1f);
        if (speck > 0.93f) band = {1, 1, 1, 1};
        blend(c, band, 1);
        // Glassy highlight on the left.
        const float t = (y - 112) / 108;
        const float left = 128 - (62 - 18 * t);
        if (x > left + 8 && x < left + 16) blend(c, {1, 1, 1, 0.35f}, 1);
    }
    if (std::fabs(cup) < 2.5f) blend(c, {0.2f, 0.25f, 0.45f, 1}, 1);
    // Rim of the cup.
    if (std::fabs(y - 112) < 4 && std::fabs(x - 128) < 68) blend(c, {0.98f, 0.98f, 1, 1}, 1);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUT.png\n");
        return 2;
    }
    constexpr int ss = 4;
    std::vector<uint8_t> rgba(static_cast<size_t>(kSize) * kSize * 4);
    for (int py = 0; py < kSize; ++py)
        for (int px = 0; px < kSize; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    const Rgba c = shade(px + (sx + 0.5f) / ss, py + (sy + 0.5f) / ss);
                    // Average premultiplied, so transparent samples do not darken edges.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            uint8_t* out = &rgba[(static_cast<size_t>(py) * kSize + px) * 4];
            const float n = ss * ss;
            auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
            out[0] = a > 0 ? byte(r / a) : 0;
            out[1] = a > 0 ? byte(g / a) : 0;
            out[2] = a > 0 ? byte(b / a) : 0;
            out[3] = byte(a / n);
        }
    engine::Image image;
    if (!image.initWithRawData(rgba.data(), rgba.size(), kSize, kSize) || !image.saveToFile(argv[1], false)) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
