// Decorations: 19 sprinkle mixes, 19 fruits, 19 stickers and 19 straws, with
// the 86 x 86 icons of the decoration list (scene pictures are drawn with the
// backgrounds).
#include "Buttons.h"
#include "Catalogue.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace gen {
namespace {

// Canvas size shared by the sprinkle, fruit and sticker pictures. The drawing code below uses
// plain numbers around the middle of this canvas (150, 120), so changing these constants alone
// would crop the art or push it off centre.
constexpr int kIW = 300, kIH = 240;

// Runs draw with (x, y) as the origin, turned by a radians. The callback must therefore draw
// around (0, 0) and not add x and y again. Save and restore keep the turn from leaking into the
// next shape.
void rotated(cairo_t* cr, double x, double y, double a, const std::function<void()>& draw) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, a);
    draw();
    cairo_restore(cr);
}

// Scatter positions inside an ellipse (a little heap, denser in the middle).
std::vector<std::pair<double, double>> heap(Rng& rng, int n, double rx = 125, double ry = 95) {
    // Every position is drawn before the caller's loop body runs, so the random numbers used for
    // colours and sizes come after all those used for places. Changing n shifts everything drawn
    // later from the same generator.
    std::vector<std::pair<double, double>> pts;
    for (int k = 0; k < n; ++k) {
        // The square root evens out the spread over the area: a draw of 0.25 gives r = 0.5, so a
        // quarter of the points land within half the radius, which is a quarter of the ellipse.
        // Using the draw directly as r would crowd the centre.
        double a = rng.range(0, 2 * M_PI), r = std::sqrt(rng.uni());
        pts.push_back({150 + rx * r * std::cos(a), 120 + ry * r * std::sin(a)});
    }
    return pts;
}

// Paints mix i as loose pieces at heap() positions, later pieces lying over earlier ones. Similar
// mixes share a case and differ by colour choice or a small extra, so a change to a shared case
// must be checked for each index listed there.
void sprinkles(Pic& p, int i) {
    cairo_t* cr = p.cr();
    // Each mix gets its own fixed seed, so the layout can be repeated from run to run. It also
    // depends on the order of the draws: an extra rng call in a case moves or recolours what
    // follows it in that mix.
    Rng rng(300 + i);
    static const uint32_t rainbow[7] = {0xff5a7a, 0xffb020, 0xffe14d, 0x5fcf4f, 0x38b6ff, 0xa66cff, 0xff8fd0};
    static const uint32_t pastel[5] = {0xffb3c6, 0xb3e5ff, 0xfff1a8, 0xc8f7c5, 0xe0c8ff};
    // The set arrives as a bare pointer, so n has to match the table's length by hand: 7 for
    // rainbow and 5 for pastel. A larger n would read past the end.
    auto pick = [&](const uint32_t* set, int n) { return hex(set[rng.irange(0, n - 1)]); };
    switch (i) {
    case 0:
    case 11:
    case 1: {
        for (auto [x, y] : heap(rng, 70)) {
            Col c = i == 1 ? (rng.uni() < 0.5 ? hex(0x7a4a2a) : hex(0x5a3420))
                           : (i == 0 ? pick(rainbow, 7) : pick(pastel, 5));
            // Half a turn is enough range here, because a capsule looks the same after being
            // turned by 180 degrees.
            rotated(cr, x, y, rng.range(0, M_PI), [&] {
                roundRect(cr, -11, -4, 22, 8, 4);
                styleFill(cr, c, 2);
            });
        }
        break;
    }
    case 2:
    case 17:
        for (auto [x, y] : heap(rng, 34)) {
            Col c = i == 2 ? pick(rainbow, 7) : (rng.uni() < 0.5 ? hex(0xff5a9a) : hex(0xffffff));
            rotated(cr, x, y, rng.range(-0.6, 0.6), [&] {
                heart(cr, 0, 0, rng.range(18, 28));
                styleFill(cr, c, 2);
            });
            // Mix 17 adds a small pearl beside each heart. It is drawn outside rotated(), so its
            // offset of 14 right and 8 down does not follow the tilt of the heart.
            if (i == 17) {
                circle(cr, x + 14, y + 8, 5);
                styleFill(cr, hex(0xf5f5ff), 1.5);
            }
        }
        break;
    case 3:
    case 10:
    case 16:
        for (auto [x, y] : heap(rng, 30)) {
            Col c = i == 10 ? hex(0xffc928) : (i == 16 ? hex(0xfff3b0) : pick(rainbow, 7));
            double r = rng.range(10, 18);
            star(cr, x, y, r, r * 0.48, 5, rng.range(-110, -70));
            styleFill(cr, c, 2);
            // The index is tested first, so the extra random draw happens in mix 16 alone and
            // leaves the sequences of mixes 3 and 10 untouched.
            if (i == 16 && rng.uni() < 0.35) {
                // Two overlapping circles make a moon: under the even-odd rule the area covered by
                // both counts twice and stays empty. The fill rule stays set on the context, so it
                // is put back to winding afterwards, or later shapes with overlapping parts would
                // get holes.
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                circle(cr, x + 20, y, 10);
                circle(cr, x + 25, y - 3, 9);
                styleFill(cr, hex(0xfff3b0), 2);
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            }
        }
        break;
    case 4:
        for (auto [x, y] : heap(rng, 160)) {
            circle(cr, x, y, 4.5);
            styleFill(cr, pick(rainbow, 7), 1.2);
        }
        break;
    case 5:
        for (auto [x, y] : heap(rng, 40)) {
            double r = rng.range(7, 12);
            circle(cr, x, y, r);
            styleFill(cr, rng.uni() < 0.5 ? hex(0xe8eef7) : hex(0xffe7f0), 2, 0.6);
            circle(cr, x - r * 0.35, y - r * 0.35, r * 0.3);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
            cairo_fill(cr);
        }
        break;
    case 6:
        for (auto [x, y] : heap(rng, 26)) {
            rotated(cr, x, y, rng.range(0, M_PI), [&] {
                roundRect(cr, -13, -11, 26, 22, 8);
                styleFill(cr, pick(pastel, 5), 2.5, 0.5);
            });
        }
        break;
    case 7:
        for (auto [x, y] : heap(rng, 28)) {
            Col c = pick(rainbow, 7);
            ellipse(cr, x, y, 15, 11);
            styleFill(cr, c, 2.5);
            glint(cr, x - 9, y - 7, 9, 4, 0.7);
        }
        break;
    case 8:
        for (auto [x, y] : heap(rng, 45)) {
            std::vector<std::pair<double, double>> pts;
            double r = rng.range(6, 13);
            // An irregular chip from six points, one per 60 degrees. The jitter of 0.3 radians is
            // less than half of the 1.05 step, so neighbours keep their order around the centre
            // and the outline does not cross itself.
            for (int k = 0; k < 6; ++k) {
                double a = k * M_PI / 3 + rng.range(-0.3, 0.3);
                pts.push_back({x + r * rng.range(0.7, 1.1) * std::cos(a), y + r * rng.range(0.7, 1.1) * std::sin(a)});
            }
            smoothClosed(cr, pts);
            styleFill(cr, rng.uni() < 0.6 ? hex(0x6b4226) : hex(0xf3e3c3), 2);
        }
        break;
    case 9:
        for (auto [x, y] : heap(rng, 60)) {
            double r = rng.range(5, 10);
            polygon(cr, {{x, y - r}, {x + r * 0.7, y}, {x, y + r}, {x - r * 0.7, y}});
            styleFill(cr, rng.uni() < 0.5 ? hex(0xffffff) : hex(0xa8e6ff), 1.5);
        }
        break;
    case 12:
        for (auto [x, y] : heap(rng, 36)) {
            cairo_new_path(cr);
            cairo_move_to(cr, x - 10, y + 7);
            cairo_curve_to(cr, x - 8, y - 4, x - 2, y - 12, x, y - 13);
            cairo_curve_to(cr, x + 2, y - 12, x + 8, y - 4, x + 10, y + 7);
            cairo_close_path(cr);
            styleFill(cr, hex(0x5a3420), 2);
        }
        break;
    case 13:
        // Fewer pieces and a smaller spread than the default 125 by 95, since each figure reaches
        // about 25 above and 18 below its point and carries a face that should stay visible.
        for (auto [x, y] : heap(rng, 14, 110, 80)) {
            Col c = pick(rainbow, 7);
            // Head, ears and body are gathered into one path and filled once. With a colour of 0.9
            // alpha, separate fills would show darker patches where the parts overlap.
            circle(cr, x, y - 12, 10);
            circle(cr, x - 8, y - 20, 4.5);
            circle(cr, x + 8, y - 20, 4.5);
            roundRect(cr, x - 11, y - 6, 22, 24, 10);
            styleFill(cr, alpha(c, 0.9), 2.5);
            face(cr, x, y - 13, 8, Mood::Happy, false);
        }
        break;
    case 14:
        for (auto [x, y] : heap(rng, 24)) {
            rotated(cr, x, y, rng.range(0, M_PI), [&] {
                cairo_new_path(cr);
                cairo_move_to(cr, -16, 0);
                cairo_curve_to(cr, -16, -14, 4, -10, 16, -6);
                cairo_curve_to(cr, 22, 4, 10, 12, -4, 10);
                cairo_curve_to(cr, -12, 9, -16, 6, -16, 0);
                styleFill(cr, pick(rainbow, 7), 2.5);
            });
        }
        break;
    case 15:
        for (auto [x, y] : heap(rng, 16)) {
            double r = rng.range(12, 20);
            cairo_new_path(cr);
            // Six spokes in one path, each starting again at the centre, so a single stroke draws
            // the whole flake. At 60 degree steps the spokes also form three straight lines
            // through the middle.
            for (int a = 0; a < 6; ++a) {
                double an = a * M_PI / 3;
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x + r * std::cos(an), y + r * std::sin(an));
            }
            symbolStroke(cr, 3.5, hex(0xe6f7ff));
        }
        break;
    // Mix 18 ends up here, as the cases above cover 0 to 17. An index beyond the range would also
    // draw these flowers rather than fail.
    default:
        for (auto [x, y] : heap(rng, 22)) {
            flower(cr, x, y, 14, 5);
            styleFill(cr, pick(pastel, 5), 2);
            circle(cr, x, y, 4);
            setCol(cr, hex(0xffc928));
            cairo_fill(cr);
        }
        break;
    }
}

// The leaf grows from its base at (x, y) to a tip len away in direction a. Y runs downwards, so
// negative angles point up: a = -0.3 with len 60 puts the tip about 57 to the right of the base
// and 18 above it.
void leaf(cairo_t* cr, double x, double y, double len, double a) {
    rotated(cr, x, y, a, [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, len * 0.3, -len * 0.35, len * 0.8, -len * 0.3, len, 0);
        cairo_curve_to(cr, len * 0.8, len * 0.3, len * 0.3, len * 0.35, 0, 0);
        styleFill(cr, hex(0x6cc24a), 3);
    });
}

// Built from the outside in, each layer covering the middle of the one before: rind to r, pale
// pith to 0.86 r, then flesh wedges to 0.78 r. For r = 100 that leaves a rind 14 wide and a pith
// ring 8 wide.
void citrusSlice(cairo_t* cr, double cx, double cy, double r, Col rind, Col flesh) {
    circle(cr, cx, cy, r);
    styleFill(cr, rind, 4);
    circle(cr, cx, cy, r * 0.86);
    setCol(cr, hex(0xfffbe8));
    cairo_fill(cr);
    for (int k = 0; k < 8; ++k) {
        // Trimming 0.06 radians from both sides of each 45 degree wedge leaves a pale gap of 0.12
        // between neighbours. All wedges start at the centre, so the gaps narrow to nothing there.
        double a0 = k * M_PI / 4 + 0.06, a1 = (k + 1) * M_PI / 4 - 0.06;
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy);
        // The arc call first draws a line from the centre to the start of the arc, and closing the
        // path adds the other straight side, so no explicit line is needed.
        cairo_arc(cr, cx, cy, r * 0.78, a0, a1);
        cairo_close_path(cr);
        styleFill(cr, flesh, 0, 0.3);
    }
    glint(cr, cx - r * 0.6, cy - r * 0.6, r * 0.5, r * 0.15, 0.6);
}

void berry(cairo_t* cr, double cx, double cy, double r, Col c) {
    circle(cr, cx, cy, r);
    styleFill(cr, c, 3);
    glint(cr, cx - r * 0.5, cy - r * 0.55, r * 0.45, r * 0.25, 0.7);
}

// All measures are fractions of s, so the fruit scales as a whole around (cx, cy). The body runs
// from 0.42 s above to 0.55 s below: with s = 190 and cy = 124 that is about y 44 to 228, just
// inside the 240 high canvas.
void strawberry(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy - s * 0.42);
    cairo_curve_to(cr, cx + s * 0.55, cy - s * 0.5, cx + s * 0.5, cy + s * 0.1, cx, cy + s * 0.55);
    cairo_curve_to(cr, cx - s * 0.5, cy + s * 0.1, cx - s * 0.55, cy - s * 0.5, cx, cy - s * 0.42);
    styleFill(cr, hex(0xff3b5c), 4);
    // A fixed local seed gives each strawberry the same seed pattern, scaled by s, without
    // touching a generator of the caller.
    Rng rng(17);
    for (int k = 0; k < 14; ++k) {
        double x = cx + rng.range(-0.3, 0.3) * s, y = cy + rng.range(-0.25, 0.35) * s;
        ellipse(cr, x, y, s * 0.02, s * 0.035);
        setCol(cr, hex(0xfff3b0));
        cairo_fill(cr);
    }
    // The leafy cap comes after the seeds so that it hides those that land near the top.
    star(cr, cx, cy - s * 0.42, s * 0.25, s * 0.1, 6);
    styleFill(cr, hex(0x5fbf3a), 3);
    glint(cr, cx - s * 0.3, cy - s * 0.3, s * 0.15, s * 0.28, 0.45);
}

// Draws fruit i as one large picture, back to front, with stalks and leaf bases usually placed
// where a later shape covers them. Index 18 takes the default branch, a mixture that reuses the
// berry and strawberry helpers.
void fruit(Pic& p, int i) {
    cairo_t* cr = p.cr();
    double cx = 150, cy = 124;
    switch (i) {
    case 0: strawberry(cr, cx, cy, 190); break;
    case 1:
        cairo_new_path(cr);
        // Both stalks belong to one path and meet at (170, 26), where the leaf is attached. Their
        // lower ends lie inside the two berries drawn next, so the loose ends do not show.
        cairo_move_to(cr, 110, 150);
        cairo_curve_to(cr, 120, 80, 150, 40, 170, 26);
        cairo_move_to(cr, 196, 146);
        cairo_curve_to(cr, 190, 80, 178, 40, 170, 26);
        outlineOnly(cr, hex(0x5d8a2e), 7);
        leaf(cr, 170, 26, 60, -0.3);
        berry(cr, 106, 166, 46, hex(0xe8203f));
        berry(cr, 200, 160, 46, hex(0xd81b3c));
        break;
    case 2: citrusSlice(cr, cx, cy, 100, hex(0xff9a1f), hex(0xffb347)); break;
    case 3: citrusSlice(cr, cx, cy, 100, hex(0xffd21f), hex(0xfff07a)); break;
    case 4: {
        ellipse(cr, cx, cy, 110, 96);
        styleFill(cr, hex(0x8d6e3f), 4);
        ellipse(cr, cx, cy, 98, 84);
        setCol(cr, hex(0x8bd346));
        cairo_fill(cr);
        ellipse(cr, cx, cy, 36, 28);
        setCol(cr, hex(0xf4f9d0));
        cairo_fill(cr);
        for (int k = 0; k < 16; ++k) {
            double a = k * M_PI / 8;
            ellipse(cr, cx + 52 * std::cos(a), cy + 44 * std::sin(a), 4, 6);
            setCol(cr, hex(0x2b2b2b));
            cairo_fill(cr);
        }
        glint(cr, 80, 60, 60, 12, 0.4);
        break;
    }
    case 5:
        for (int k = 0; k < 3; ++k) {
            // Centres are 80 apart but the slices are 96 wide, so each covers the edge of the one
            // before. The middle slice sits 14 lower to break up the row.
            double x = 70 + k * 80, y = 130 + (k % 2) * 14;
            circle(cr, x, y, 48);
            styleFill(cr, hex(0xffe082), 4);
            circle(cr, x, y, 36);
            setCol(cr, hex(0xfff6d0));
            cairo_fill(cr);
            for (int s = 0; s < 3; ++s) {
                double a = s * 2 * M_PI / 3;
                circle(cr, x + 12 * std::cos(a), y + 12 * std::sin(a), 4);
                setCol(cr, hex(0x8d6e3f));
                cairo_fill(cr);
            }
        }
        break;
    case 6: {
        Rng rng(66);
        for (auto [x, y] : heap(rng, 9, 80, 60)) {
            berry(cr, x, y, 30, hex(0x4a5fd0));
            star(cr, x, y - 22, 8, 3, 5);
            setCol(cr, hex(0x2c3a8a));
            cairo_fill(cr);
        }
        break;
    }
    case 7:
        cairo_new_path(cr);
        cairo_move_to(cr, 150, 30);
        cairo_line_to(cr, 150, 6);
        outlineOnly(cr, hex(0x7a5230), 7);
        leaf(cr, 152, 22, 60, -0.4);
        // Rows shrink from four berries to one, each shifted half a step so that it hangs between
        // those above. Row 0 has x = 78, 126, 174 and 222 at y = 50; row 3 has a single berry at x
        // = 150, y = 182.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c <= 3 - r; ++c) berry(cr, 150 - (3 - r) * 24 + c * 48, 50 + r * 44, 27, hex(0x9b4fd6));
        break;
    case 8:
        cairo_new_path(cr);
        cairo_move_to(cr, 20, 40);
        cairo_line_to(cr, 280, 40);
        cairo_line_to(cr, 150, 226);
        cairo_close_path(cr);
        styleFill(cr, hex(0x4caf50), 4);
        cairo_new_path(cr);
        cairo_move_to(cr, 36, 52);
        cairo_line_to(cr, 264, 52);
        cairo_line_to(cr, 150, 212);
        cairo_close_path(cr);
        styleFill(cr, hex(0xff4f6b), 0);
        for (int k = 0; k < 7; ++k) {
            ellipse(cr, 80 + k * 24, 80 + (k % 2) * 30, 5, 8);
            setCol(cr, hex(0x2b2b2b));
            cairo_fill(cr);
        }
        break;
    case 9:
        for (int k = 0; k < 3; ++k) {
            double x = 70 + k * 80, y = 140 - (k % 2) * 20;
            polygon(cr, {{x - 36, y - 30}, {x + 36, y - 36}, {x + 40, y + 34}, {x - 34, y + 38}});
            styleFill(cr, hex(0xffd23f), 4);
            cairo_new_path(cr);
            cairo_move_to(cr, x - 20, y - 20);
            cairo_line_to(cr, x + 20, y + 20);
            cairo_move_to(cr, x + 20, y - 22);
            cairo_line_to(cr, x - 18, y + 22);
            outlineOnly(cr, alpha(hex(0xe0a800), 0.8), 3);
        }
        // The two leaves fan out around straight up, which is about -1.57 here, and share one base
        // point.
        leaf(cr, 150, 60, 70, -1.8);
        leaf(cr, 150, 60, 70, -1.2);
        break;
    case 10: {
        Rng rng(10);
        cairo_new_path(cr);
        cairo_move_to(cr, 150, 24);
        cairo_curve_to(cr, 240, 30, 240, 190, 150, 220);
        cairo_curve_to(cr, 60, 190, 60, 30, 150, 24);
        styleFill(cr, hex(0xe8345a), 4);
        // Bumps alternate between rows of five and four. The short rows move right by 12, about
        // half of the 25 spacing, so their bumps fall in the gaps of the long rows.
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 5 - (r % 2); ++c) {
                circle(cr, 100 + c * 25 + (r % 2) * 12, 50 + r * 28, 11);
                styleFill(cr, hex(0xf05070), 2);
            }
        leaf(cr, 150, 26, 50, -1.9);
        break;
    }
    case 11:
        cairo_new_path(cr);
        cairo_move_to(cr, 30, 150);
        cairo_curve_to(cr, 60, 40, 240, 40, 270, 150);
        cairo_curve_to(cr, 200, 210, 100, 210, 30, 150);
        styleFill(cr, hex(0xffb48a), 4);
        cairo_new_path(cr);
        cairo_move_to(cr, 50, 150);
        cairo_curve_to(cr, 90, 190, 210, 190, 250, 150);
        outlineOnly(cr, hex(0xff7f50), 8);
        glint(cr, 80, 80, 80, 14, 0.5);
        break;
    case 12:
        cairo_new_path(cr);
        cairo_move_to(cr, 40, 200);
        cairo_curve_to(cr, 30, 60, 270, 60, 260, 200);
        cairo_close_path(cr);
        styleFill(cr, hex(0xff5252), 4);
        cairo_new_path(cr);
        cairo_move_to(cr, 56, 194);
        cairo_curve_to(cr, 50, 84, 250, 84, 244, 194);
        cairo_close_path(cr);
        styleFill(cr, hex(0xfff6d8), 0);
        ellipse(cr, 125, 160, 7, 11);
        ellipse(cr, 175, 160, 7, 11);
        setCol(cr, hex(0x5a3420));
        cairo_fill(cr);
        break;
    case 13:
        for (int k = 0; k < 6; ++k) {
            // The remainder gives the column and the integer division the row: k = 4 is column 1
            // in row 1, so its centre is (150, 160).
            double x = 70 + (k % 3) * 80, y = 80 + (k / 3) * 80;
            roundRect(cr, x - 34, y - 34, 68, 68, 14);
            styleFill(cr, hex(0xffb020), 4);
            glint(cr, x - 24, y - 26, 30, 8, 0.6);
        }
        break;
    case 14: citrusSlice(cr, cx, cy, 100, hex(0x5fbf3a), hex(0xb4e86a)); break;
    case 15:
        cairo_new_path(cr);
        cairo_move_to(cr, 150, 36);
        cairo_curve_to(cr, 190, 36, 190, 100, 210, 140);
        cairo_curve_to(cr, 240, 200, 190, 230, 150, 230);
        cairo_curve_to(cr, 110, 230, 60, 200, 90, 140);
        cairo_curve_to(cr, 110, 100, 110, 36, 150, 36);
        styleFill(cr, hex(0xc3e85a), 4);
        cairo_new_path(cr);
        cairo_move_to(cr, 150, 36);
        cairo_line_to(cr, 156, 12);
        outlineOnly(cr, hex(0x7a5230), 6);
        leaf(cr, 156, 20, 50, -0.4);
        glint(cr, 110, 140, 14, 50, 0.5);
        break;
    case 16:
        star(cr, cx, cy, 110, 60, 5);
        styleFill(cr, hex(0xffe14d), 5);
        star(cr, cx, cy, 70, 36, 5);
        outlineOnly(cr, hex(0xf0c000), 3);
        break;
    case 17:
        // The leaves fan out from one point and are drawn first, so the berry hides where they
        // join.
        leaf(cr, 150, 140, 110, -0.5);
        leaf(cr, 150, 140, 110, -2.6);
        leaf(cr, 150, 140, 100, -1.57);
        berry(cr, 150, 150, 44, hex(0xe8203f));
        break;
    default: {
        berry(cr, 90, 150, 44, hex(0x4a5fd0));
        strawberry(cr, 170, 110, 140);
        Rng rng(71);
        for (auto [x, y] : heap(rng, 6, 50, 30)) {
            // heap() always centres on (150, 120), so the offset moves this cluster to around
            // (210, 170), in front of the strawberry.
            circle(cr, x + 60, y + 50, 16);
            styleFill(cr, hex(0xd81b60), 2.5);
        }
        break;
    }
    }
}

void sticker(Pic& p, int i) {
    cairo_t* cr = p.cr();
    double cx = 150, cy = 120;
    // White sticker border around every shape.
    auto bordered = [&](const std::function<void()>& path, Col c) {
        path();
        setCol(cr, hex(0xffffff));
        cairo_set_line_width(cr, 16);
        cairo_stroke_preserve(cr);
        cairo_new_path(cr);
        path();
        outlineOnly(cr, alpha(ink(), 0.25), 18);
        path();
        setCol(cr, hex(0xffffff));
        cairo_set_line_width(cr, 14);
        cairo_stroke(cr);
        path();
        styleFill(cr, c, 3.5);
    };
    Mood moods[4] = {Mood::Happy, Mood::Grin, Mood::Wink, Mood::Happy};
    // Expressions repeat every four stickers: 5 gets Grin, 6 gets Wink, and both 4 and 7 map to
    // Happy. Some cases ignore this value and name a mood themselves or draw no face.
    Mood m = moods[i % 4];
    switch (i) {
    case 0:
        bordered([&] { star(cr, cx, cy + 6, 100, 48, 5); }, hex(0xffc928));
        face(cr, cx, cy + 14, 50, m);
        break;
    case 1:
        bordered([&] { heart(cr, cx, cy + 4, 200); }, hex(0xff5a7a));
        face(cr, cx, cy, 56, m);
        break;
    case 2:
        // The rays go first, with their bases on the radius of the disc. The disc and its white
        // edge, which reaches about 7 further out, then cover the bases.
        for (int k = 0; k < 12; ++k) {
            double a = k * M_PI / 6;
            polygon(cr, {{cx + 70 * std::cos(a - 0.18), cy + 70 * std::sin(a - 0.18)},
                         {cx + 104 * std::cos(a), cy + 104 * std::sin(a)},
                         {cx + 70 * std::cos(a + 0.18), cy + 70 * std::sin(a + 0.18)}});
            styleFill(cr, hex(0xffb020), 3);
        }
        bordered([&] { circle(cr, cx, cy, 70); }, hex(0xffd23f));
        face(cr, cx, cy, 50, m);
        break;
    case 3:
        bordered(
            [&] {
                // Starting a new sub-path keeps this outline from being joined to a point left
                // over from earlier drawing.
                cairo_new_sub_path(cr);
                cairo_move_to(cr, cx - 84, cy - 20);
                cairo_line_to(cr, cx - 70, cy - 100);
                cairo_line_to(cr, cx - 20, cy - 64);
                cairo_line_to(cr, cx + 20, cy - 64);
                cairo_line_to(cr, cx + 70, cy - 100);
                cairo_line_to(cr, cx + 84, cy - 20);
                cairo_curve_to(cr, cx + 100, cy + 90, cx - 100, cy + 90, cx - 84, cy - 20);
                cairo_close_path(cr);
            },
            hex(0xffa94d));
        face(cr, cx, cy, 56, m);
        break;
    case 4:
        bordered(
            [&] {
                circle(cr, cx - 64, cy - 60, 30);
                circle(cr, cx + 64, cy - 60, 30);
                circle(cr, cx, cy + 4, 90);
            },
            hex(0xb07a4a));
        ellipse(cr, cx, cy + 36, 36, 26);
        setCol(cr, hex(0xe8c9a0));
        cairo_fill(cr);
        face(cr, cx, cy - 6, 56, m);
        break;
    case 5:
        bordered(
            [&] {
                ellipse(cr, cx - 34, cy - 60, 18, 50);
                ellipse(cr, cx + 34, cy - 60, 18, 50);
                circle(cr, cx, cy + 30, 76);
            },
            hex(0xf4f0ff));
        face(cr, cx, cy + 26, 52, m);
        break;
    case 6:
        bordered([&] { ellipse(cr, cx, cy + 6, 80, 100); }, hex(0x37474f));
        ellipse(cr, cx, cy + 24, 56, 74);
        setCol(cr, hex(0xffffff));
        cairo_fill(cr);
        polygon(cr, {{cx - 10, cy + 10}, {cx + 10, cy + 10}, {cx, cy + 24}});
        styleFill(cr, hex(0xffb020), 2);
        face(cr, cx, cy - 6, 50, m, true);
        break;
    case 7: {
        static const uint32_t rb[6] = {0xff5252, 0xffa040, 0xffeb3b, 0x66bb6a, 0x42a5f5, 0xab47bc};
        for (int k = 0; k < 6; ++k) {
            cairo_new_path(cr);
            // The radius drops by 14 per band, equal to the line width, so bands touch without
            // gaps: the first covers 113 to 127 and the second 99 to 113. The clouds come
            // afterwards to lie over the feet of the bow.
            cairo_arc(cr, cx, cy + 70, 120 - k * 14, M_PI, 2 * M_PI);
            outlineOnly(cr, hex(rb[k]), 14);
        }
        bordered([&] { cloud(cr, cx - 90, cy + 80, 110, 60); }, hex(0xffffff));
        bordered([&] { cloud(cr, cx + 90, cy + 80, 110, 60); }, hex(0xffffff));
        break;
    }
    case 8:
        bordered([&] { cloud(cr, cx, cy, 250, 150); }, hex(0xe3f4ff));
        face(cr, cx, cy + 10, 60, m);
        break;
    case 9:
        bordered([&] { flower(cr, cx, cy, 100, 6); }, hex(0xff8fd0));
        circle(cr, cx, cy, 46);
        styleFill(cr, hex(0xffd23f), 3);
        face(cr, cx, cy, 34, m, true);
        break;
    case 10: {
        auto snow = [&] {
            for (int a = 0; a < 6; ++a) {
                double an = a * M_PI / 3;
                cairo_move_to(cr, cx, cy);
                cairo_line_to(cr, cx + 100 * std::cos(an), cy + 100 * std::sin(an));
            }
        };
        // The arms are open lines with no area to fill, so bordered() does not suit them. The
        // white edge comes from stroking them 40 wide in white and then 22 wide in blue, which
        // leaves 9 on each side.
        cairo_new_path(cr);
        snow();
        outlineOnly(cr, hex(0xffffff), 40);
        cairo_new_path(cr);
        snow();
        outlineOnly(cr, hex(0x8fd3ff), 22);
        circle(cr, cx, cy, 48);
        styleFill(cr, hex(0xbfe9ff), 3);
        face(cr, cx, cy, 36, m);
        break;
    }
    case 11:
        // A crescent moon: the outer circle minus an offset circle, as one path.
        bordered(
            [&] {
                cairo_new_sub_path(cr);
                // The outer arc runs round the left side and the second arc returns in the
                // opposite direction along the bite. Their ends do not meet exactly; cairo links
                // them with short straight lines, which form the blunt tips.
                cairo_arc(cr, cx, cy, 100, M_PI * 0.28, M_PI * 1.72);
                cairo_arc_negative(cr, cx + 52, cy - 26, 82, M_PI * 1.58, M_PI * 0.62);
                cairo_close_path(cr);
            },
            hex(0xfff3b0));
        face(cr, cx - 52, cy + 14, 34, Mood::Sleepy, true);
        star(cr, cx + 70, cy + 50, 18, 8, 5);
        styleFill(cr, hex(0xffd23f), 3);
        break;
    case 12:
        // The cone is a sticker shape of its own, drawn before the scoop, so the white edge of the
        // scoop runs across the top of the cone and separates the two.
        bordered([&] { polygon(cr, {{cx - 60, cy - 10}, {cx + 60, cy - 10}, {cx, cy + 112}}); }, hex(0xe8b36a));
        bordered([&] { circle(cr, cx, cy - 40, 66); }, hex(0xff9ec4));
        face(cr, cx, cy - 40, 44, m);
        break;
    case 13:
        bordered(
            [&] {
                ellipse(cr, cx - 60, cy - 30, 60, 50);
                ellipse(cr, cx + 60, cy - 30, 60, 50);
                ellipse(cr, cx - 44, cy + 50, 40, 36);
                ellipse(cr, cx + 44, cy + 50, 40, 36);
            },
            hex(0xb388ff));
        roundRect(cr, cx - 14, cy - 70, 28, 150, 14);
        styleFill(cr, hex(0x5c3d99), 3);
        face(cr, cx, cy - 60, 14, Mood::Happy, false);
        break;
    case 14:
        bordered(
            [&] {
                circle(cr, cx - 50, cy - 70, 30);
                circle(cr, cx + 50, cy - 70, 30);
                ellipse(cr, cx, cy + 10, 110, 80);
            },
            hex(0x7ed957));
        // The eyes sit on the two bumps, far apart and high up, so they are drawn by hand instead
        // of with face(). The mouth arc passes through a quarter turn, which points down on this
        // canvas, and so curves as a smile.
        for (int d : {-1, 1}) {
            circle(cr, cx + d * 50, cy - 72, 16);
            setCol(cr, hex(0xffffff));
            cairo_fill(cr);
            circle(cr, cx + d * 50, cy - 70, 8);
            setCol(cr, ink());
            cairo_fill(cr);
        }
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy + 10, 50, 0.3, M_PI - 0.3);
        outlineOnly(cr, ink(), 6);
        break;
    case 15:
        bordered([&] { circle(cr, cx, cy + 10, 96); }, hex(0xff4f4f));
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy - 86);
        // The wing line spans exactly the height of the body, a circle of radius 96 centred at cy
        // + 10. The head is drawn later and covers its upper end.
        cairo_line_to(cr, cx, cy + 106);
        outlineOnly(cr, ink(), 5);
        for (int k = 0; k < 4; ++k) {
            // Spots form two columns 44 either side of the centre and two rows, at cy - 2 and cy +
            // 42.
            circle(cr, cx + (k % 2 ? 44 : -44), cy + 20 + (k / 2) * 44 - 22, 14);
            setCol(cr, ink());
            cairo_fill(cr);
        }
        circle(cr, cx, cy - 70, 38);
        styleFill(cr, hex(0x3a2346), 3);
        face(cr, cx, cy - 74, 28, Mood::Happy, false);
        break;
    case 16:
        bordered(
            [&] {
                ellipse(cr, cx - 16, cy, 96, 64);
                polygon(cr, {{cx + 60, cy}, {cx + 120, cy - 56}, {cx + 120, cy + 56}});
            },
            hex(0x38b6ff));
        face(cr, cx - 40, cy - 6, 40, m, true);
        break;
    case 17:
        // Unicorn: round head, golden horn, pink mane.
        bordered(
            [&] {
                circle(cr, cx, cy + 24, 88);
                polygon(cr, {{cx - 22, cy - 56}, {cx + 22, cy - 56}, {cx, cy - 116}});
            },
            hex(0xffffff));
        polygon(cr, {{cx - 18, cy - 58}, {cx + 18, cy - 58}, {cx, cy - 112}});
        styleFill(cr, hex(0xffd23f), 3);
        for (int k = 0; k < 4; ++k) {
            circle(cr, cx + 60 + (k % 2) * 14, cy - 40 + k * 30, 20);
            styleFill(cr, k % 2 ? hex(0xb388ff) : hex(0xff8fd0), 3);
        }
        face(cr, cx - 10, cy + 28, 56, m);
        break;
    default:
        bordered([&] { roundRect(cr, cx - 130, cy - 70, 260, 140, 70); }, hex(0xff5a9a));
        text(cr, "Yum!", cx, cy, 80, hex(0xffffff), darken(hex(0xff5a9a), 0.5), 4);
        break;
    }
}

// A straw: shaft from the bottom up to a bend, then a tilted top segment
// whose end is the mouth the player holds (x 43-110, y 482-649 from below).
void strawPath(cairo_t* cr, bool bendy) {
    cairo_new_path(cr);
    if (bendy) {
        cairo_move_to(cr, 44, 658);
        cairo_line_to(cr, 44, 250);
        cairo_curve_to(cr, 44, 210, 50, 196, 58, 180);
        cairo_line_to(cr, 86, 22);
    } else {
        cairo_move_to(cr, 36, 658);
        cairo_line_to(cr, 84, 22);
    }
}

// Paints straw i in layers from the back: dark edge, base colour, pattern, ridges, shine and open
// end. The coordinates suit a 120 x 660 picture. Both colour tables have 19 entries and are
// indexed unchecked, so i must be 0 to 18.
void straw(Pic& p, int i) {
    cairo_t* cr = p.cr();
    static const uint32_t a[19] = {0xff4f7b, 0x38b6ff, 0x5fcf4f, 0xffb020, 0xa66cff, 0xff5a5a, 0x2ec4a6,
                                   0xff8fd0, 0xffd23f, 0x6c7cff, 0xff8a3d, 0x8bd346, 0xe040fb, 0x00bcd4,
                                   0xff4081, 0x7c4dff, 0xffc400, 0x4caf50, 0xf06292};
    static const uint32_t b[19] = {0xffffff, 0xffffff, 0xfff59d, 0xffffff, 0xfff176, 0xffffff, 0xffeb3b,
                                   0xffffff, 0xff5a7a, 0xb3e5fc, 0xffffff, 0xffffff, 0xffffff, 0xfff9c4,
                                   0xb2ff59, 0xffffff, 0xff4f7b, 0xffffff, 0xb3e5fc};
    // Every fourth straw, 3, 7, 11 and 15, is straight. The pattern repeats every five instead, so
    // the two cycles combine differently: 3 is straight with hearts, 7 straight with the two-tone
    // pattern.
    bool bendy = i % 4 != 3;
    Col ca = hex(a[i]), cb = hex(b[i]);
    int kind = i % 5;  // 0 stripes, 1 dots, 2 two-tone spiral, 3 hearts, 4 stars
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    strawPath(cr, bendy);
    // This dark line is 6 wider than the next one, which leaves an edge of 3 on either side of the
    // shaft.
    outlineOnly(cr, darken(ca, 0.5), 36);
    strawPath(cr, bendy);
    outlineOnly(cr, (kind == 0 || kind == 2) ? cb : ca, 30);
    if (kind == 0 || kind == 2) {
        // Dashes of the first colour lie over the full shaft in the second: 18 on and 18 off gives
        // even stripes, 30 on and 12 off gives wide bands with narrow gaps. The pattern is cleared
        // afterwards, or the later strokes would be broken up too.
        double dash[2] = {kind == 0 ? 18.0 : 30.0, kind == 0 ? 18.0 : 12.0};
        cairo_set_dash(cr, dash, 2, 0);
        strawPath(cr, bendy);
        outlineOnly(cr, ca, 30);
        cairo_set_dash(cr, nullptr, 0, 0);
    } else {
        // Motifs along the straw.
        double pts[][2] = {{44, 620}, {44, 560}, {44, 500}, {44, 440}, {44, 380},
                           {44, 320}, {44, 260}, {62, 150}, {72, 90},  {80, 40}};
        for (int k = 0; k < 10; ++k) {
            // The table's x values follow the bent straw. For a straight one, x is worked out from
            // y along the line from (36, 658) to (84, 22): y = 620 gives about 38.9 and y = 40
            // about 82.6.
            double x = bendy ? pts[k][0] : 36 + (84 - 36) * (658 - pts[k][1]) / 636.0, y = pts[k][1];
            if (kind == 1) {
                circle(cr, x, y, 7);
                setCol(cr, cb);
                cairo_fill(cr);
            } else if (kind == 3) {
                heart(cr, x, y, 20);
                setCol(cr, cb);
                cairo_fill(cr);
            } else {
                star(cr, x, y, 11, 5, 5);
                setCol(cr, cb);
                cairo_fill(cr);
            }
        }
    }
    if (bendy) {
        // Accordion ridges at the bend.
        for (int k = 0; k < 5; ++k) {
            // The ridges climb from y = 246 to 202. The first three stay at x = 44 and the last
            // two move to 48 and 52, following the shaft as it starts to lean.
            double y = 246 - k * 11;
            double x = 44 + (k > 2 ? (k - 2) * 4 : 0);
            cairo_new_path(cr);
            cairo_move_to(cr, x - 13, y);
            cairo_line_to(cr, x + 13, y - 3);
            outlineOnly(cr, alpha(darken(ca, 0.4), 0.8), 3);
        }
    }
    // Shine along the left edge.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Cairo's restore does not touch the current path, so the line keeps its shift of 7 to the
    // left while the stroke itself is made with the normal settings.
    cairo_save(cr);
    cairo_translate(cr, -7, 0);
    strawPath(cr, bendy);
    cairo_restore(cr);
    outlineOnly(cr, alpha(hex(0xffffff), 0.55), 5);
    // Open end at the top.
    double ang = std::atan2(22 - (bendy ? 180 : 658), 86 - (bendy ? 58 : 36));
    cairo_save(cr);
    cairo_translate(cr, bendy ? 86 : 84, 22);
    cairo_rotate(cr, ang + M_PI / 2);
    ellipse(cr, 0, 0, 14, 5);
    styleFill(cr, darken(ca, 0.3), 2.5);
    cairo_restore(cr);
}

void icon(Pack& pack, const std::string& key, int i, const Pic& item, double pad) {
    Pic p(86, 86);
    cairo_t* cr = p.cr();
    roundRect(cr, 3, 3, 80, 80, 20);
    styleFill(cr, hex(0xffffff), 3, 0);
    roundRect(cr, 3, 3, 80, 80, 20);
    outlineOnly(cr, hex(0xffb3d1), 3);
    // The smaller ratio makes the whole item fit inside the 80 wide tile with pad free on each
    // side. A 300 x 240 picture with pad 6 gets 68 / 300, about 0.227, and becomes 68 x 54.4,
    // placed at (9, 15.8) so that it is centred on 43.
    double sc = std::min((80 - pad * 2) / item.w(), (80 - pad * 2) / item.h());
    p.draw(item, 43 - item.w() * sc / 2, 43 - item.h() * sc / 2, sc);
    pack.png("deco/icon_" + key + "/icon_" + key + std::to_string(i) + ".png", p, "deco_icons_" + key);
}

// The first five items of each kind go into a free subfolder: fruits 3 becomes
// deco/fruits/free/fruits3.png and fruits 7 deco/fruits/fruits7.png. Icon paths are built in
// icon() and have no such split.
std::string itemPath(const std::string& key, int i, const std::string& ext) {
    return "deco/" + key + (i < 5 ? "/free/" : "/") + key + std::to_string(i) + "." + ext;
}

}  // namespace

// Gives code outside this file access to the straw drawing, which is local to it. The caller
// supplies the picture, and the shaft reaches down to y = 658.
void drawStraw(int i, Pic& p) { straw(p, i); }

void makeDecorations(Pack& pack) {
    for (int i = 0; i < kDecoCount; ++i) {
        // Fresh pictures for each index, so nothing carries over between items. They must be fully
        // drawn before the icon calls, which scale down the finished pictures instead of drawing
        // the items again.
        Pic s(kIW, kIH), f(kIW, kIH), st(kIW, kIH), sw(120, 660);
        sprinkles(s, i);
        fruit(f, i);
        sticker(st, i);
        straw(sw, i);
        pack.png(itemPath("sprinkles", i, "png"), s, "deco_sprinkles");
        pack.png(itemPath("fruits", i, "png"), f, "deco_fruits");
        pack.png(itemPath("sticker", i, "png"), st, "deco_stickers");
        pack.png(itemPath("straw", i, "png"), sw, "deco_straws");
        icon(pack, "sprinkles", i, s, 2);
        icon(pack, "fruits", i, f, 6);
        icon(pack, "sticker", i, st, 6);
        // Straw icon: the top of the straw (bend and mouth), tilted, so it reads at 86 x 86.
        Pic tilted(320, 320);
        // These transforms act on a point in reverse order: (70, 160) of the straw moves to the
        // origin, turns by 0.55 radians and lands in the middle of the square. The mouth at (86,
        // 22) ends up near (246, 51).
        cairo_translate(tilted.cr(), 160, 160);
        cairo_rotate(tilted.cr(), 0.55);
        cairo_translate(tilted.cr(), -70, -160);
        // The clip keeps the top 320 of the 660 high straw, cutting the shaft below the bend. It
        // is set after the transforms, so the rectangle is measured in the straw's own coordinates
        // and turns with it.
        cairo_rectangle(tilted.cr(), 0, 0, 120, 320);
        cairo_clip(tilted.cr());
        // Cairo ties a source to the transform in force when it is set, so this has to follow the
        // rotation, or the straw would be painted upright.
        cairo_set_source_surface(tilted.cr(), sw.surface(), 0, 0);
        cairo_paint(tilted.cr());
        icon(pack, "straw", i, tilted, 2);
    }
}

// Scenes are drawn by the backgrounds; their icons are made there through this.
void sceneIcon(Pack& pack, int i, const Pic& scene) {
    Pic p(86, 86);
    cairo_t* cr = p.cr();
    roundRect(cr, 3, 3, 80, 80, 20);
    cairo_save(cr);
    // Clipping uses up the rounded path, so it is built again for each frame stroke. The restore
    // removes the clip first; otherwise the outer half of those strokes would be cut off.
    cairo_clip(cr);
    double sc = 80.0 / 640;
    p.draw(scene, 3 - 64 * sc, 3 - 380 * sc, sc);
    cairo_restore(cr);
    roundRect(cr, 3, 3, 80, 80, 20);
    // White 5 wide with pink 2 wide on top leaves 1.5 of white on both sides of the pink line, and
    // the frame covers the clipped edge of the scene.
    outlineOnly(cr, hex(0xffffff), 5);
    roundRect(cr, 3, 3, 80, 80, 20);
    outlineOnly(cr, hex(0xffb3d1), 2);
    pack.png("deco/icon_scenes/icon_scenes" + std::to_string(i) + ".png", p, "deco_icons_scenes");
}

}  // namespace gen
