// Backgrounds (768 x 1400, the 640 x 960 canvas in the middle) of every scene
// and the 14 decoration scenes. Design point y maps to picture row 1180 - y.
#include "Buttons.h"
#include "Catalogue.h"

#include <cmath>

namespace gen {

// Takes the finished picture of scene i, so makeBackgrounds calls it only after drawScene has
// filled that picture.
void sceneIcon(Pack& pack, int i, const Pic& scene);

namespace {

// The picture is larger than the 640 x 960 canvas by (768 - 640) / 2 = 64 pixels at each side and
// (1400 - 960) / 2 = 220 at the top and bottom. The drawing helpers below take picture
// coordinates, so x already includes the 64.
constexpr int W = 768, H = 1400;
// Turns the axis over: design y 0 is row 1180 and design y 960 is row 220. A range from high to
// low in design points therefore becomes a rising range of rows, as in row(900) to row(600), which
// is 280 to 580.
double row(double designY) { return 1180 - designY; }

// Fills the whole picture even when the gradient covers only part of it. Cairo extends the end
// colours past y0 and y1, so a sky that ends at row(300) = 880 goes on in its bottom colour below
// that.
void sky(cairo_t* cr, Col top, Col bottom, double y0 = 0, double y1 = H) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_rectangle(cr, 0, 0, W, H);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // Drops only the reference made here; the context holds its own for as long as the pattern is
    // its source.
    cairo_pattern_destroy(g);
}

// Fills everything from a wavy crest down to the bottom edge, so hills must be drawn from back to
// front. The crest is the sum of two sines whose phases and frequencies come from the seed.
void hills(cairo_t* cr, double base, double amp, Col c, uint64_t seed, double lw = 5) {
    Rng rng(seed);
    // The order of these draws is part of the picture: adding or moving one gives every hill line
    // that uses this helper a new shape.
    double p1 = rng.range(0, 6), p2 = rng.range(0, 6), f1 = rng.range(0.004, 0.008), f2 = rng.range(0.01, 0.02);
    cairo_new_path(cr);
    // The outline starts and ends 10 pixels outside the picture, which keeps the side and bottom
    // strokes out of sight.
    cairo_move_to(cr, -10, H + 10);
    for (int x = -10; x <= W + 10; x += 8)
        cairo_line_to(cr, x, base - amp * (0.6 * std::sin(x * f1 + p1) + 0.4 * std::sin(x * f2 + p2)));
    cairo_line_to(cr, W + 10, H + 10);
    cairo_close_path(cr);
    styleFill(cr, c, lw, 0.25);
}

// Scatters n white clouds with centres between rows y0 and y1. Height follows width at 0.42, so a
// cloud 200 wide is 84 high.
void clouds(cairo_t* cr, int n, uint64_t seed, double y0, double y1, double opacity = 0.95) {
    Rng rng(seed);
    for (int k = 0; k < n; ++k) {
        double w = rng.range(140, 260);
        cloud(cr, rng.range(0, W), rng.range(y0, y1), w, w * 0.42);
        styleFill(cr, alpha(hex(0xffffff), opacity), 0, 0);
    }
}

// Draws twelve rays 30 degrees apart, then the disc, then the face on top. The rays keep clear of
// the disc: for r = 60 they run from 74 to 104 pixels from the centre.
void sun(cairo_t* cr, double x, double y, double r) {
    for (int k = 0; k < 12; ++k) {
        double a = k * M_PI / 6;
        cairo_new_path(cr);
        cairo_move_to(cr, x + (r + 14) * std::cos(a), y + (r + 14) * std::sin(a));
        cairo_line_to(cr, x + (r + 44) * std::cos(a), y + (r + 44) * std::sin(a));
        outlineOnly(cr, alpha(hex(0xffd23f), 0.9), 12);
    }
    circle(cr, x, y, r);
    styleFill(cr, hex(0xffd23f), 0, 0.5);
    face(cr, x, y + 4, r * 0.7, Mood::Happy);
}

void sparkles(cairo_t* cr, int n, uint64_t seed, Col c, double y0 = 0, double y1 = H) {
    Rng rng(seed);
    for (int k = 0; k < n; ++k) {
        double x = rng.range(0, W), y = rng.range(y0, y1), r = rng.range(6, 16);
        star(cr, x, y, r, r * 0.35, 4, 0);
        setCol(cr, alpha(c, rng.range(0.5, 0.95)));
        cairo_fill(cr);
    }
}

void snow(cairo_t* cr, int n, uint64_t seed) {
    Rng rng(seed);
    for (int k = 0; k < n; ++k) {
        circle(cr, rng.range(0, W), rng.range(0, H), rng.range(3, 8));
        cairo_set_source_rgba(cr, 1, 1, 1, rng.range(0.6, 0.95));
        cairo_fill(cr);
    }
}

// Paints the whole picture in a, then lays bands of b over it with a period of 2 * w. The width
// need not divide evenly: with w = 40 the last b band covers 720 to 760 and the final 8 pixels
// show a.
void stripes(cairo_t* cr, Col a, Col b, double w) {
    setCol(cr, a);
    cairo_paint(cr);
    for (double x = 0; x < W; x += 2 * w) {
        cairo_rectangle(cr, x, 0, w, H);
        setCol(cr, b);
        cairo_fill(cr);
    }
}

void dots(cairo_t* cr, Col bg, Col dot, double step, double r) {
    setCol(cr, bg);
    cairo_paint(cr);
    // Both loops run past the edge by up to one step, so that dots cut by the right and bottom
    // edges are drawn too.
    for (int yy = 0; yy * step < H + step; ++yy)
        for (double x = (yy % 2) * step / 2; x < W + step; x += step) {
            circle(cr, x, yy * step, r);
            setCol(cr, dot);
            cairo_fill(cr);
        }
}

// Hangs twelve flags in six repeating colours from a sagging string. They sit 64 pixels apart and
// are 52 wide, which leaves gaps of 12.
void bunting(cairo_t* cr, double y) {
    static const uint32_t c[6] = {0xff5a7a, 0xffc93c, 0x5fcf4f, 0x38b6ff, 0xa66cff, 0xff8a3d};
    cairo_new_path(cr);
    cairo_move_to(cr, 0, y);
    cairo_curve_to(cr, 250, y + 70, 520, y + 70, W, y);
    outlineOnly(cr, hex(0x7a5230), 4);
    for (int k = 0; k < 12; ++k) {
        double t = (k + 0.5) / 12, x = t * W;
        // Follows the string's Bezier curve, whose sag is 3 * 70 * t * (1 - t), or 4 * 70 * 0.75
        // of the same product. The factor 0.95 lifts the flags a little so that they overlap the
        // string: in the middle the string hangs 52.5 below y and the flag starts at 49.9. A
        // change to the 70 in the curve has to be made here as well.
        double yy = y + 4 * 70 * 0.75 * t * (1 - t) * 0.95;
        polygon(cr, {{x - 26, yy}, {x + 26, yy}, {x, yy + 56}});
        styleFill(cr, hex(c[k % 6]), 3);
    }
}

void table(cairo_t* cr, double top, Col c) {
    // Runs 20 pixels past each side and 40 below the picture, so the lower rounded corners, of
    // radius 30, are never seen.
    roundRect(cr, -20, top, W + 40, H - top + 40, 30);
    styleFill(cr, c, 5, 0.3);
    cairo_rectangle(cr, -20, top + 28, W + 40, 12);
    setCol(cr, alpha(darken(c, 0.2), 0.5));
    cairo_fill(cr);
    glint(cr, 40, top + 8, 500, 8, 0.45);
}

void bubblesDeco(cairo_t* cr, int n, uint64_t seed) {
    Rng rng(seed);
    for (int k = 0; k < n; ++k) {
        double x = rng.range(0, W), y = rng.range(0, H), r = rng.range(10, 34);
        circle(cr, x, y, r);
        outlineOnly(cr, alpha(hex(0xffffff), 0.6), 4);
        // The highlight sits up and to the left, inside the rim: for r = 20 it is 7 pixels off the
        // centre each way.
        circle(cr, x - r * 0.35, y - r * 0.35, r * 0.22);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
        cairo_fill(cr);
    }
}

// Stands on row base, with s setting every size: for s = 260 the trunk is 52 wide and the crown
// reaches about 317 above base.
void tree(cairo_t* cr, double x, double base, double s, Col c) {
    roundRect(cr, x - s * 0.1, base - s * 0.6, s * 0.2, s * 0.6, s * 0.05);
    styleFill(cr, hex(0x9c6a3c), 4);
    // The three circles go into one path and are filled together as a single crown, which needs
    // circle() to add to the current path.
    circle(cr, x, base - s * 0.8, s * 0.42);
    circle(cr, x - s * 0.3, base - s * 0.6, s * 0.3);
    circle(cr, x + s * 0.3, base - s * 0.6, s * 0.3);
    styleFill(cr, c, 5);
}

void lollipop(cairo_t* cr, double x, double base, double s, Col c) {
    roundRect(cr, x - 6, base - s, 12, s, 6);
    styleFill(cr, hex(0xffffff), 3);
    circle(cr, x, base - s, s * 0.32);
    styleFill(cr, c, 5);
    // The spiral has no move_to because the first line_to on an empty path only sets the start. It
    // makes 79 * 0.25 = 19.75 radians, a little over three turns, and ends at about 0.30 * s,
    // inside the sweet's radius of 0.32 * s.
    cairo_new_path(cr);
    for (int t = 0; t < 80; ++t) {
        double a = t * 0.25, r = t * s * 0.0038;
        cairo_line_to(cr, x + r * std::cos(a), base - s + r * std::sin(a));
    }
    outlineOnly(cr, alpha(hex(0xffffff), 0.85), 6);
}

void house(cairo_t* cr, double x, double base, double w, double h, Col c, uint64_t seed) {
    Rng rng(seed);
    roundRect(cr, x, base - h, w, h, 10);
    styleFill(cr, c, 4);
    // The loop limits keep the 20 x 26 windows inside the walls. A house 90 wide gets columns at
    // 14 and 50, while one 80 wide gets only the column at 14. Each window takes one draw from the
    // generator, and about 60 percent come out lit.
    for (double yy = base - h + 20; yy < base - 30; yy += 44)
        for (double xx = x + 14; xx < x + w - 30; xx += 36) {
            roundRect(cr, xx, yy, 20, 26, 5);
            setCol(cr, rng.uni() < 0.6 ? hex(0xfff3b0) : alpha(darken(c, 0.3), 0.8));
            cairo_fill(cr);
        }
}

// Makes the ring pass around the planet in three layers: the whole ring, the disc over it, then
// the lower half of the ring again in front.
void planet(cairo_t* cr, double x, double y, double r, Col c, bool ring) {
    if (ring) {
        ellipse(cr, x, y, r * 1.7, r * 0.4);
        outlineOnly(cr, hex(0xffe082), 8);
    }
    circle(cr, x, y, r);
    styleFill(cr, c, 4, 0.4);
    if (ring) {
        cairo_save(cr);
        // Only the part of the ring below the centre may be redrawn. The clip reaches 2 * r to
        // each side, enough for the ring's 1.7 * r. A cairo clip can only shrink, so the save and
        // restore pair is what removes it for later drawing.
        cairo_rectangle(cr, x - r * 2, y, r * 4, r);
        cairo_clip(cr);
        ellipse(cr, x, y, r * 1.7, r * 0.4);
        outlineOnly(cr, hex(0xffe082), 8);
        cairo_restore(cr);
    }
}

// The shape has its eye at negative x and its tail at positive x; passing true for left mirrors
// it. The translation comes before the scale, so the fish turns over about its own centre and not
// about the edge of the picture.
void fish(cairo_t* cr, double x, double y, double s, Col c, bool left) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    if (left) cairo_scale(cr, -1, 1);
    polygon(cr, {{s * 0.4, 0}, {s * 0.75, -s * 0.3}, {s * 0.75, s * 0.3}});
    styleFill(cr, darken(c, 0.1), 3);
    ellipse(cr, 0, 0, s * 0.5, s * 0.32);
    styleFill(cr, c, 3.5);
    circle(cr, -s * 0.25, -s * 0.05, s * 0.07);
    setCol(cr, ink());
    cairo_fill(cr);
    cairo_restore(cr);
}

// Paints scene i over the whole picture in layers from back to front, so the order of calls within
// a case decides what covers what. Fixed seeds give each scene its own layout, and palette indices
// are wrapped by the palette's size.
void drawScene(Pic& p, int i) {
    cairo_t* cr = p.cr();
    // Row 1050, the common ground line that most of the offsets below are measured from.
    double ground = row(130);
    switch (i) {
    case 0:  // sunny meadow
        sky(cr, hex(0x7fd3ff), hex(0xd8f4ff));
        sun(cr, 600, row(840), 60);
        clouds(cr, 5, 1, row(900), row(600));
        hills(cr, ground - 120, 40, hex(0x9be070), 2);
        hills(cr, ground, 30, hex(0x6cc24a), 3);
        for (int k = 0; k < 14; ++k) {
            // Each flower has its own seed, so changing the number of flowers leaves the others
            // where they were.
            Rng r(40 + k);
            double x = r.range(0, W), y = r.range(ground + 20, H - 40);
            flower(cr, x, y, 14, 5);
            styleFill(cr, palette()[k % palette().size()], 2);
        }
        break;
    case 1:  // beach
        sky(cr, hex(0x4fc3f7), hex(0xb3ecff), 0, row(300));
        sun(cr, 150, row(820), 56);
        clouds(cr, 4, 11, row(900), row(650));
        // The sea covers rows 760 to 1160. Its lower edge stays hidden because the sand, drawn
        // afterwards, rises to a crest between rows 970 and 1010.
        cairo_rectangle(cr, 0, row(420), W, 400);
        styleFill(cr, hex(0x29b6f6), 0, 0.3);
        for (int k = 0; k < 6; ++k) {
            cairo_new_path(cr);
            // Adding k to the sine's argument shifts each wave line against the one above, so the
            // crests do not line up.
            for (int x = 0; x <= W; x += 8) cairo_line_to(cr, x, row(400) + k * 40 + 6 * std::sin(x / 30.0 + k));
            outlineOnly(cr, alpha(hex(0xffffff), 0.5), 4);
        }
        hills(cr, row(190), 20, hex(0xffe0a3), 12);
        for (int k = 0; k < 5; ++k) {
            star(cr, 80 + k * 150, ground + 120 + (k % 2) * 60, 20, 9, 5);
            styleFill(cr, hex(0xff8a65), 3);
        }
        break;
    case 2:  // snowy mountains
        sky(cr, hex(0x9fc8ff), hex(0xeaf4ff));
        for (int k = 0; k < 4; ++k) {
            // Even peaks reach row 420 and odd ones row 540, which gives the range an uneven
            // skyline.
            double x = k * 260 - 60, top = row(760 - (k % 2) * 120);
            polygon(cr, {{x - 200, ground}, {x + 130, top}, {x + 460, ground}});
            styleFill(cr, hex(0x8aa6d6), 5);
            polygon(cr, {{x + 60, top + 70},
                         {x + 130, top},
                         {x + 200, top + 70},
                         {x + 160, top + 90},
                         {x + 130, top + 70},
                         {x + 100, top + 92}});
            styleFill(cr, hex(0xffffff), 3);
        }
        hills(cr, ground, 25, hex(0xf4f9ff), 22);
        snow(cr, 120, 23);
        break;
    case 3:  // starry night
        sky(cr, hex(0x1a1f5c), hex(0x5c4bb0));
        sparkles(cr, 70, 31, hex(0xfff3b0), 0, ground);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        circle(cr, 560, row(830), 70);
        circle(cr, 595, row(850), 62);
        styleFill(cr, hex(0xfff3b0), 0, 0.2);
        // The fill rule stays on the context until it is changed. Left at even-odd, a later path
        // with overlapping parts would get holes.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        hills(cr, ground, 40, hex(0x3b3f8f), 32);
        for (int k = 0; k < 5; ++k) house(cr, 40 + k * 150, ground + 20, 90, 140 + (k % 3) * 40, hex(0x6a5acd), 33 + k);
        break;
    case 4:  // candy land
        sky(cr, hex(0xffc1e3), hex(0xfff0f8));
        clouds(cr, 6, 41, row(950), row(500), 0.9);
        hills(cr, ground - 60, 50, hex(0xff9ec4), 42);
        for (int k = 0; k < 6; ++k)
            lollipop(cr, 40 + k * 140, ground + 40 - (k % 2) * 80, 180 + (k % 3) * 40,
                     palette()[(k * 3) % palette().size()]);
        hills(cr, ground + 40, 20, hex(0xffe3b0), 43);
        break;
    case 5:  // under the sea
        sky(cr, hex(0x4dd0e1), hex(0x0d47a1));
        bubblesDeco(cr, 40, 51);
        for (int k = 0; k < 7; ++k) {
            Rng r(52 + k);
            fish(cr, r.range(40, 720), r.range(200, 1000), r.range(70, 120), palette()[(k * 2 + 1) % palette().size()],
                 k % 2);
        }
        hills(cr, ground, 30, hex(0xffd59e), 53);
        for (int k = 0; k < 6; ++k) {
            cairo_new_path(cr);
            double x = 60 + k * 130;
            cairo_move_to(cr, x, ground + 20);
            // The two control points lie on opposite sides of x, which bends the weed into an S.
            // The sand is already drawn, so the foot at ground + 20 shows in front of it.
            cairo_curve_to(cr, x - 30, ground - 80, x + 30, ground - 140, x, ground - 220);
            outlineOnly(cr, hex(0x43a047), 14);
        }
        break;
    case 6:  // rainbow clouds
        sky(cr, hex(0xb3e5fc), hex(0xfce4ec));
        {
            static const uint32_t rb[7] = {0xff5252, 0xffa040, 0xffeb3b, 0x66bb6a, 0x42a5f5, 0x7e57c2, 0xec407a};
            for (int k = 0; k < 7; ++k) {
                cairo_new_path(cr);
                // Rows grow downwards, so the angles from pi to 2 * pi trace the upper half of the
                // circle. The radius shrinks by 34, the same as the stroke width, and the seven
                // bands from 420 down to 216 touch without gaps.
                cairo_arc(cr, 384, row(300), 420 - k * 34, M_PI, 2 * M_PI);
                outlineOnly(cr, hex(rb[k]), 34);
            }
        }
        clouds(cr, 8, 61, row(500), row(150));
        clouds(cr, 4, 62, row(950), row(750));
        break;
    case 7:  // forest
        sky(cr, hex(0xc5f0a4), hex(0xf1ffe6));
        for (int k = 0; k < 7; ++k)
            tree(cr, 20 + k * 120, row(320) - (k % 2) * 30, 260, k % 2 ? hex(0x4caf50) : hex(0x66bb6a));
        hills(cr, ground, 20, hex(0x7cb342), 71);
        for (int k = 0; k < 8; ++k) {
            double x = 50 + k * 95, y = ground + 60 + (k % 2) * 70;
            ellipse(cr, x, y, 22, 14);
            styleFill(cr, hex(0xff5252), 3);
            roundRect(cr, x - 6, y, 12, 20, 4);
            styleFill(cr, hex(0xfff8e1), 2);
        }
        break;
    case 8:  // desert
        sky(cr, hex(0xffcc80), hex(0xfff3e0));
        sun(cr, 560, row(800), 70);
        hills(cr, ground - 100, 50, hex(0xffb74d), 81);
        hills(cr, ground, 30, hex(0xffd180), 82);
        for (int k = 0; k < 4; ++k) {
            double x = 80 + k * 200, b = ground + 30 + (k % 2) * 40;
            roundRect(cr, x - 22, b - 200, 44, 200, 22);
            roundRect(cr, x - 70, b - 140, 30, 70, 15);
            roundRect(cr, x + 40, b - 170, 30, 80, 15);
            styleFill(cr, hex(0x66bb6a), 4);
            flower(cr, x, b - 200, 12, 5);
            styleFill(cr, hex(0xff80ab), 2);
        }
        break;
    case 9:  // sunset city
        sky(cr, hex(0xff8a65), hex(0xffe082));
        sun(cr, 384, row(420), 110);
        // The remainder varies the heights without a generator: k = 4 gives 200 + 148 = 348, and k
        // = 5 wraps round to 205. Buildings 80 wide placed every 90 pixels leave gaps of 10.
        for (int k = 0; k < 9; ++k)
            house(cr, -20 + k * 90, ground, 80, 200 + (k * 37) % 180, k % 2 ? hex(0x7e57c2) : hex(0x9575cd), 90 + k);
        hills(cr, ground + 10, 5, hex(0x5e35b1), 91);
        break;
    case 10:  // outer space
        sky(cr, hex(0x0b0d3a), hex(0x2a1b6e));
        sparkles(cr, 90, 101, hex(0xffffff));
        planet(cr, 150, row(800), 70, hex(0xff7043), true);
        planet(cr, 620, row(560), 50, hex(0x4fc3f7), false);
        planet(cr, 560, row(900), 30, hex(0xba68c8), false);
        hills(cr, ground, 20, hex(0x9e9e9e), 102);
        for (int k = 0; k < 6; ++k) {
            ellipse(cr, 70 + k * 130, ground + 60 + (k % 2) * 50, 30, 10);
            setCol(cr, hex(0x757575));
            cairo_fill(cr);
        }
        break;
    case 11:  // party
        dots(cr, hex(0xfff3b0), hex(0xffe082), 70, 16);
        bunting(cr, row(930));
        bunting(cr, row(780));
        for (int k = 0; k < 5; ++k) {
            double x = 80 + k * 150, y = row(560 + (k % 2) * 80);
            // The string is drawn before its balloon and begins at y + 70, below the balloon's
            // centre at y.
            cairo_new_path(cr);
            cairo_move_to(cr, x, y + 70);
            cairo_curve_to(cr, x + 10, y + 120, x - 10, y + 160, x, y + 200);
            outlineOnly(cr, hex(0x9e9e9e), 2);
            ellipse(cr, x, y, 50, 62);
            styleFill(cr, palette()[(k * 2) % palette().size()], 4);
            glint(cr, x - 30, y - 40, 14, 26, 0.6);
        }
        table(cr, ground - 40, hex(0x80deea));
        break;
    case 12:  // ice-cream stripes
        stripes(cr, hex(0xffe0ec), hex(0xfff6f9), 48);
        for (int k = 0; k < 6; ++k) {
            double x = 70 + k * 130, y = row(700 - (k % 2) * 160);
            polygon(cr, {{x - 34, y}, {x + 34, y}, {x, y + 110}});
            styleFill(cr, hex(0xe8b36a), 4);
            // Drawn after the cone so that the scoop, 80 pixels across, covers the cone's 68 pixel
            // rim.
            circle(cr, x, y - 10, 40);
            styleFill(cr, palette()[(k * 5) % palette().size()], 4);
        }
        table(cr, ground - 40, hex(0xff9ec4));
        break;
    // Takes scene 13 and every other index without a case of its own.
    default:  // flower garden
        sky(cr, hex(0xe1f5fe), hex(0xfff8e1));
        clouds(cr, 4, 131, row(950), row(700));
        hills(cr, ground - 60, 30, hex(0xaed581), 132);
        for (int k = 0; k < 9; ++k) {
            double x = 30 + k * 88, b = ground + 40 + (k % 2) * 50, h = 160 + (k % 3) * 60;
            // The stem goes first, so the bloom and its yellow centre cover the stem's upper end.
            cairo_new_path(cr);
            cairo_move_to(cr, x, b);
            cairo_line_to(cr, x, b - h);
            outlineOnly(cr, hex(0x558b2f), 8);
            flower(cr, x, b - h, 40, 6);
            styleFill(cr, palette()[(k * 7) % palette().size()], 4);
            circle(cr, x, b - h, 14);
            styleFill(cr, hex(0xffd23f), 3);
        }
        hills(cr, ground + 60, 15, hex(0x8bc34a), 133);
        break;
    }
}

}  // namespace

// Draws each screen's background in a block of its own, so one picture goes out of scope before
// the next is made, and hands it to the pack under its asset path. The decoration scenes follow in
// a loop.
void makeBackgrounds(Pack& pack) {
    {
        Pic p(W, H);
        cairo_t* cr = p.cr();
        sky(cr, hex(0xffb8d9), hex(0xbfe8ff));
        static const uint32_t rb[6] = {0xff8a80, 0xffcc80, 0xfff59d, 0xa5d6a7, 0x90caf9, 0xce93d8};
        for (int k = 0; k < 6; ++k) {
            cairo_new_path(cr);
            // The step of 30 equals the stroke width. These bands are partly transparent, so a
            // smaller step would show darker seams where neighbours overlap.
            cairo_arc(cr, 384, row(560), 440 - k * 30, M_PI, 2 * M_PI);
            outlineOnly(cr, alpha(hex(rb[k]), 0.85), 30);
        }
        clouds(cr, 7, 201, row(1000), row(420));
        sparkles(cr, 40, 202, hex(0xffffff));
        hills(cr, row(230), 40, hex(0xa5e8ff), 203);
        hills(cr, row(150), 30, hex(0xffffff), 204);
        snow(cr, 60, 205);
        pack.jpg("home/bg.jpg", p, "backgrounds");
    }
    {
        Pic p(W, H);
        cairo_t* cr = p.cr();
        stripes(cr, hex(0xc8f3ea), hex(0xe6fbf6), 40);
        sparkles(cr, 20, 211, hex(0xffffff));
        // A window with a view and a little shelf, high on the wall.
        roundRect(cr, 430, row(900), 230, 200, 30);
        styleFill(cr, hex(0xffffff), 5, 0);
        // The pane is inset 16 pixels on every side of the frame: 230 - 32 = 198 wide and 200 - 32
        // = 168 high. Resizing the frame means changing these numbers too.
        roundRect(cr, 446, row(884), 198, 168, 22);
        styleFill(cr, hex(0x8fd3ff), 0, 0.3);
        cloud(cr, 540, row(800), 120, 50);
        styleFill(cr, hex(0xffffff), 0, 0);
        bunting(cr, row(1000));
        pack.jpg("selectcup/bg.jpg", p, "backgrounds");
    }
    {
        Pic p(W, H);
        cairo_t* cr = p.cr();
        dots(cr, hex(0xffe4cc), hex(0xfff3e6), 64, 14);
        bunting(cr, row(990));
        sparkles(cr, 16, 221, hex(0xffffff));
        pack.jpg("selectlid/bg.jpg", p, "backgrounds");
    }
    {
        Pic p(W, H);
        cairo_t* cr = p.cr();
        sky(cr, hex(0xd7f0ff), hex(0xf4fbff));
        // Makes a checkerboard of 64 pixel squares. Twelve fit across exactly, while the last row
        // is cut off by the bottom edge.
        for (int y = 0; y < H; y += 64)
            for (int x = 0; x < W; x += 64)
                if (((x + y) / 64) % 2 == 0) {
                    cairo_rectangle(cr, x, y, 64, 64);
                    setCol(cr, alpha(hex(0xffffff), 0.55));
                    cairo_fill(cr);
                }
        // Awning across the top.
        for (int k = 0; k < 12; ++k) {
            cairo_new_path(cr);
            cairo_move_to(cr, k * 64, 0);
            cairo_line_to(cr, k * 64 + 64, 0);
            cairo_line_to(cr, k * 64 + 64, row(900));
            // With rows growing downwards, 0 to pi runs from the right end through the bottom to
            // the left end, giving each strip a rounded hem. The arc starts exactly where the
            // right side ended, and closing the path draws the left side.
            cairo_arc(cr, k * 64 + 32, row(900), 32, 0, M_PI);
            cairo_close_path(cr);
            styleFill(cr, k % 2 ? hex(0xffffff) : hex(0xff8fb1), 3);
        }
        table(cr, row(200), hex(0xffd59e));
        pack.jpg("pickjuice/bg.jpg", p, "backgrounds");
    }
    {
        Pic p(W, H);
        cairo_t* cr = p.cr();
        sky(cr, hex(0xe7dcff), hex(0xfdf0ff));
        sparkles(cr, 50, 231, hex(0xffffff));
        bubblesDeco(cr, 14, 232);
        table(cr, row(110), hex(0xff9ec4));
        pack.jpg("deco/bg.jpg", p, "backgrounds");
    }
    {
        Pic p(W, H);
        cairo_t* cr = p.cr();
        setCol(cr, hex(0xe0a868));
        cairo_paint(cr);
        for (int k = 0; k < 12; ++k) {
            cairo_rectangle(cr, k * 64, 0, 64, H);
            setCol(cr, k % 2 ? hex(0xd9a066) : hex(0xe8b47a));
            cairo_fill(cr);
            cairo_new_path(cr);
            // The joint lies on the board's left edge, where the board before it is already
            // painted. On the right edge, the next board would cover half of the line.
            cairo_move_to(cr, k * 64, 0);
            cairo_line_to(cr, k * 64, H);
            outlineOnly(cr, hex(0xb77b45), 3);
        }
        // A lighter board where the holes are.
        roundRect(cr, 70, row(900), 628, 620, 40);
        styleFill(cr, hex(0xf5d3a0), 5, 0.2);
        for (int k = 0; k < 4; ++k) {
            // Puts a screw in each corner: k % 2 picks the side and k < 2 the upper pair. All are
            // 24 pixels in from the edges of the board, which spans x 70 to 698 and rows 280 to
            // 900.
            circle(cr, k % 2 ? 674 : 94, k < 2 ? row(876) : row(304), 9);
            styleFill(cr, hex(0xb8c7d9), 3);
        }
        pack.jpg("minigame/bg.jpg", p, "backgrounds");
    }
    {
        Pic p(W, H);
        cairo_t* cr = p.cr();
        setCol(cr, hex(0xfff6d6));
        cairo_paint(cr);
        Rng rng(241);
        for (int k = 0; k < 70; ++k) {
            heart(cr, rng.range(0, W), rng.range(0, H), rng.range(24, 44));
            setCol(cr, alpha(hex(0xffb3c6), 0.5));
            cairo_fill(cr);
        }
        pack.jpg("favorite/bg.jpg", p, "backgrounds");
    }
    {
        Pic p(W, H);
        cairo_t* cr = p.cr();
        sky(cr, hex(0x7fd3ff), hex(0xe3f6ff));
        clouds(cr, 6, 251, row(1000), row(300));
        hills(cr, row(300), 40, hex(0xffffff), 252);
        hills(cr, row(200), 30, hex(0xd6f0ff), 253);
        snow(cr, 90, 254);
        pack.png("loading/bg.png", p, "backgrounds");
    }
    for (int i = 0; i < kSceneCount; ++i) {
        Pic p(W, H);
        drawScene(p, i);
        // The first five scenes go into the free folder and the numbering runs on across both, as
        // in deco/scenes/free/scenes4.jpg and then deco/scenes/scenes5.jpg.
        pack.jpg((i < 5 ? "deco/scenes/free/scenes" : "deco/scenes/scenes") + std::to_string(i) + ".jpg", p, "scenes");
        sceneIcon(pack, i, p);
    }
}

}  // namespace gen
