// Where the slush sits inside the cups and lids. Every cup shares one inner
// shape and every lid one dome, because the game clips the slush with a
// single mask picture (cup at scale 0.8 at (325, 285), lid at (325, 470),
// mask at (325, 335)). All numbers are picture pixels, y down.
#pragma once

namespace gen::geo {

// Cup picture 360 x 520.
constexpr int kCupW = 360, kCupH = 520;
constexpr double kCupCx = 180;
constexpr double kInnerTopY = 24, kInnerBotY = 462;  // inside of the cup
constexpr double kInnerTopHalf = 156, kInnerBotHalf = 110;
constexpr double kOuterTopY = 18, kOuterBotY = 486;  // outside wall
constexpr double kOuterTopHalf = 168, kOuterBotHalf = 122;
constexpr double kRimRy = 16;

// Lid picture 400 x 200, placed 230 cup pixels above the cup centre, so cup
// row y is lid row y - 70 + 0... (lid row = cup row + 70).
constexpr int kLidW = 400, kLidH = 200;
constexpr double kLidCx = 200;
constexpr double kLidRowOfCupRow = 70;               // lid row = cup row + 70
constexpr double kFlangeTop = 76, kFlangeBot = 112;  // the band that snaps on the rim
constexpr double kDomeBaseY = 80;                    // where the dome meets the band
constexpr double kDomeHalf = 174;                    // dome half width at its base
constexpr double kMaskDomeTopLid = 34;               // highest slush row in lid pixels

// Mask and slush picture 300 x 435 (drawn at scale 1 where the cup is at 0.8).
constexpr int kMaskW = 300, kMaskH = 435;
// Cup pixel -> mask pixel.
inline double maskX(double cupX) { return 150 + 0.8 * (cupX - 180); }
inline double maskY(double cupY) { return 267.5 - 0.8 * (260 - cupY); }

}  // namespace gen::geo
