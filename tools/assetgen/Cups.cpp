// The 29 cups: a back wall picture and a translucent front picture each, plus
// the small icons of the cup list. All share the inner shape of Geometry.h
// so the slush mask fits every cup; the outside, the colours, the pattern,
// handles and feet differ.
#include "Catalogue.h"
#include "Geometry.h"

#include <algorithm>
#include <cmath>

namespace gen {
namespace {

using namespace geo;

enum class Shape { Taper, Belly, Waist, Scallop, Stem, Chunky };
enum class Pattern {
    Stripes,
    Dots,
    Hearts,
    Stars,
    Zigzag,
    Waves,
    Checks,
    Bubbles,
    Flowers,
    Snow,
    Rainbow,
    Face,
    Diamonds,
    Plain,
    Swirl
};

struct CupStyle {
    Col body;
    Col accent;
    Shape shape;
    Pattern pattern;
    int handles;  // 0, 1 (right) or 2
};

CupStyle cupStyle(int i) {
    static const uint32_t bodies[29] = {0x4fc3f7, 0xff6f91, 0xffb74d, 0x81c784, 0xba68c8, 0xffd54f, 0x4db6ac, 0xf06292,
                                        0x7986cb, 0xaed581, 0xff8a65, 0x64b5f6, 0xce93d8, 0x4dd0e1, 0xffa726, 0x9575cd,
                                        0xe57373, 0x26c6da, 0xdce775, 0xf48fb1, 0x90caf9, 0xffcc80, 0x80cbc4, 0xb39ddb,
                                        0xff7043, 0x66bb6a, 0xfff176, 0x5c6bc0, 0xec407a};
    static const uint32_t accents[29] = {0xffffff, 0xfff59d, 0xff5252, 0xffffff, 0xffeb3b, 0xff4081, 0xfff176, 0xffffff,
                                         0xffd740, 0xff80ab, 0xffffff, 0xffee58, 0xffffff, 0xff6e40, 0xffffff, 0xb2ff59,
                                         0xffffff, 0xffff8d, 0x7c4dff, 0xffffff, 0xff4081, 0x8d6e63, 0xffffff, 0xffe57f,
                                         0xfff9c4, 0xffffff, 0xff7043, 0xffffff, 0xffd54f};
    static const Pattern pats[29] = {
        Pattern::Stripes,  Pattern::Hearts, Pattern::Dots,    Pattern::Flowers,  Pattern::Stars,   Pattern::Face,
        Pattern::Waves,    Pattern::Checks, Pattern::Snow,    Pattern::Zigzag,   Pattern::Bubbles, Pattern::Rainbow,
        Pattern::Diamonds, Pattern::Swirl,  Pattern::Plain,   Pattern::Dots,     Pattern::Face,    Pattern::Stripes,
        Pattern::Stars,    Pattern::Hearts, Pattern::Snow,    Pattern::Checks,   Pattern::Flowers, Pattern::Waves,
        Pattern::Zigzag,   Pattern::Face,   Pattern::Bubbles, Pattern::Diamonds, Pattern::Rainbow};
    static const Shape shapes[6] = {Shape::Taper,   Shape::Belly, Shape::Waist,
                                    Shape::Scallop, Shape::Stem,  Shape::Chunky};
    CupStyle s;
    s.body = hex(bodies[i]);
    s.accent = hex(accents[i]);
    s.pattern = pats[i];
    s.shape = shapes[(i * 5 + i / 6) % 6];
    s.handles = (i % 7 == 2) ? 1 : (i % 7 == 5 ? 2 : 0);
    return s;
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// Half width of the inside at row y.
double innerHalf(double y) {
    double t = (kInnerBotY - y) / (kInnerBotY - kInnerTopY);
    return lerp(kInnerBotHalf, kInnerTopHalf, t);
}

// Bottom of the cup body (the foot of a stem cup sits below it).
double bodyBottom(const CupStyle& s) {
    return s.shape == Shape::Stem ? 470 : (s.shape == Shape::Chunky ? 506 : kOuterBotY);
}

// Half width of the outside wall at row y (between kOuterTopY and the body bottom).
double outerHalf(const CupStyle& s, double y) {
    double bot = bodyBottom(s);
    double t = std::clamp((bot - y) / (bot - kOuterTopY), 0.0, 1.0);
    double base = innerHalf(std::min(y, kInnerBotY)) + 11;
    switch (s.shape) {
    case Shape::Belly: return base + 14 * std::sin(M_PI * std::pow(t, 0.8));
    case Shape::Waist: return base + 12 * (std::cos(2 * M_PI * t) + 1) / 2;
    case Shape::Scallop: return base + 7 * std::fabs(std::sin(5 * M_PI * t));
    case Shape::Chunky: return base + 6 + 4 * (1 - t);
    default: return base;
    }
}

void outerPath(cairo_t* cr, const CupStyle& s) {
    double bot = bodyBottom(s);
    std::vector<std::pair<double, double>> pts;
    const int n = 48;
    // Left side from the rim down, a rounded bottom, right side back up.
    for (int k = 0; k <= n; ++k) {
        double y = kOuterTopY + (bot - 14 - kOuterTopY) * k / n;
        pts.push_back({kCupCx - outerHalf(s, y), y});
    }
    double hb = outerHalf(s, bot - 14);
    for (int k = 1; k < 12; ++k) {
        double a = M_PI * k / 12;
        pts.push_back({kCupCx - hb * std::cos(a), bot - 14 + 14 * std::sin(a) + 0 * a});
    }
    for (int k = n; k >= 0; --k) {
        double y = kOuterTopY + (bot - 14 - kOuterTopY) * k / n;
        pts.push_back({kCupCx + outerHalf(s, y), y});
    }
    cairo_new_sub_path(cr);
    cairo_move_to(cr, pts[0].first, pts[0].second);
    for (auto& p : pts) cairo_line_to(cr, p.first, p.second);
    // Across the top along the far edge of the rim.
    double ht = outerHalf(s, kOuterTopY);
    cairo_save(cr);
    cairo_translate(cr, kCupCx, kOuterTopY);
    cairo_scale(cr, ht, kRimRy);
    cairo_arc_negative(cr, 0, 0, 1, 0, M_PI);
    cairo_restore(cr);
    cairo_close_path(cr);
}

void innerPath(cairo_t* cr) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, kCupCx - kInnerTopHalf, kInnerTopY);
    cairo_line_to(cr, kCupCx - kInnerBotHalf, kInnerBotY - 12);
    cairo_curve_to(cr, kCupCx - kInnerBotHalf, kInnerBotY + 4, kCupCx + kInnerBotHalf, kInnerBotY + 4,
                   kCupCx + kInnerBotHalf, kInnerBotY - 12);
    cairo_line_to(cr, kCupCx + kInnerTopHalf, kInnerTopY);
    cairo_close_path(cr);
}

void handles(cairo_t* cr, const CupStyle& s) {
    if (s.handles == 0) return;
    for (int side = 0; side < s.handles; ++side) {
        double dir = side == 0 ? 1 : -1;
        double y0 = 150, y1 = 330;
        double x0 = kCupCx + dir * (outerHalf(s, y0) - 4), x1 = kCupCx + dir * (outerHalf(s, y1) - 4);
        double far = kCupCx + dir * 179;
        cairo_new_path(cr);
        cairo_move_to(cr, x0, y0);
        cairo_curve_to(cr, far, y0 - 10, far, y1 + 10, x1, y1);
        cairo_set_line_width(cr, 24);
        setCol(cr, darken(s.body, 0.4));
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 16);
        setCol(cr, s.body);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 5);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
        cairo_stroke(cr);
    }
}

void stemFoot(cairo_t* cr, const CupStyle& s) {
    if (s.shape != Shape::Stem) return;
    cairo_new_path(cr);
    roundRect(cr, kCupCx - 20, 462, 40, 40, 8);
    styleFill(cr, s.body, 4);
    ellipse(cr, kCupCx, 503, 100, 14);
    styleFill(cr, s.body, 4);
    glint(cr, kCupCx - 70, 495, 60, 6, 0.6);
}

// The motif layer of the front picture, drawn inside the clip of the body.
void pattern(cairo_t* cr, const CupStyle& s, int idx) {
    Col a = alpha(s.accent, 0.85);
    Col b = alpha(lighten(s.body, 0.2), 0.85);
    Rng rng(1000 + idx);
    switch (s.pattern) {
    case Pattern::Stripes:
        for (int k = -6; k < 12; ++k) {
            cairo_new_path(cr);
            cairo_move_to(cr, k * 44, 0);
            cairo_line_to(cr, k * 44 + 18, 0);
            cairo_line_to(cr, k * 44 + 18 - 120, 520);
            cairo_line_to(cr, k * 44 - 120, 520);
            cairo_close_path(cr);
            setCol(cr, alpha(s.accent, 0.55));
            cairo_fill(cr);
        }
        break;
    case Pattern::Dots:
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c) {
                circle(cr, 20 + c * 42 + (r % 2) * 21, 70 + r * 46, 10);
                setCol(cr, a);
                cairo_fill(cr);
            }
        break;
    case Pattern::Hearts:
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) {
                heart(cr, 50 + c * 66 + (r % 2) * 33, 110 + r * 80, 34);
                styleFill(cr, alpha(s.accent, 0.9), 2.5);
            }
        break;
    case Pattern::Stars:
        for (int k = 0; k < 16; ++k) {
            double x = rng.range(40, 320), y = rng.range(80, 440), r = rng.range(12, 24);
            star(cr, x, y, r, r * 0.5, 5, rng.range(-100, -80));
            styleFill(cr, alpha(s.accent, 0.9), 2.5);
        }
        break;
    case Pattern::Zigzag:
        for (int band = 0; band < 4; ++band) {
            double y = 120 + band * 90;
            cairo_new_path(cr);
            for (int k = 0; k <= 16; ++k) cairo_line_to(cr, k * 24, y + ((k % 2) ? -16 : 16));
            cairo_set_line_width(cr, 12);
            setCol(cr, band % 2 ? a : b);
            cairo_stroke(cr);
        }
        break;
    case Pattern::Waves:
        for (int band = 0; band < 5; ++band) {
            double y = 100 + band * 80;
            cairo_new_path(cr);
            for (int x = 0; x <= 360; x += 6) cairo_line_to(cr, x, y + 12 * std::sin(x / 22.0 + band));
            cairo_set_line_width(cr, 14);
            setCol(cr, band % 2 ? alpha(s.accent, 0.75) : alpha(darken(s.body, 0.1), 0.6));
            cairo_stroke(cr);
        }
        break;
    case Pattern::Checks:
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 12; ++c)
                if ((r + c) % 2 == 0) {
                    cairo_rectangle(cr, c * 32, 330 + r * 32, 32, 32);
                    setCol(cr, a);
                    cairo_fill(cr);
                }
        break;
    case Pattern::Bubbles:
        for (int k = 0; k < 22; ++k) {
            double x = rng.range(30, 330), y = rng.range(60, 460), r = rng.range(6, 22);
            circle(cr, x, y, r);
            cairo_set_line_width(cr, 4);
            setCol(cr, a);
            cairo_stroke(cr);
            circle(cr, x - r * 0.35, y - r * 0.35, r * 0.25);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
            cairo_fill(cr);
        }
        break;
    case Pattern::Flowers:
        for (int k = 0; k < 9; ++k) {
            double x = 60 + (k % 3) * 120 + (k / 3 % 2) * 30, y = 110 + (k / 3) * 130, r = 30;
            flower(cr, x, y, r, 5);
            styleFill(cr, alpha(s.accent, 0.9), 2.5);
            circle(cr, x, y, r * 0.3);
            styleFill(cr, hex(0xffd54f), 2);
        }
        break;
    case Pattern::Snow:
        for (int k = 0; k < 12; ++k) {
            double x = rng.range(40, 320), y = rng.range(70, 440), r = rng.range(12, 22);
            cairo_new_path(cr);
            for (int arm = 0; arm < 6; ++arm) {
                double an = arm * M_PI / 3;
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x + r * std::cos(an), y + r * std::sin(an));
                double mx = x + r * 0.6 * std::cos(an), my = y + r * 0.6 * std::sin(an);
                cairo_move_to(cr, mx, my);
                cairo_line_to(cr, mx + r * 0.3 * std::cos(an + 0.8), my + r * 0.3 * std::sin(an + 0.8));
                cairo_move_to(cr, mx, my);
                cairo_line_to(cr, mx + r * 0.3 * std::cos(an - 0.8), my + r * 0.3 * std::sin(an - 0.8));
            }
            cairo_set_line_width(cr, 4);
            setCol(cr, a);
            cairo_stroke(cr);
        }
        break;
    case Pattern::Rainbow: {
        static const uint32_t rb[6] = {0xff5252, 0xffa040, 0xffeb3b, 0x66bb6a, 0x42a5f5, 0xab47bc};
        for (int k = 0; k < 6; ++k) {
            cairo_rectangle(cr, 0, 300 + k * 24, 360, 24);
            setCol(cr, alpha(hex(rb[k]), 0.7));
            cairo_fill(cr);
        }
        break;
    }
    case Pattern::Face:
        // A big friendly face low on the cup, where the slush shows behind it.
        face(cr, kCupCx, 330, 110, idx % 2 ? Mood::Grin : Mood::Happy);
        break;
    case Pattern::Diamonds:
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 7; ++c) {
                double x = 10 + c * 56 + (r % 2) * 28, y = 90 + r * 64;
                polygon(cr, {{x, y - 22}, {x + 14, y}, {x, y + 22}, {x - 14, y}});
                setCol(cr, r % 2 ? a : b);
                cairo_fill(cr);
            }
        break;
    case Pattern::Swirl:
        for (int k = 0; k < 3; ++k) {
            double cx = 90 + k * 90, cy = 200 + (k % 2) * 140;
            cairo_new_path(cr);
            for (int t = 0; t < 90; ++t) {
                double an = t * 0.2, rr = t * 0.55;
                cairo_line_to(cr, cx + rr * std::cos(an), cy + rr * std::sin(an));
            }
            cairo_set_line_width(cr, 8);
            setCol(cr, a);
            cairo_stroke(cr);
        }
        break;
    case Pattern::Plain: break;
    }
}

void drawBehind(Pic& p, const CupStyle& s) {
    cairo_t* cr = p.cr();
    // Back wall: the far side of the plastic, seen through the empty cup.
    outerPath(cr, s);
    cairo_pattern_t* g = cairo_pattern_create_linear(kCupCx - 170, 0, kCupCx + 170, 0);
    Col c0 = alpha(darken(s.body, 0.05), 0.55), c1 = alpha(lighten(s.body, 0.55), 0.35);
    cairo_pattern_add_color_stop_rgba(g, 0, c0.r, c0.g, c0.b, c0.a);
    cairo_pattern_add_color_stop_rgba(g, 0.45, c1.r, c1.g, c1.b, c1.a);
    cairo_pattern_add_color_stop_rgba(g, 1, c0.r, c0.g, c0.b, c0.a);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The floor of the cup.
    ellipse(cr, kCupCx, kInnerBotY - 6, kInnerBotHalf - 4, 12);
    setCol(cr, alpha(darken(s.body, 0.25), 0.45));
    cairo_fill(cr);
    // Far half of the rim: the inside of the opening.
    double ht = outerHalf(s, kOuterTopY);
    ellipse(cr, kCupCx, kOuterTopY + 2, ht - 8, kRimRy - 4);
    setCol(cr, alpha(darken(s.body, 0.35), 0.55));
    cairo_fill(cr);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, kCupW, kOuterTopY + 2);
    cairo_clip(cr);
    ellipse(cr, kCupCx, kOuterTopY, ht, kRimRy);
    ellipse(cr, kCupCx, kOuterTopY + 2, ht - 10, kRimRy - 5);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setCol(cr, lighten(s.body, 0.15));
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawFront(Pic& p, const CupStyle& s, int idx) {
    cairo_t* cr = p.cr();
    handles(cr, s);
    // Translucent plastic with its motif, clipped to the body.
    cairo_save(cr);
    outerPath(cr, s);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, 0);
    outerPath(cr, s);
    setCol(cr, alpha(lighten(s.body, 0.3), 0.16));
    cairo_fill(cr);
    pattern(cr, s, idx);
    // Thicker plastic near the walls and in the base reads as a solid cup.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    outerPath(cr, s);
    innerPath(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kCupH);
    Col t = alpha(lighten(s.body, 0.25), 0.8), b = alpha(s.body, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 0, t.r, t.g, t.b, t.a);
    cairo_pattern_add_color_stop_rgba(g, 1, b.r, b.g, b.b, b.a);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Soft shading at the sides makes the body round.
    cairo_pattern_t* side = cairo_pattern_create_linear(kCupCx - 175, 0, kCupCx + 175, 0);
    cairo_pattern_add_color_stop_rgba(side, 0, 0, 0, 0.2, 0.18);
    cairo_pattern_add_color_stop_rgba(side, 0.2, 0, 0, 0.2, 0.0);
    cairo_pattern_add_color_stop_rgba(side, 0.8, 0, 0, 0.2, 0.0);
    cairo_pattern_add_color_stop_rgba(side, 1, 0, 0, 0.2, 0.22);
    cairo_set_source(cr, side);
    cairo_paint(cr);
    cairo_pattern_destroy(side);
    cairo_restore(cr);
    // Near half of the rim, a band in the accent colour.
    double ht = outerHalf(s, kOuterTopY);
    cairo_save(cr);
    cairo_rectangle(cr, 0, kOuterTopY, kCupW, 60);
    cairo_clip(cr);
    ellipse(cr, kCupCx, kOuterTopY, ht, kRimRy);
    ellipse(cr, kCupCx, kOuterTopY + 2, ht - 10, kRimRy - 5);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    styleFill(cr, lighten(s.body, 0.2), 0);
    cairo_restore(cr);
    // Outline.
    outerPath(cr, s);
    outlineOnly(cr, darken(s.body, 0.5), 5);
    ellipse(cr, kCupCx, kOuterTopY, ht, kRimRy);
    outlineOnly(cr, darken(s.body, 0.45), 4);
    stemFoot(cr, s);
    // Glossy highlights.
    glint(cr, kCupCx - kInnerTopHalf + 22, 70, 20, 300, 0.6);
    glint(cr, kCupCx - kInnerTopHalf + 50, 80, 8, 120, 0.45);
    glint(cr, kCupCx + kInnerTopHalf - 40, 110, 10, 60, 0.4);
}

}  // namespace

std::string cupBehindName(int i) { return "cup/cup" + std::to_string(i) + "_behind.png"; }
std::string cupFrontName(int i) { return "cup/cup" + std::to_string(i) + "_front.png"; }

void drawCup(int i, Pic& behind, Pic& front) {
    CupStyle s = cupStyle(i);
    drawBehind(behind, s);
    drawFront(front, s, i);
}

void makeCups(Pack& pack) {
    for (int i = 0; i < kCupCount; ++i) {
        Pic behind(kCupW, kCupH), front(kCupW, kCupH);
        drawCup(i, behind, front);
        pack.png(cupBehindName(i), behind, "cups_behind");
        pack.png(cupFrontName(i), front, "cups_front");
        // The list icon: the whole cup, scaled into 110 x 150.
        Pic icon(110, 150);
        double sc = 146.0 / kCupH;
        double x = (110 - kCupW * sc) / 2;
        icon.draw(behind, x, 2, sc);
        icon.draw(front, x, 2, sc);
        pack.png("selectcup/icon_cup/cup_" + std::to_string(i) + ".png", icon, "cup_icons");
    }
}

}  // namespace gen
