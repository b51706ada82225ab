// The golden-picture comparison: what it forgives (rounding noise, a shot
// identical to its reference) and what it catches (a button moved, missing or
// recoloured), on a small game-like picture.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../../tools/golden/GoldenCompare.h"
#include "support/CaseName.h"

namespace {

using golden::Picture;

// 320 x 480: a soft vertical gradient with an 80 x 80 "button" at (200, 60).
Picture scene(int buttonX = 200, int buttonY = 60, uint8_t buttonRed = 240, bool button = true) {
    Picture p;
    p.width = 320;
    p.height = 480;
    // The width is widened to size_t before the products are taken; the full picture is 320 * 480
    // * 4 = 614400 bytes.
    p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
            const bool inButton = button && x >= buttonX && x < buttonX + 80 && y >= buttonY && y < buttonY + 80;
            // The gradient stays in range without a clamp: at the last row, y = 479, red is 120 +
            // 59 = 179 and green on the next line is 180 - 47 = 133.
            px[0] = inButton ? buttonRed : static_cast<uint8_t>(120 + y / 8);
            px[1] = inButton ? 120 : static_cast<uint8_t>(180 - y / 10);
            px[2] = inButton ? 60 : 230;
            px[3] = 255;
        }
    return p;
}

struct GoldenCase {
    const char* name;
    // A function and not a ready picture, so the pixels are built when the case runs and not when
    // the suite is registered.
    std::function<Picture()> shot;
    bool matches;
};

class GoldenCompareTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenCompareTest, ForgivesRoundingAndCatchesChangedElements) {
    const Picture reference = golden::reduce(scene());
    const Picture shot = golden::reduce(GetParam().shot());
    double share = 0;
    // The share is filled in by the call before the failure text reads it, and the text is built
    // only when the result is wrong.
    EXPECT_EQ(golden::matches(shot, reference, &share), GetParam().matches) << share * 100 << "% differ";
}

// Before reduction, the move by 24 changes two strips of 24 x 80, 3840 of 153600 pixels or 2.5%;
// the missing and recoloured buttons each touch 6400, about 4.2%.
INSTANTIATE_TEST_SUITE_P(Golden, GoldenCompareTest,
                         ::testing::Values(GoldenCase{"Identical", [] { return scene(); }, true},
                                           GoldenCase{"RoundingNoise",
                                                      [] {
                                                          Picture p = scene();
                                                          // Steps over whole pixels, so only red changes, by
                                                          // -3 to +3 in a cycle of seven. Red is 120 to 179 or
                                                          // 240 here, so nothing wraps round a byte.
                                                          for (size_t i = 0; i < p.rgba.size(); i += 4)
                                                              p.rgba[i] =
                                                                  static_cast<uint8_t>(p.rgba[i] + (i / 4 % 7) - 3);
                                                          return p;
                                                      },
                                                      true},
                                           GoldenCase{"ButtonMovedBy24Points", [] { return scene(224, 60); }, false},
                                           GoldenCase{"ButtonMissing", [] { return scene(200, 60, 240, false); },
                                                      false},
                                           GoldenCase{"ButtonRecoloured", [] { return scene(200, 60, 120); }, false}),
                         frosttest::CaseName{});

TEST(GoldenCompare, APictureOfAnotherSizeNeverMatches) {
    Picture small = scene();
    small.height = 240;
    // Shrinking keeps the top 240 rows, which equal those of the reference, so the height is what
    // sets the two pictures apart.
    small.rgba.resize(static_cast<size_t>(small.width) * small.height * 4);
    EXPECT_FALSE(golden::matches(golden::reduce(small), golden::reduce(scene())));
}

}  // namespace
