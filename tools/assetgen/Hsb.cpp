/*
 * Shifts the hue, saturation and brightness of pixels using integers alone. applyHsb scales the
 * two percentages to 255ths, then for each pixel runs hueAndSaturation and passes the result on to
 * brightness. The order matters: the saturation step measures each channel against a lightness
 * that the brightness step would move. Alpha is read but not written, and pure black pixels are
 * skipped.
 */
#include "Hsb.h"

#include <cstddef>
#include <utility>

namespace gen {
namespace {

void clampColor(int& v) {
    if (v < 0) v = 0;
    if (v > 255) v = 255;
}

void hueAndSaturation(int& r, int& g, int& b, int hue, int sat) {
    int mx = r, md = g, mn = b;
    if (mx < md) std::swap(mx, md);
    if (mx < mn) std::swap(mx, mn);
    if (mn > md) std::swap(mn, md);
    int delta = mx - mn;
    // Greys have no hue to turn. Leaving here also keeps sum and 510 - sum above zero in the
    // divisions below.
    if (delta == 0) return;
    int sum = mx + mn;
    int l = sum >> 1;
    int s = l < 128 ? delta * 255 / sum : delta * 255 / (510 - sum);
    int w0 = r, w1 = g, w2 = b;
    if (hue != 0) {
        int h;
        if (mx == r) h = (g - b) * 60 / delta;
        else if (mx == g) h = (b - r) * 60 / delta + 120;
        else h = (r - g) * 60 / delta + 240;
        h += hue;
        if (h < 0) h += 360;
        else if (h > 360) h -= 360;
        int sector = h / 60;
        int f = h % 60;
        if (sector & 1) f = 60 - f;
        f = (f * 255 + 30) / 60;
        // Only the middle channel is computed; mx and mn keep their values and just move to other
        // channels. For (226, 120, 120) and hue 95, f is 106 and mid becomes 113, then 163 after
        // the lightness step, which gives (163, 226, 120).
        int mid = f - (f - 128) * (255 - s) / 255;
        int d = l - 128;
        if (d > 0) mid = mid + ((255 - mid) * d + 64) / 128;
        else if (d < 0) mid = mid + mid * d / 128;
        clampColor(mid);
        switch (sector) {
        case 0:
        case 6:
            w0 = mx;
            w1 = mid;
            w2 = mn;
            break;
        case 1:
            w0 = mid;
            w1 = mx;
            w2 = mn;
            break;
        case 2:
            w0 = mn;
            w1 = mx;
            w2 = mid;
            break;
        case 3:
            w0 = mn;
            w1 = mid;
            w2 = mx;
            break;
        case 4:
            w0 = mid;
            w1 = mn;
            w2 = mx;
            break;
        case 5:
            w0 = mx;
            w1 = mn;
            w2 = mid;
            break;
        default:
            w0 = mx;
            w1 = mid;
            w2 = mn;
            break;
        }
    }
    if (sat != 0) {
        if (sat > 0) {
            // s is at least 1 for a pixel that is not grey, so t cannot be zero.
            int t = (sat + s >= 255) ? s : 255 - sat;
            sat = 65025 / t - 255;
        }
        w0 = w0 + (w0 - l) * sat / 255;
        w1 = w1 + (w1 - l) * sat / 255;
        w2 = w2 + (w2 - l) * sat / 255;
        clampColor(w0);
        clampColor(w1);
        clampColor(w2);
    }
    r = w0;
    g = w1;
    b = w2;
}

void brightness(int& r, int& g, int& b, int a, int bright) {
    int* c[3] = {&r, &g, &b};
    for (int* v : c) {
        if (bright > 0) *v = ((255 - *v) * bright / 255 + *v) * a / 255;
        else if (bright < 0) *v = *v * bright / 255 + *v;
        clampColor(*v);
    }
}

}  // namespace

void applyHsb(std::vector<uint8_t>& px, int h, int s, int b) {
    if (h == 0 && s == 0 && b == 0) return;
    int s255 = s * 255 / 100, b255 = b * 255 / 100;
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        int r = px[i], g = px[i + 1], bl = px[i + 2], a = px[i + 3];
        // Raising the brightness would turn black into grey, including transparent pixels stored
        // as zeros.
        if (r == 0 && g == 0 && bl == 0) continue;
        hueAndSaturation(r, g, bl, h, s255);
        brightness(r, g, bl, a, b255);
        px[i] = static_cast<uint8_t>(r);
        px[i + 1] = static_cast<uint8_t>(g);
        px[i + 2] = static_cast<uint8_t>(bl);
    }
}

}  // namespace gen
