#include "widgets/ImageColorSpace.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/Log.h"
#include "base/WorkCounters.h"
#include "platform/Image.h"

namespace {

void clampColorValue(int& v) {
    if (v < 0) v = 0;
    else if (v > 255) v = 255;
}

// Hue shift, then saturation change. Grey pixels (max == min) are left alone:
// they have no hue and their saturation is zero.
void adjustHueAndSaturation(int& red, int& green, int& blue, int hue, int saturation255) {
    int max = red, mid = green, min = blue;
    if (max < mid) std::swap(max, mid);
    if (max < min) std::swap(max, min);
    if (min > mid) std::swap(min, mid);

    const int delta = max - min;
    if (delta == 0) return;
    const int sum = max + min;
    const int lightness = sum >> 1;
    const int saturation = lightness < 128 ? delta * 255 / sum : delta * 255 / (510 - sum);

    int r = red, g = green, b = blue;
    if (hue != 0) {
        int h;
        if (max == red) h = (green - blue) * 60 / delta;
        else if (max == green) h = (blue - red) * 60 / delta + 120;
        else h = (red - green) * 60 / delta + 240;
        h += hue;
        if (h < 0) h += 360;
        else if (h > 360) h -= 360;

        const int sector = h / 60;
        int f = h % 60;
        if (sector % 2 != 0) f = 60 - f;
        f = (f * 255 + 30) / 60;
        // The less saturated the pixel, the more its new middle channel is
        // pulled toward 128; then the lightness moves it toward 255 or 0.
        int m = f - (f - 128) * (255 - saturation) / 255;
        const int d = lightness - 128;
        if (d > 0) m = m + ((255 - m) * d + 64) / 128;
        else if (d < 0) m = m + m * d / 128;
        clampColorValue(m);

        switch (sector) {
        case 1: r = m, g = max, b = min; break;
        case 2: r = min, g = max, b = m; break;
        case 3: r = min, g = m, b = max; break;
        case 4: r = m, g = min, b = max; break;
        case 5: r = max, g = min, b = m; break;
        default: r = max, g = m, b = min; break;  // 0, 6 (h == 360) and out-of-range sectors
        }
    }

    if (saturation255 != 0) {
        int sat = saturation255;
        if (sat > 0) {
            const int t = sat + saturation >= 255 ? saturation : 255 - sat;
            sat = 65025 / t - 255;
        }
        r = r + (r - lightness) * sat / 255;
        g = g + (g - lightness) * sat / 255;
        b = b + (b - lightness) * sat / 255;
        clampColorValue(r);
        clampColorValue(g);
        clampColorValue(b);
    }
    red = r, green = g, blue = b;
}

void adjustBrightness(int& red, int& green, int& blue, int alpha, int brightness255) {
    if (brightness255 > 0) {
        // Toward white, then scaled by the pixel's alpha.
        red = ((255 - red) * brightness255 / 255 + red) * alpha / 255;
        green = ((255 - green) * brightness255 / 255 + green) * alpha / 255;
        blue = ((255 - blue) * brightness255 / 255 + blue) * alpha / 255;
    } else if (brightness255 < 0) {
        red = red * brightness255 / 255 + red;
        green = green * brightness255 / 255 + green;
        blue = blue * brightness255 / 255 + blue;
    }
    clampColorValue(red);
    clampColorValue(green);
    clampColorValue(blue);
}

uint32_t transformPacked(uint32_t pixel, int hue, int saturation255, int brightness255) {
    uint8_t c[4];
    std::memcpy(c, &pixel, 4);
    if (c[0] == 0 && c[1] == 0 && c[2] == 0) return pixel;
    int r = c[0], g = c[1], b = c[2];
    ImageColorSpace::transformPixel(r, g, b, c[3], hue, saturation255, brightness255);
    c[0] = static_cast<uint8_t>(r);
    c[1] = static_cast<uint8_t>(g);
    c[2] = static_cast<uint8_t>(b);
    std::memcpy(&pixel, c, 4);
    return pixel;
}

// A picture holds far fewer distinct colours than pixels (the slush picture:
// about 1,500 in 130,000 pixels), so each result is remembered in a
// direct-mapped table keyed by the whole RGBA word; a miss computes the pixel
// and takes the slot. The table starts as "0 maps to 0", which is right (black
// is never changed), so no entry needs a valid flag. Key and value share a
// slot so a look-up touches one cache line.
constexpr int kCacheBits = 14;
constexpr uint32_t kCacheSize = 1u << kCacheBits;

struct ColourCache {
    struct Slot {
        uint32_t key, value;
    };
    std::array<Slot, kCacheSize> slots;
    void clear() { slots.fill(Slot{0, 0}); }
    static uint32_t index(uint32_t key) { return (key * 0x9E3779B1u) >> (32 - kCacheBits); }
};

}  // namespace

void ImageColorSpace::transformPixel(int& red, int& green, int& blue, int alpha, int hue, int saturation255,
                                     int brightness255) {
    adjustHueAndSaturation(red, green, blue, hue, saturation255);
    adjustBrightness(red, green, blue, alpha, brightness255);
}

engine::Image* ImageColorSpace::imageWithHSB(engine::Image* image, int hue, int saturation, int brightness) {
    if (hue == 0 && saturation == 0 && brightness == 0) return image;
    const int saturation255 = saturation * 255 / 100;
    const int brightness255 = brightness * 255 / 100;
    if (!image || image->isEmpty()) {
        engine::log("Create PixelData error!");
        return nullptr;
    }

    engine::WorkCounters& work = engine::workCounters();
    engine::WorkTimer timer(work.tints, work.tintMs);
    work.tintedPixels += static_cast<uint64_t>(image->getWidth()) * static_cast<uint64_t>(image->getHeight());
    static thread_local ColourCache cache;
    cache.clear();

    uint8_t* bytes = image->getData();
    const size_t count = image->getDataLen() / 4;
    for (size_t i = 0; i < count; ++i, bytes += 4) {
        uint32_t in;
        std::memcpy(&in, bytes, 4);
        ColourCache::Slot& slot = cache.slots[ColourCache::index(in)];
        if (slot.key != in) {
            slot.key = in;
            slot.value = transformPacked(in, hue, saturation255, brightness255);
        }
        std::memcpy(bytes, &slot.value, 4);
    }
    return image;
}
