/*
 * Draws vector shapes, shaded fills, faces and outlined text on cairo surfaces, and converts their
 * pixels to and from plain RGBA bytes. A Pic owns the surface and context. Shape functions add to
 * the context's current path, and the fill and stroke functions then paint that path and leave it
 * empty. Text relies on one font shared by the whole program, so initFont must run before text,
 * textWidth or fitSize. Colour helpers work on plain values, and the random generator keeps its
 * state in its own object.
 */
#include "Gfx.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace gen {

// Reads 0xRRGGBB and ignores the top byte: 0xff8a3d gives r = 1, g = 138/255 and b = 61/255.
Col hex(uint32_t rgb, double a) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
}

// The double fmod brings any hue, negative ones too, into 0 to 360, so the sector i runs from 0 to
// 5. Hue -30 becomes 330, then 5.5: sector 5 with f = 0.5, which at full s and v gives (1, 0,
// 0.5).
Col hsv(double h, double s, double v, double a) {
    h = std::fmod(std::fmod(h, 360.0) + 360.0, 360.0) / 60.0;
    int i = static_cast<int>(h);
    double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
    case 0: return {v, t, p, a};
    case 1: return {q, v, p, a};
    case 2: return {p, v, t, a};
    case 3: return {p, q, v, a};
    case 4: return {t, p, v, a};
    default: return {v, p, q, a};
    }
}

// Alpha is blended like the other channels, and t is not clamped, so values outside 0 to 1
// overshoot the two colours.
Col mix(Col a, Col b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// The white target carries c's own alpha, so only the colour moves and the transparency stays;
// darken does the same.
Col lighten(Col c, double t) { return mix(c, {1, 1, 1, c.a}, t); }
Col darken(Col c, double t) { return mix(c, {0, 0, 0, c.a}, t); }
Col alpha(Col c, double a) { return {c.r, c.g, c.b, a}; }
void setCol(cairo_t* cr, Col c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// Round joins and caps become the default for every stroke on this picture, unless a caller
// changes them.
Pic::Pic(int w, int h) : w_(w), h_(h) {
    surf_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr_ = cairo_create(surf_);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Pic::~Pic() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surf_);
}

// Cairo stores each pixel as a 32-bit word with alpha in the top byte and colours already
// multiplied by it. This divides alpha out again with rounding: red 64 at alpha 128 gives (64 *
// 255 + 64) / 128 = 128. The flush makes pending drawing reach memory first, and rows are stepped
// by stride because it may exceed w_ * 4.
std::vector<uint8_t> Pic::rgba() const {
    cairo_surface_flush(surf_);
    std::vector<uint8_t> out(static_cast<size_t>(w_) * h_ * 4);
    const uint8_t* data = cairo_image_surface_get_data(surf_);
    int stride = cairo_image_surface_get_stride(surf_);
    for (int y = 0; y < h_; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w_; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            uint8_t* o = &out[(static_cast<size_t>(y) * w_ + x) * 4];
            // A fully transparent pixel has no colour left to recover, and the divisions below
            // would divide by zero.
            if (a == 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
                continue;
            }
            o[0] = static_cast<uint8_t>(std::min<uint32_t>(255, (((p >> 16) & 255) * 255 + a / 2) / a));
            o[1] = static_cast<uint8_t>(std::min<uint32_t>(255, (((p >> 8) & 255) * 255 + a / 2) / a));
            o[2] = static_cast<uint8_t>(std::min<uint32_t>(255, ((p & 255) * 255 + a / 2) / a));
            o[3] = static_cast<uint8_t>(a);
        }
    }
    return out;
}

// The inverse of rgba(): px must hold w_ * h_ * 4 bytes, rows top-down. Adding 127 before dividing
// by 255 rounds to the nearest value. A round trip can lose a little at low alpha: 200 at alpha
// 128 is stored as 100 and reads back as 199.
void Pic::setRgba(const std::vector<uint8_t>& px) {
    cairo_surface_flush(surf_);
    uint8_t* data = cairo_image_surface_get_data(surf_);
    int stride = cairo_image_surface_get_stride(surf_);
    for (int y = 0; y < h_; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w_; ++x) {
            const uint8_t* i = &px[(static_cast<size_t>(y) * w_ + x) * 4];
            uint32_t a = i[3];
            uint32_t r = (i[0] * a + 127) / 255, g = (i[1] * a + 127) / 255, b = (i[2] * a + 127) / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Cairo must be told that the pixels were changed behind its back, or it may go on using stale
    // cached content.
    cairo_surface_mark_dirty(surf_);
}

// Translating before scaling keeps x and y in this picture's units, so pixel (px, py) of the other
// picture lands at (x + scale * px, y + scale * py). The filter belongs to the source pattern, so
// it can be set only after the source.
void Pic::draw(const Pic& other, double x, double y, double scale, double opacity) {
    cairo_save(cr_);
    cairo_translate(cr_, x, y);
    cairo_scale(cr_, scale, scale);
    cairo_set_source_surface(cr_, other.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr_, opacity);
    cairo_restore(cr_);
}

// The radius is capped at half the shorter side, so 100 x 20 with r = 30 gets r = 10 and becomes a
// pill. Cairo joins the four corner arcs with the straight sides. The new sub-path prevents a line
// from any earlier point, so several shapes can share one path.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

// Builds a unit circle under a stretched matrix. Restoring before any stroke keeps the outline
// evenly thick, and the path survives because cairo does not save it with the state. Both radii
// must be nonzero, since a zero scale puts the context into an error state.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// Alternates outer and inner corners, 180 / n degrees apart: n = 5 gives 10 points at 36 degree
// steps. With y down, a rotation of -90 points the first tip up.
void star(cairo_t* cr, double cx, double cy, double ro, double ri, int n, double rotDeg) {
    // Slightly rounded corners read friendlier than sharp points.
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < n * 2; ++i) {
        double r = (i % 2) ? ri : ro;
        double a = (rotDeg + i * 180.0 / n) * M_PI / 180.0;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    polygon(cr, pts);
}

// Runs from the bottom tip up the left side to the notch, then down the right. The right half
// mirrors the left, so a change to one needs the same change in the other.
void heart(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.45);
    cairo_curve_to(cr, cx - s * 0.15, cy + s * 0.3, cx - s * 0.55, cy + s * 0.05, cx - s * 0.5, cy - s * 0.2);
    cairo_curve_to(cr, cx - s * 0.45, cy - s * 0.5, cx - s * 0.08, cy - s * 0.5, cx, cy - s * 0.25);
    cairo_curve_to(cr, cx + s * 0.08, cy - s * 0.5, cx + s * 0.45, cy - s * 0.5, cx + s * 0.5, cy - s * 0.2);
    cairo_curve_to(cr, cx + s * 0.55, cy + s * 0.05, cx + s * 0.15, cy + s * 0.3, cx, cy + s * 0.45);
    cairo_close_path(cr);
}

void polygon(cairo_t* cr, const std::vector<std::pair<double, double>>& pts) {
    cairo_new_sub_path(cr);
    for (size_t i = 0; i < pts.size(); ++i) {
        if (i == 0) cairo_move_to(cr, pts[i].first, pts[i].second);
        else cairo_line_to(cr, pts[i].first, pts[i].second);
    }
    cairo_close_path(cr);
}

// Each curve runs from p1 to p2, with control points offset by a sixth of the line between each
// end's neighbours. Curves meeting at a point therefore share a tangent and join without a kink.
// With p0 = (0, 0), p1 = (30, 30) and p2 = (60, 0), the first control is (40, 30). Fewer than
// three points add nothing.
void smoothClosed(cairo_t* cr, const std::vector<std::pair<double, double>>& p) {
    size_t n = p.size();
    if (n < 3) return;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, p[0].first, p[0].second);
    for (size_t i = 0; i < n; ++i) {
        // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero at i =
        // 0.
        auto p0 = p[(i + n - 1) % n], p1 = p[i], p2 = p[(i + 1) % n], p3 = p[(i + 2) % n];
        cairo_curve_to(cr, p1.first + (p2.first - p0.first) / 6, p1.second + (p2.second - p0.second) / 6,
                       p2.first - (p3.first - p1.first) / 6, p2.second - (p3.second - p1.second) / 6, p2.first,
                       p2.second);
    }
    cairo_close_path(cr);
}

void cloud(cairo_t* cr, double cx, double cy, double w, double h) {
    // A flat-bottomed cloud of overlapping puffs, as one path.
    cairo_new_sub_path(cr);
    // The arcs go left to right over the top, and cairo links their ends with lines. The first
    // starts and the last ends at height b, so closing the path draws the flat bottom.
    double l = cx - w / 2, r = cx + w / 2, b = cy + h / 2;
    cairo_move_to(cr, l + h * 0.3, b);
    cairo_arc(cr, l + h * 0.3, b - h * 0.3, h * 0.3, M_PI / 2, 3 * M_PI / 2);
    cairo_arc(cr, l + w * 0.33, cy - h * 0.05, h * 0.4, M_PI, 1.75 * M_PI);
    cairo_arc(cr, cx + w * 0.05, cy - h * 0.15, h * 0.5, 1.15 * M_PI, 1.9 * M_PI);
    cairo_arc(cr, r - w * 0.22, cy + h * 0.05, h * 0.38, 1.3 * M_PI, 2.0 * M_PI);
    cairo_arc(cr, r - h * 0.3, b - h * 0.3, h * 0.3, 1.5 * M_PI, 2.5 * M_PI);
    cairo_close_path(cr);
}

// Petal centres lie at 0.55 r with radius 0.45 r, so the tips reach exactly r and the very middle
// stays uncovered.
void flower(cairo_t* cr, double cx, double cy, double r, int petals) {
    for (int i = 0; i < petals; ++i) {
        double a = i * 2 * M_PI / petals;
        circle(cr, cx + std::cos(a) * r * 0.55, cy + std::sin(a) * r * 0.55, r * 0.45);
    }
}

// Needs the path to be built already, because its extents set the gradient's height. The context
// keeps its own reference to the pattern, so it can be destroyed here.
static void verticalGradient(cairo_t* cr, Col c, double lightTop) {
    double x1, y1, x2, y2;
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y1, 0, y2);
    Col top = lighten(c, lightTop), bot = darken(c, 0.08);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(g, 0.55, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bot.r, bot.g, bot.b, bot.a);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
}

void styleFill(cairo_t* cr, Col c, double lw, double lightTop) {
    verticalGradient(cr, c, lightTop);
    cairo_fill_preserve(cr);
    if (lw > 0) {
        Col o = darken(c, 0.45);
        // Keeps the outline visible around a faint fill: alpha 0.2 gets an outline at 0.6, while
        // an opaque fill keeps 1.
        o.a = std::max(0.6, c.a);
        setCol(cr, o);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    }
    // With lw = 0 nothing has consumed the preserved path, and it would otherwise be painted again
    // with the next shape.
    cairo_new_path(cr);
}

void flatFill(cairo_t* cr, Col c, double lw, Col outline) {
    setCol(cr, c);
    cairo_fill_preserve(cr);
    if (lw > 0) {
        setCol(cr, outline);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
}

void outlineOnly(cairo_t* cr, Col c, double lw) {
    setCol(cr, c);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

// The bar joins whatever path is current and is filled with it, so start with an empty path.
void glint(cairo_t* cr, double x, double y, double w, double h, double opacity) {
    roundRect(cr, x, y, w, h, std::min(w, h) / 2);
    cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x, y + h);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, opacity);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, opacity * 0.25);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// The gradient is defined on a unit circle and stretched with it, so it fades to zero exactly at
// the ellipse's edge for any rx and ry.
void floorShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double opacity) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.1, 0.05, 0.2, opacity);
    cairo_pattern_add_color_stop_rgba(g, 0.7, 0.1, 0.05, 0.2, opacity * 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.1, 0.05, 0.2, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

Col ink() { return hex(0x3a2346); }

namespace {

// Undoes the sRGB curve before weighting the channels. The weights add up to 1, so black gives 0
// and white 1; alpha is ignored.
double luminance(Col c) {
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

}  // namespace

double contrast(Col a, Col b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Col readableOn(Col background) {
    const Col white = hex(0xffffff), deep = hex(0x24102e);
    return contrast(white, background) >= contrast(deep, background) ? white : deep;
}

// Every part scales with s: at s = 100 the eyes sit 50 to each side with radius 16, and the mouth
// line is 30.4 below cy.
void face(cairo_t* cr, double cx, double cy, double s, Mood mood, bool cheeks) {
    Col k = ink();
    double er = s * 0.16;
    double ex = s / 2;
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    auto eye = [&](double x, bool wink) {
        if (wink || mood == Mood::Sleepy) {
            cairo_new_path(cr);
            // Running the angles backwards takes the arc over the top, so a closed eye is an
            // upward arch.
            cairo_arc_negative(cr, x, cy + er * 0.2, er * 0.9, M_PI * 0.05, M_PI * 0.95);
            setCol(cr, k);
            cairo_set_line_width(cr, er * 0.5);
            cairo_stroke(cr);
            return;
        }
        double ry = mood == Mood::Surprised ? er * 1.25 : er * 1.1;
        ellipse(cr, x, cy, er, ry);
        setCol(cr, k);
        cairo_fill(cr);
        circle(cr, x + er * 0.35, cy - er * 0.4, er * 0.38);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
    };
    eye(cx - ex, false);
    // Only the eye on the right of the picture winks; Sleepy closes both inside the lambda.
    eye(cx + ex, mood == Mood::Wink);
    if (cheeks) {
        ellipse(cr, cx - ex - er * 1.2, cy + er * 2.0, er * 1.1, er * 0.7);
        ellipse(cr, cx + ex + er * 1.2, cy + er * 2.0, er * 1.1, er * 0.7);
        cairo_set_source_rgba(cr, 1.0, 0.45, 0.55, 0.45);
        cairo_fill(cr);
    }
    double my = cy + er * 1.9;
    cairo_new_path(cr);
    // The eyes and cheeks may have left white or pink as the source, so the ink must be set again
    // for the mouth.
    setCol(cr, k);
    cairo_set_line_width(cr, er * 0.5);
    switch (mood) {
    case Mood::Grin: {
        cairo_move_to(cr, cx - s * 0.28, my - er * 0.3);
        cairo_curve_to(cr, cx - s * 0.2, my + s * 0.35, cx + s * 0.2, my + s * 0.35, cx + s * 0.28, my - er * 0.3);
        cairo_close_path(cr);
        setCol(cr, k);
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
        // Painted after the dark mouth and sized to stay inside it: at s = 100 the mouth reaches
        // about 25 below my and this ellipse 23.
        ellipse(cr, cx, my + s * 0.17, s * 0.1, s * 0.06);
        cairo_set_source_rgba(cr, 1.0, 0.45, 0.5, 1);
        cairo_fill(cr);
        break;
    }
    case Mood::Surprised:
        ellipse(cr, cx, my + er * 0.6, er * 0.55, er * 0.7);
        cairo_fill(cr);
        break;
    case Mood::Sad:
        // Takes the upper part of a circle centred below the mouth, which turns the corners down.
        // The default case uses a lower part, giving the smile shared by Happy, Wink and Sleepy.
        cairo_arc_negative(cr, cx, my + s * 0.3, s * 0.22, -M_PI * 0.2, -M_PI * 0.8);
        cairo_stroke(cr);
        break;
    default:
        cairo_arc(cr, cx, my - s * 0.05, s * 0.22, M_PI * 0.2, M_PI * 0.8);
        cairo_stroke(cr);
        break;
    }
    cairo_restore(cr);
}

static FT_Library gFt = nullptr;
static cairo_font_face_t* gFace = nullptr;

// The first successful call wins, and later calls return at once even with another path. A font
// that cannot be opened ends the program with status 1.
void initFont(const std::string& path) {
    if (gFace) return;
    FT_Face f;
    if (FT_Init_FreeType(&gFt) || FT_New_Face(gFt, path.c_str(), 0, &f)) {
        std::fprintf(stderr, "assetgen: cannot open font %s\n", path.c_str());
        std::exit(1);
    }
    gFace = cairo_ft_font_face_create_for_ft_face(f, 0);
}

// Hinting is off so that glyph shapes and widths scale smoothly with size instead of snapping to
// pixels. It changes the context's font state, so callers wrap it in save and restore.
static void useFont(cairo_t* cr, double size) {
    cairo_set_font_face(cr, gFace);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
}

// Returns the advance, not the inked width, which is the same measure text() uses for centring.
double textWidth(cairo_t* cr, const std::string& s, double size) {
    cairo_save(cr);
    useFont(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_restore(cr);
    return e.x_advance;
}

// Goes down in steps of 1 and stops once size is 6 or less, so very long text can still be wider
// than maxW. A fractional size can end just below 6, as 6.5 becomes 5.5.
double fitSize(cairo_t* cr, const std::string& s, double size, double maxW) {
    while (size > 6 && textWidth(cr, s, size) > maxW) size -= 1;
    return size;
}

double text(cairo_t* cr, const std::string& s, double cx, double cy, double size, Col fill, Col outline,
            double outlineW) {
    cairo_save(cr);
    useFont(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    double x = cx - e.x_advance / 2;
    // Centre on the cap height so mixed-case words sit in the middle.
    double y = cy + (fe.ascent - fe.descent) / 2 - size * 0.06;
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, s.c_str());
    if (outlineW > 0 && outline.a > 0) {
        setCol(cr, outline);
        // The stroke is centred on the glyph edge and the later fill covers its inner half, so the
        // width is doubled to leave outlineW showing outside. The returned advance does not
        // include it.
        cairo_set_line_width(cr, outlineW * 2);
        cairo_stroke_preserve(cr);
    }
    setCol(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
    return e.x_advance;
}

// Advances the state modulo 2^64, then scrambles a copy so that the strong high bits reach the low
// 32 that are returned. The same seed always gives the same sequence, so changing a constant or
// adding a draw shifts every later value.
uint32_t Rng::next() {
    s_ = s_ * 6364136223846793005ULL + 1442695040888963407ULL;
    uint64_t x = s_;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return static_cast<uint32_t>(x);
}
// Dividing by 2^32 keeps the result below 1, as next() is at most 2^32 - 1.
double Rng::uni() { return next() / 4294967296.0; }
double Rng::range(double a, double b) { return a + (b - a) * uni(); }
// Both ends are included: irange(1, 6) adds a remainder of 0 to 5 to 1. b must not be below a,
// since b = a - 1 would make the divisor zero.
int Rng::irange(int a, int b) { return a + static_cast<int>(next() % static_cast<uint32_t>(b - a + 1)); }

// Built once on the first call, and the returned reference stays valid until the program ends.
const std::vector<Col>& palette() {
    static const std::vector<Col> p = {
        hex(0xff5a7a), hex(0xff8a3d), hex(0xffc93c), hex(0x8bd346), hex(0x2ec4a6), hex(0x38b6ff),
        hex(0x6c7cff), hex(0xa66cff), hex(0xff6cc8), hex(0xff9aa2), hex(0x5ee0e0), hex(0xc3e85a),
    };
    return p;
}

}  // namespace gen
