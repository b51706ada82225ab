// The 29 dome lids: the back of the dome and a translucent front with the
// snap-on band and a topper, plus the icons of the lid list. Every dome is at
// least as tall as the slush mask's dome, so the slush never pokes out.
#include "Catalogue.h"
#include "Geometry.h"

#include <algorithm>
#include <cmath>

namespace gen {
namespace {

using namespace geo;

// lidStyle casts a number from 0 to 6 to this type, so a new band also needs the modulus there
// changed.
enum class Band { Plain, Stripes, Dots, Scallop, Zigzag, Hearts, Stars };
enum class Topper { None, Ball, Heart, Star, Bow, CatEars, BearEars, Flower, Cherry, Crown, Cream, Snow, Face };

// Holds what varies from lid to lid. Back and front are drawn from the same value, which keeps
// their domes the same shape.
struct LidStyle {
    Col body, accent;
    double domeTop;  // row of the dome's top
    Band band;
    Topper topper;
};

// Derives a lid's look from its index alone, so a lid comes out the same on each run. i must lie
// in 0 to 28, because the two tables are read without a check.
LidStyle lidStyle(int i) {
    static const uint32_t bodies[29] = {0xff6f91, 0x4fc3f7, 0xffd54f, 0x81c784, 0xba68c8, 0xff8a65, 0x4db6ac, 0x7986cb,
                                        0xf06292, 0xaed581, 0xffb74d, 0x64b5f6, 0xce93d8, 0x26c6da, 0xe57373, 0x9575cd,
                                        0xffa726, 0x4dd0e1, 0xf48fb1, 0xdce775, 0x90caf9, 0xff7043, 0x80cbc4, 0xb39ddb,
                                        0xffcc80, 0x66bb6a, 0xec407a, 0x5c6bc0, 0xfff176};
    static const Topper toppers[29] = {
        Topper::None,   Topper::Ball,     Topper::Heart,    Topper::Star,   Topper::Bow,   Topper::CatEars,
        Topper::Cherry, Topper::Flower,   Topper::BearEars, Topper::Crown,  Topper::Cream, Topper::Snow,
        Topper::Face,   Topper::None,     Topper::Ball,     Topper::Star,   Topper::Heart, Topper::Bow,
        Topper::Cherry, Topper::CatEars,  Topper::Snow,     Topper::Flower, Topper::Face,  Topper::Crown,
        Topper::Cream,  Topper::BearEars, Topper::None,     Topper::Star,   Topper::Heart};
    LidStyle s;
    s.body = hex(bodies[i]);
    // Every third lid has a white accent. The others step through the palette five entries at a
    // time, and the modulus keeps the index inside it.
    s.accent = (i % 3 == 0) ? hex(0xffffff) : lighten(palette()[(i * 5 + 3) % palette().size()], 0.15);
    // Three and seven share no factor, so seven lids in a row show all seven bands: lid 0 gives 1
    // (Stripes), lid 1 gives 4 (Zigzag), lid 2 gives 0 (Plain).
    s.band = static_cast<Band>((i * 3 + 1) % 7);
    s.topper = toppers[i];
    // Rows count downwards, so a smaller domeTop means a taller dome. Lids with nothing standing
    // on top get 8, 14 or 20 (lid 13 gets 14); the others stop at 26, which leaves room for the
    // topper. Before going beyond 26, compare with kMaskDomeTopLid, from which drawMask shapes the
    // slush.
    bool tall = s.topper == Topper::None || s.topper == Topper::Face;
    s.domeTop = tall ? 8.0 + (i % 3) * 6 : 26.0;
    return s;
}

// Adds the dome outline to the current path without painting it, so callers can fill, clip or
// stroke it. The control points beside the apex lie on the apex row, which makes the two mirrored
// halves meet without a kink.
void domePath(cairo_t* cr, const LidStyle& s) {
    double ry = kDomeBaseY - s.domeTop;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, kLidCx - kDomeHalf, kDomeBaseY + 4);
    cairo_curve_to(cr, kLidCx - kDomeHalf, kDomeBaseY - ry * 0.9, kLidCx - kDomeHalf * 0.55, s.domeTop, kLidCx,
                   s.domeTop);
    cairo_curve_to(cr, kLidCx + kDomeHalf * 0.55, s.domeTop, kLidCx + kDomeHalf, kDomeBaseY - ry * 0.9,
                   kLidCx + kDomeHalf, kDomeBaseY + 4);
    cairo_close_path(cr);
}

// The snap-on band curves down in the middle like the front of a ring.
void bandPath(cairo_t* cr) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 8, kFlangeTop);
    cairo_curve_to(cr, 120, kFlangeTop + 12, 280, kFlangeTop + 12, 392, kFlangeTop);
    cairo_line_to(cr, 392, kFlangeBot - 14);
    cairo_curve_to(cr, 280, kFlangeBot + 2, 120, kFlangeBot + 2, 8, kFlangeBot - 14);
    cairo_close_path(cr);
}

// Paints the accent pattern on a band that has already been filled. The clip cuts off motifs that
// run past the band's edges. The sine terms are 0 at x = 0 and 1 at x = 200, so rows of motifs sag
// in the middle as the band does.
void bandMotif(cairo_t* cr, const LidStyle& s) {
    cairo_save(cr);
    bandPath(cr);
    cairo_clip(cr);
    Col a = s.accent;
    switch (s.band) {
    case Band::Stripes:
        for (int x = -20; x < 420; x += 30) {
            polygon(cr, {{x, 70.0}, {x + 12.0, 70.0}, {x - 8.0, 120.0}, {x - 20.0, 120.0}});
            setCol(cr, alpha(a, 0.8));
            cairo_fill(cr);
        }
        break;
    case Band::Dots:
        for (int x = 20; x < 400; x += 28) {
            circle(cr, x, 96 + 6 * std::sin(M_PI * x / 400.0) - 2, 6);
            setCol(cr, a);
            cairo_fill(cr);
        }
        break;
    case Band::Zigzag:
        // With an empty path the first line_to only sets the starting point; a leftover path would
        // be joined to the zigzag.
        cairo_new_path(cr);
        for (int x = 0, k = 0; x <= 400; x += 20, ++k)
            cairo_line_to(cr, x, 94 + ((k % 2) ? -7 : 7) + 8 * std::sin(M_PI * x / 400.0));
        cairo_set_line_width(cr, 6);
        setCol(cr, a);
        cairo_stroke(cr);
        break;
    case Band::Hearts:
        for (int x = 30; x < 390; x += 44) {
            heart(cr, x, 94 + 8 * std::sin(M_PI * x / 400.0), 18);
            setCol(cr, a);
            cairo_fill(cr);
        }
        break;
    case Band::Stars:
        for (int x = 30; x < 390; x += 44) {
            star(cr, x, 94 + 8 * std::sin(M_PI * x / 400.0), 10, 5, 5);
            setCol(cr, a);
            cairo_fill(cr);
        }
        break;
    default: break;
    }
    cairo_restore(cr);
    // Scallops hang over the band's lower edge, so they are drawn after cairo_restore has lifted
    // the clip. Radius 11 at a spacing of 24 leaves a gap of about 2 between them.
    if (s.band == Band::Scallop) {
        for (int x = 14; x <= 386; x += 24) {
            double y = kFlangeBot - 12 + 12 * std::sin(M_PI * x / 400.0);
            circle(cr, x, y, 11);
            styleFill(cr, a, 2.5);
        }
    }
}

// Draws the ornament, or the straw slot, over the finished dome and band. Each shape except the
// face is placed relative to domeTop and follows the dome's height; the face stays at row 50. idx
// matters only for the face, where it picks the expression.
void topper(cairo_t* cr, const LidStyle& s, int idx) {
    double t = s.domeTop;
    // A white accent sums to 3, so lids that have one get a pinkish red topper instead of a white
    // one. Other accents pass through unless they are nearly white.
    Col acc = s.accent.r + s.accent.g + s.accent.b > 2.9 ? hex(0xff5a7a) : s.accent;
    switch (s.topper) {
    case Topper::Ball:
        circle(cr, kLidCx, t - 2, 18);
        styleFill(cr, acc, 4);
        glint(cr, kLidCx - 10, t - 14, 10, 8, 0.7);
        break;
    case Topper::Heart:
        heart(cr, kLidCx, t - 4, 46);
        styleFill(cr, hex(0xff4f7b), 4);
        glint(cr, kLidCx - 14, t - 20, 10, 7, 0.7);
        break;
    case Topper::Star:
        star(cr, kLidCx, t - 4, 26, 12, 5);
        styleFill(cr, hex(0xffd23f), 4);
        break;
    case Topper::Bow:
        polygon(cr, {{kLidCx, t}, {kLidCx - 44, t - 22}, {kLidCx - 40, t + 18}});
        styleFill(cr, acc, 4);
        polygon(cr, {{kLidCx, t}, {kLidCx + 44, t - 22}, {kLidCx + 40, t + 18}});
        styleFill(cr, acc, 4);
        // The knot comes last to cover the point where the two loops meet.
        circle(cr, kLidCx, t, 11);
        styleFill(cr, lighten(acc, 0.2), 4);
        break;
    case Topper::CatEars:
        for (int d : {-1, 1}) {
            polygon(cr, {{kLidCx + d * 50, t + 12}, {kLidCx + d * 88, t - 22}, {kLidCx + d * 100, t + 30}});
            styleFill(cr, s.body, 4);
            polygon(cr, {{kLidCx + d * 64, t + 14}, {kLidCx + d * 86, t - 8}, {kLidCx + d * 92, t + 24}});
            setCol(cr, hex(0xffb3c6));
            cairo_fill(cr);
        }
        break;
    case Topper::BearEars:
        for (int d : {-1, 1}) {
            circle(cr, kLidCx + d * 80, t + 6, 24);
            styleFill(cr, s.body, 4);
            circle(cr, kLidCx + d * 80, t + 6, 12);
            setCol(cr, lighten(s.body, 0.5));
            cairo_fill(cr);
        }
        break;
    case Topper::Flower:
        flower(cr, kLidCx, t - 2, 26, 6);
        styleFill(cr, acc, 3);
        circle(cr, kLidCx, t - 2, 9);
        styleFill(cr, hex(0xffd54f), 3);
        break;
    case Topper::Cherry:
        // The stem goes first so that the fruit covers its lower end.
        cairo_new_path(cr);
        cairo_move_to(cr, kLidCx, t - 4);
        cairo_curve_to(cr, kLidCx + 4, t - 20, kLidCx + 14, t - 26, kLidCx + 22, t - 28);
        outlineOnly(cr, hex(0x5d8a2e), 5);
        circle(cr, kLidCx, t + 2, 17);
        styleFill(cr, hex(0xe8203f), 4);
        glint(cr, kLidCx - 9, t - 8, 8, 7, 0.8);
        break;
    case Topper::Crown:
        polygon(cr, {{kLidCx - 36, t + 10},
                     {kLidCx - 40, t - 22},
                     {kLidCx - 18, t - 4},
                     {kLidCx, t - 26},
                     {kLidCx + 18, t - 4},
                     {kLidCx + 40, t - 22},
                     {kLidCx + 36, t + 10}});
        styleFill(cr, hex(0xffcc33), 4);
        circle(cr, kLidCx, t, 5);
        setCol(cr, hex(0xff4f7b));
        cairo_fill(cr);
        break;
    case Topper::Cream:
        // The layers go from bottom to top, each 10 rows higher and smaller than the last (34, 25,
        // 16), so each overlaps the one below it.
        for (int k = 0; k < 3; ++k) {
            ellipse(cr, kLidCx, t + 4 - k * 10, 34 - k * 9, 11);
            styleFill(cr, hex(0xfff8f0), 3);
        }
        circle(cr, kLidCx, t - 26, 8);
        styleFill(cr, hex(0xe8203f), 3);
        break;
    case Topper::Snow: {
        cairo_new_path(cr);
        double cx = kLidCx, cy = t - 2;
        for (int a = 0; a < 6; ++a) {
            double an = a * M_PI / 3;
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + 24 * std::cos(an), cy + 24 * std::sin(an));
        }
        // The arms are stroked twice. The dark pass is 10 wide and the pale one 5, so 2.5 of the
        // dark colour stays visible on each side as an outline.
        outlineOnly(cr, darken(hex(0x8fd3ff), 0.4), 10);
        cairo_new_path(cr);
        for (int a = 0; a < 6; ++a) {
            double an = a * M_PI / 3;
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + 24 * std::cos(an), cy + 24 * std::sin(an));
        }
        outlineOnly(cr, hex(0xe6f7ff), 5);
        break;
    }
    case Topper::Face: face(cr, kLidCx, 50, 56, idx % 2 ? Mood::Wink : Mood::Happy); break;
    case Topper::None:
        // A straw slot instead.
        ellipse(cr, kLidCx - 40, kDomeBaseY - (kDomeBaseY - s.domeTop) * 0.72, 18, 6);
        flatFill(cr, alpha(darken(s.body, 0.4), 0.5), 3, alpha(darken(s.body, 0.5), 0.8));
        break;
    }
}

void drawLidBehind(Pic& p, const LidStyle& s) {
    cairo_t* cr = p.cr();
    domePath(cr, s);
    cairo_pattern_t* g = cairo_pattern_create_linear(kLidCx - kDomeHalf, 0, kLidCx + kDomeHalf, 0);
    // The sides are stronger in colour than the paler, more transparent middle, which makes the
    // flat shape look round.
    Col c0 = alpha(s.body, 0.5), c1 = alpha(lighten(s.body, 0.6), 0.3);
    cairo_pattern_add_color_stop_rgba(g, 0, c0.r, c0.g, c0.b, c0.a);
    cairo_pattern_add_color_stop_rgba(g, 0.5, c1.r, c1.g, c1.b, c1.a);
    cairo_pattern_add_color_stop_rgba(g, 1, c0.r, c0.g, c0.b, c0.a);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The far side of the band, seen through the dome.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, kLidW, kFlangeTop + 8);
    cairo_clip(cr);
    // Two ellipses in one path under the even-odd rule leave only the ring between them, and the
    // clip keeps the part above kFlangeTop + 8, which is its far side. The restore puts back the
    // fill rule as well as the clip.
    ellipse(cr, kLidCx, kFlangeTop + 6, 186, 16);
    ellipse(cr, kLidCx, kFlangeTop + 8, 172, 11);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setCol(cr, darken(s.body, 0.1));
    cairo_fill(cr);
    cairo_restore(cr);
}

// Paints in layers: tint, side shading, outline, shine, band and topper. Later layers cover
// earlier ones, so a new detail has to be put in at the right depth.
void drawLidFront(Pic& p, const LidStyle& s, int idx) {
    cairo_t* cr = p.cr();
    // Clear dome with a light tint and shading at its sides.
    domePath(cr, s);
    setCol(cr, alpha(lighten(s.body, 0.4), 0.18));
    cairo_fill(cr);
    cairo_save(cr);
    domePath(cr, s);
    cairo_clip(cr);
    cairo_pattern_t* side = cairo_pattern_create_linear(kLidCx - kDomeHalf, 0, kLidCx + kDomeHalf, 0);
    cairo_pattern_add_color_stop_rgba(side, 0, s.body.r, s.body.g, s.body.b, 0.55);
    cairo_pattern_add_color_stop_rgba(side, 0.18, s.body.r, s.body.g, s.body.b, 0.0);
    cairo_pattern_add_color_stop_rgba(side, 0.82, s.body.r, s.body.g, s.body.b, 0.0);
    cairo_pattern_add_color_stop_rgba(side, 1, s.body.r, s.body.g, s.body.b, 0.6);
    cairo_set_source(cr, side);
    // cairo_paint floods the whole clip area, so the clip is what keeps the shading inside the
    // dome. The gradient is fully clear between 18 and 82 percent of the width.
    cairo_paint(cr);
    cairo_pattern_destroy(side);
    cairo_restore(cr);
    domePath(cr, s);
    outlineOnly(cr, darken(s.body, 0.45), 4.5);
    // Shine on the dome.
    cairo_new_path(cr);
    double ry = kDomeBaseY - s.domeTop;
    // Angles grow clockwise from the right because y points down, so 1.12 to 1.38 pi is the upper
    // left of the dome.
    cairo_arc(cr, kLidCx, kDomeBaseY + 10, kDomeHalf - 26, M_PI * 1.12, M_PI * 1.38);
    cairo_set_line_width(cr, 10);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_save(cr);
    cairo_translate(cr, 0, kDomeBaseY + 10);
    cairo_scale(cr, 1, ry / (kDomeHalf - 20));
    cairo_translate(cr, 0, -(kDomeBaseY + 10));
    cairo_restore(cr);
    cairo_stroke(cr);
    glint(cr, kLidCx + 90, kDomeBaseY - ry * 0.6, 26, 8, 0.5);
    // The band.
    bandPath(cr);
    styleFill(cr, s.body, 4.5, 0.45);
    // The motif paints over the inner half of the band's outline, so the outline is stroked again
    // afterwards.
    bandMotif(cr, s);
    bandPath(cr);
    outlineOnly(cr, darken(s.body, 0.45), 4.5);
    glint(cr, 30, kFlangeTop + 6, 110, 6, 0.6);
    topper(cr, s, idx);
}

}  // namespace

std::string lidBehindName(int i) { return "lid/lid" + std::to_string(i) + "_behind.png"; }
std::string lidFrontName(int i) { return "lid/lid" + std::to_string(i) + "_front.png"; }

// Draws both halves of lid i from one style into pictures the caller supplies. The coordinates are
// fixed, so both pictures need the size makeLids uses, kLidW by kLidH.
void drawLid(int i, Pic& behind, Pic& front) {
    LidStyle s = lidStyle(i);
    drawLidBehind(behind, s);
    drawLidFront(front, s, i);
}

// Lid numbers start at 0 and become part of the file names, so putting a lid in the middle of
// lidStyle's tables renumbers all later ones. kLidCount must not exceed the 29 entries of those
// tables.
void makeLids(Pack& pack) {
    for (int i = 0; i < kLidCount; ++i) {
        Pic behind(kLidW, kLidH), front(kLidW, kLidH);
        drawLid(i, behind, front);
        pack.png(lidBehindName(i), behind, "lids_behind");
        pack.png(lidFrontName(i), front, "lids_front");
        // List icon 140 x 50: the lid's upper part (dome and band).
        Pic icon(140, 50);
        // A width of 136 leaves a margin of 2 on each side of the 140. The offset 50 - 124 * sc -
        // 4 puts lid row 124 on icon row 46 at any scale. The back is drawn first so that the
        // front lies over it.
        double sc = 136.0 / kLidW;
        icon.draw(behind, 2, 50 - 124 * sc - 4, sc);
        icon.draw(front, 2, 50 - 124 * sc - 4, sc);
        pack.png("selectlid/icon_lid/lid_" + std::to_string(i) + ".png", icon, "lid_icons");
    }
}

}  // namespace gen
