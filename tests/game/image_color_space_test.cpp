// The slush tint: worked pixel values, the untouched cases, and the fast path
// (which remembers results per colour) against a plain per-pixel transcription
// of the same integer arithmetic, over many random pixels and parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "platform/Image.h"
#include "support/LogCapture.h"
#include "widgets/ImageColorSpace.h"

using engine::Image;

namespace {

// The plain arithmetic, written out again independently of the game's code.
int clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Takes one RGBA pixel, a hue shift in degrees and two percentages. Hue, saturation and brightness
// are applied in that order, each to the result of the one before, and alpha is read but not
// written. The integer divisions truncate toward zero, so regrouping a formula can change the
// result by one.
void referencePixel(uint8_t* px, int h, int s, int b) {
    // Percentages become parts of 255: 20 gives 51, and -50 gives -127 because -127.5 is cut
    // toward zero.
    const int s255 = s * 255 / 100, b255 = b * 255 / 100;
    int R = px[0], G = px[1], B = px[2];
    const int A = px[3];
    // Pure black leaves here at once, so even added brightness does not lift it.
    if (R == 0 && G == 0 && B == 0) return;
    int vmax = std::max({R, G, B}), vmin = std::min({R, G, B});
    int vmid = R + G + B - vmax - vmin;
    int r = R, g = G, bl = B;
    const int delta = vmax - vmin;
    // Greys skip hue and saturation, which also keeps delta from being a zero divisor. Brightness
    // still applies to them.
    if (delta != 0) {
        const int sum = vmax + vmin, L = sum / 2;
        // For 200, 100, 50: delta is 150, the sum 250 and L 125, so S is 150 * 255 / 250 = 153.
        // Neither divisor can be 0 here, because a sum of 0 or 510 would mean a grey.
        const int S = L < 128 ? delta * 255 / sum : delta * 255 / (510 - sum);
        if (h != 0) {
            int H = vmax == R   ? (G - B) * 60 / delta
                    : vmax == G ? (B - R) * 60 / delta + 120
                                : (R - G) * 60 / delta + 240;
            // The wrap is done once. A shift such as -800 therefore leaves H below zero, and 800
            // leaves it above 360. H equal to 360 is not wrapped and falls in sector 6, which has
            // the same order as sector 0.
            H += h;
            if (H < 0) H += 360;
            else if (H > 360) H -= 360;
            const int sector = H / 60;
            int f = H % 60;
            // The middle channel rises in even sectors and falls in odd ones, hence the mirror.
            // Adding 30 rounds to nearest. With H at 50, f becomes 213, S of 153 pulls it to 179,
            // and L of 125 lowers it to 175.
            if (sector % 2) f = 60 - f;
            f = (f * 255 + 30) / 60;
            vmid = f - (f - 128) * (255 - S) / 255;
            const int d = L - 128;
            if (d > 0) vmid += ((255 - vmid) * d + 64) / 128;
            if (d < 0) vmid += vmid * d / 128;
            vmid = clamp255(vmid);
            const int order[7][3] = {{vmax, vmid, vmin}, {vmid, vmax, vmin}, {vmin, vmax, vmid}, {vmin, vmid, vmax},
                                     {vmid, vmin, vmax}, {vmax, vmin, vmid}, {vmax, vmid, vmin}};
            // Sectors left outside 0 to 6 by the single wrap use the first order, so the table is
            // not read out of bounds.
            const int* o = sector >= 0 && sector <= 6 ? order[sector] : order[0];
            r = o[0], g = o[1], bl = o[2];
        }
        if (s255 != 0) {
            int sat = s255;
            // For 20 percent, sat is 51 and S is 153, so this gives 65025 / 204 - 255 = 63. The
            // colour 200, 175, 50 then spreads away from L 125 to 218, 187, 32, the
            // HueAndSaturation row. S is at least 1 for a non-grey, so the divisor is not zero.
            if (sat > 0) sat = 65025 / (sat + S >= 255 ? S : 255 - sat) - 255;
            r = clamp255(r + (r - L) * sat / 255);
            g = clamp255(g + (g - L) * sat / 255);
            bl = clamp255(bl + (bl - L) * sat / 255);
        }
    }
    int c[3] = {r, g, bl};
    for (int& v : c) {
        // Alpha scales the result only when brightness is raised. At 50 percent, 200 becomes 227,
        // and with alpha 128 it becomes 113. Darkening ignores alpha: 200 at -50 percent becomes
        // 101.
        if (b255 > 0) v = ((255 - v) * b255 / 255 + v) * A / 255;
        else if (b255 < 0) v = v * b255 / 255 + v;
        v = clamp255(v);
    }
    px[0] = static_cast<uint8_t>(c[0]);
    px[1] = static_cast<uint8_t>(c[1]);
    px[2] = static_cast<uint8_t>(c[2]);
}

// A new Image starts with one reference and RefPtr adds its own, so the release leaves RefPtr as
// the sole owner. The height follows from the byte count, so rgba must hold whole rows of width
// pixels.
engine::RefPtr<Image> imageOf(const std::vector<uint8_t>& rgba, int width) {
    auto image = engine::RefPtr<Image>(new Image());
    image->release();
    image->initWithRawData(rgba.data(), rgba.size(), width, static_cast<int>(rgba.size() / 4 / width));
    return image;
}

struct WorkedPixel {
    const char* name;
    uint8_t in[4];
    int h, s, b;
    uint8_t out[3];
};

// In the full desaturation row, L is 125 and each channel moves the whole way to it: 200 + 75 *
// -255 / 255 = 125.
const WorkedPixel kWorked[] = {
    {"RedTurnsGreen", {255, 0, 0, 255}, 120, 0, 0, {0, 255, 0}},
    {"RedTurnsBlue", {255, 0, 0, 255}, -120, 0, 0, {0, 0, 255}},
    {"FullDesaturationIsGrey", {200, 100, 50, 255}, 0, -100, 0, {125, 125, 125}},
    {"BrighterOpaque", {200, 100, 50, 255}, 0, 0, 50, {227, 177, 152}},
    {"BrighterScaledByAlpha", {200, 100, 50, 128}, 0, 0, 50, {113, 88, 76}},
    {"Darker", {200, 100, 50, 255}, 0, 0, -50, {101, 51, 26}},
    {"HueAndSaturation", {200, 100, 50, 255}, 30, 20, 0, {218, 187, 32}},
    {"GreyIgnoresHue", {100, 100, 100, 255}, 77, 0, 0, {100, 100, 100}},
    {"GreyIgnoresSaturation", {100, 100, 100, 255}, 0, 60, 0, {100, 100, 100}},
    {"BlackIgnoresEverything", {0, 0, 0, 255}, 90, 50, 50, {0, 0, 0}},
    {"TransparentBlackIgnoresEverything", {0, 0, 0, 0}, -90, -50, -50, {0, 0, 0}},
};

class WorkedPixelTest : public ::testing::TestWithParam<WorkedPixel> {};

TEST_P(WorkedPixelTest, GivesTheWorkedColourAndKeepsAlpha) {
    const WorkedPixel& c = GetParam();
    auto image = imageOf({c.in[0], c.in[1], c.in[2], c.in[3]}, 1);
    // The returned pointer is the one passed in, so the pixels are changed in place and no second
    // image is made.
    ASSERT_EQ(ImageColorSpace::imageWithHSB(image.get(), c.h, c.s, c.b), image.get());
    const uint8_t* px = image->getData();
    EXPECT_EQ(px[0], c.out[0]);
    EXPECT_EQ(px[1], c.out[1]);
    EXPECT_EQ(px[2], c.out[2]);
    EXPECT_EQ(px[3], c.in[3]) << "alpha is never written";
}

// The row's name becomes part of the test name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Pixels, WorkedPixelTest, ::testing::ValuesIn(kWorked),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageColorSpace, ZeroChangeAndMissingPixels) {
    // All three zero: the buffer is not even read, so a null image comes back null without a line.
    frosttest::LogCapture log;
    EXPECT_EQ(ImageColorSpace::imageWithHSB(nullptr, 0, 0, 0), nullptr);
    EXPECT_FALSE(log.contains("Create PixelData error!"));
    // Any one nonzero parameter is enough to need the pixels, so this call fails and logs. It
    // comes after the check that the log has no such line yet.
    EXPECT_EQ(ImageColorSpace::imageWithHSB(nullptr, 10, 0, 0), nullptr);
    EXPECT_TRUE(log.contains("Create PixelData error!"));
    Image empty;
    EXPECT_EQ(ImageColorSpace::imageWithHSB(&empty, 10, 0, 0), nullptr);

    auto image = imageOf({200, 100, 50, 255, 10, 20, 30, 40}, 2);
    // Copied out, because the transform works on the image's own buffer.
    const std::vector<uint8_t> before(image->getData(), image->getData() + image->getDataLen());
    EXPECT_EQ(ImageColorSpace::imageWithHSB(image.get(), 0, 0, 0), image.get());
    EXPECT_EQ(std::vector<uint8_t>(image->getData(), image->getData() + image->getDataLen()), before);
}

// Random pictures with runs and repeated colours (as real pictures have) and
// random parameters well beyond the nominal range, so negative divisions, the
// hue wrap and the out-of-range sectors are all reached.
TEST(ImageColorSpace, FastPathMatchesThePlainArithmeticBitForBit) {
    // A new seed on each run, shown with any failure so that the same pictures can be made again.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> byte(0, 255), hue(-800, 800), pct(-150, 150), runLength(1, 6);
    for (int trial = 0; trial < 300; ++trial) {
        const int w = 37, h = 23;
        std::vector<uint8_t> pixels;
        // The palette has 1 to 40 colours depending on the trial, so both heavy and light reuse of
        // remembered results occur.
        std::vector<std::array<uint8_t, 4>> palette(1 + trial % 40);
        for (auto& p : palette) p = {uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng))};
        while (pixels.size() < size_t(w * h * 4)) {
            std::array<uint8_t, 4> p = palette[rng() % palette.size()];
            // About one run in three takes a fresh colour outside the palette, mixing first-time
            // colours in with the repeats.
            if (rng() % 3 == 0) p = {uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng))};
            for (int k = runLength(rng); k > 0 && pixels.size() < size_t(w * h * 4); --k)
                pixels.insert(pixels.end(), p.begin(), p.end());
        }
        // Each parameter is zero at its own interval, which covers the steps alone and combined.
        // All three are forced to zero together at trials 0, 105 and 210.
        const int hh = trial % 5 == 0 ? 0 : hue(rng), ss = trial % 7 == 0 ? 0 : pct(rng),
                  bb = trial % 3 == 0 ? 0 : pct(rng);
        std::vector<uint8_t> expected = pixels;
        if (hh || ss || bb)
            for (size_t i = 0; i < expected.size(); i += 4) referencePixel(&expected[i], hh, ss, bb);
        auto image = imageOf(pixels, w);
        ImageColorSpace::imageWithHSB(image.get(), hh, ss, bb);
        const std::vector<uint8_t> got(image->getData(), image->getData() + image->getDataLen());
        ASSERT_EQ(got, expected) << "h " << hh << " s " << ss << " b " << bb << " trial " << trial;
    }
}

// Every colour of a coarse cube through the whole transform, one parameter
// triple at a time, so no colour is only ever met as a cache hit.
TEST(ImageColorSpace, EveryColourOfACoarseCubeMatches) {
    // Steps of 15 reach 255 exactly, giving 18 levels per channel. Each colour appears with three
    // alphas in a row, so a result remembered without regard to alpha would show up when
    // brightness is raised.
    std::vector<uint8_t> cube;
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15)
                for (int a : {0, 128, 255}) cube.insert(cube.end(), {uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)});
    // Hue 359 and 420 go past the upper wrap for many colours. With -361, pure red ends at -1 even
    // after the wrap.
    const int triples[][3] = {{180, 0, 0}, {-45, 30, -20}, {359, -100, 100}, {-361, 100, -100}, {420, 55, 10}};
    for (const auto& t : triples) {
        std::vector<uint8_t> expected = cube;
        for (size_t i = 0; i < expected.size(); i += 4) referencePixel(&expected[i], t[0], t[1], t[2]);
        // Width 3 puts the three alphas of one colour on a single row.
        auto image = imageOf(cube, 3);
        ImageColorSpace::imageWithHSB(image.get(), t[0], t[1], t[2]);
        EXPECT_EQ(std::vector<uint8_t>(image->getData(), image->getData() + image->getDataLen()), expected)
            << t[0] << " " << t[1] << " " << t[2];
    }
}

}  // namespace
