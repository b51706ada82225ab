/*
 * Paints grey shapes pixel by pixel and hands them to the texture cache. Each public function
 * describes its shape as a signed distance and a brightness, and paint() turns those two into
 * smooth edges, a dark rim and a fill. Red, green and blue are equal, so a sprite's colour can
 * tint the result. Callers must expect null when the texture cannot be made.
 */
#include "ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine.h"

namespace example {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kOutline = 3.0f;  // pixels of darker rim inside the edge

// `distance(x, y)`: signed distance to the shape's edge in pixels, positive inside.
// `shade(x, y)`: brightness 0..1 of the fill at that pixel.
engine::Texture2D* paint(const std::string& key, int w, int h, const std::function<float(float, float)>& distance,
                         const std::function<float(float, float)>& shade) {
    auto* cache = engine::Director::getInstance()->getTextureCache();
    // A hit skips all the painting, so repeated calls are cheap.
    if (auto* cached = cache->getTextureForKey(key)) return cached;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Measures at the pixel's centre, which keeps shapes symmetrical.
            float px = x + 0.5f, py = y + 0.5f;
            float d = distance(px, py);
            // The edge fades over one pixel: alpha is 0 at d = -0.5, half at 0 and full at 0.5.
            float alpha = std::clamp(d + 0.5f, 0.0f, 1.0f);
            float rim = std::clamp(kOutline - d, 0.0f, 1.0f);  // 1 on the outline, 0 inside
            // Blends from the fill to a 0.45 grey. At d = 2.5 the rim weighs 0.5, so a fill of 1
            // becomes 0.725.
            float b = shade(px, py) * (1 - rim) + 0.45f * rim;
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            // Colour is not scaled by alpha: transparent pixels keep the rim's grey, so smooth
            // scaling brings no black into the edge.
            p[0] = p[1] = p[2] = static_cast<uint8_t>(std::lround(std::clamp(b, 0.0f, 1.0f) * 255));
            p[3] = static_cast<uint8_t>(std::lround(alpha * 255));
        }
    }
    auto* image = new engine::Image();
    engine::Texture2D* tex = nullptr;
    if (image->initWithRawData(rgba.data(), rgba.size(), w, h, 8, false)) tex = cache->addImage(image, key);
    // The image is needed only to make the texture, so our reference goes whether or not that
    // worked.
    image->release();
    if (!tex) engine::logWithTag(engine::LogLevel::Error, "example", "could not make the texture %s", key.c_str());
    return tex;
}

// Projects the point onto the segment and clamps to its ends. From (0, 0) to (10, 0), point (3, 4)
// is 4 away, but (13, 4) is measured to the end and is 5 away. The two ends must differ, or this
// divides by zero.
float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    float vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
    float t = std::clamp((wx * vx + wy * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    float dx = wx - t * vx, dy = wy - t * vy;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

engine::Texture2D* ballTexture(int diameter) {
    const float r = diameter / 2.0f;
    // The ball stops one pixel short of the border, leaving room for the soft edge.
    return paint(
        "procedural:ball", diameter, diameter, [r](float x, float y) { return r - 1 - std::hypot(x - r, y - r); },
        // A highlight up and to the left (image rows run top-down).
        [r](float x, float y) {
            float d = std::hypot(x - r * 0.65f, y - r * 0.6f) / (r * 1.4f);
            return 1.0f - 0.35f * std::clamp(d, 0.0f, 1.0f);
        });
}

engine::Texture2D* starTexture(int size) {
    // Five points, alternating outer and inner radius, the top point up.
    const float c = size / 2.0f, outer = c - 1, inner = outer * 0.45f;
    std::vector<float> xs, ys;
    for (int i = 0; i < 10; ++i) {
        // Rows run downwards, so -90 degrees is the top; each step adds 36.
        float a = -kPi / 2 + i * kPi / 5;
        float rad = (i % 2 == 0) ? outer : inner;
        xs.push_back(c + rad * std::cos(a));
        ys.push_back(c + rad * std::sin(a));
    }
    auto distance = [xs, ys](float x, float y) {
        bool inside = false;
        float best = 1e9f;
        // j trails i by one and starts at the last point, which closes the outline.
        for (size_t i = 0, j = xs.size() - 1; i < xs.size(); j = i++) {
            // Counts the edges crossed by a ray going right; an odd number means inside. The first
            // test also rules out level edges, so the division never meets zero.
            if ((ys[i] > y) != (ys[j] > y) && x < (xs[j] - xs[i]) * (y - ys[i]) / (ys[j] - ys[i]) + xs[i])
                inside = !inside;
            best = std::min(best, segmentDistance(x, y, xs[i], ys[i], xs[j], ys[j]));
        }
        return inside ? best : -best;
    };
    return paint("procedural:star", size, size, distance,
                 [c](float x, float y) { return 1.0f - 0.25f * std::clamp(std::hypot(x - c, y - c) / c, 0.0f, 1.0f); });
}

engine::Texture2D* roundedSquareTexture(int size, float cornerRadius) {
    const float h = size / 2.0f - 1;
    auto distance = [h, size, cornerRadius](float x, float y) {
        // How far the point lies beyond an inner box that is cornerRadius smaller on each side;
        // negative means within it.
        float qx = std::abs(x - size / 2.0f) - (h - cornerRadius);
        float qy = std::abs(y - size / 2.0f) - (h - cornerRadius);
        // Past both sides the hypotenuse rounds the corner; elsewhere the larger value gives the
        // straight side. For size 100 and radius 20 the centre has qx = qy = -29, so the result is
        // 49, its distance to the edge.
        float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f);
        return cornerRadius - outside;
    };
    // Lighter at the top, like light from above.
    return paint("procedural:rounded-square", size, size, distance,
                 [size](float, float y) { return 1.0f - 0.3f * (y / size); });
}

}  // namespace example
