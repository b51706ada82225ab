// Drawing kit shared by every picture of the pack: colours, a picture wrapper
// over a cairo surface, path shapes and the house style (gradient fill with a
// soft outline, glints, faces, outlined text).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

struct Col {
    double r = 0, g = 0, b = 0, a = 1;
};

Col hex(uint32_t rgb, double a = 1.0);
Col hsv(double hDeg, double s, double v, double a = 1.0);
Col mix(Col a, Col b, double t);
Col lighten(Col c, double t);  // towards white
Col darken(Col c, double t);   // towards black
Col alpha(Col c, double a);
void setCol(cairo_t* cr, Col c);

// One picture: an ARGB cairo surface and its context.
class Pic {
public:
    Pic(int w, int h);
    ~Pic();
    Pic(const Pic&) = delete;
    Pic& operator=(const Pic&) = delete;
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surf_; }
    int w() const { return w_; }
    int h() const { return h_; }
    // Straight (not premultiplied) RGBA bytes, rows top-down.
    std::vector<uint8_t> rgba() const;
    void setRgba(const std::vector<uint8_t>& px);
    // Draws another picture into this one at (x, y) with a scale.
    void draw(const Pic& other, double x, double y, double scale = 1.0, double opacity = 1.0);

private:
    int w_, h_;
    cairo_surface_t* surf_;
    cairo_t* cr_;
};

// ---- paths (they only build the path; fill or stroke afterwards) ----
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void circle(cairo_t* cr, double cx, double cy, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void star(cairo_t* cr, double cx, double cy, double ro, double ri, int points, double rotDeg = -90);
void heart(cairo_t* cr, double cx, double cy, double size);
void polygon(cairo_t* cr, const std::vector<std::pair<double, double>>& pts);
// A closed smooth curve through the points (Catmull-Rom converted to Beziers).
void smoothClosed(cairo_t* cr, const std::vector<std::pair<double, double>>& pts);
void cloud(cairo_t* cr, double cx, double cy, double w, double h);
void flower(cairo_t* cr, double cx, double cy, double r, int petals);

// ---- the house style ----
// Fills the current path with a vertical gradient (lighter at the top) and
// strokes it with a darker outline of width lw (0 = no outline). Clears the path.
void styleFill(cairo_t* cr, Col c, double lw = 4.0, double lightTop = 0.35);
// Plain fill and outline of the current path.
void flatFill(cairo_t* cr, Col c, double lw = 0, Col outline = {});
void outlineOnly(cairo_t* cr, Col c, double lw);
// A soft white highlight (rounded bar) to make a surface look glossy.
void glint(cairo_t* cr, double x, double y, double w, double h, double opacity = 0.55);
// A soft shadow ellipse on the floor.
void floorShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double opacity = 0.25);
// A friendly face: eyes, rosy cheeks, smile. size = distance between the eyes.
enum class Mood { Happy, Grin, Wink, Sleepy, Surprised, Sad };
void face(cairo_t* cr, double cx, double cy, double size, Mood mood = Mood::Happy, bool cheeks = true);

// ---- text (drawn with the shipped rounded font) ----
void initFont(const std::string& ttfPath);
// Centred text with an outline; returns the text width.
double text(cairo_t* cr, const std::string& s, double cx, double cy, double size, Col fill, Col outline = {0, 0, 0, 0},
            double outlineW = 0);
double textWidth(cairo_t* cr, const std::string& s, double size);
// Shrinks the size until the text fits maxW.
double fitSize(cairo_t* cr, const std::string& s, double size, double maxW);

// ---- deterministic random numbers ----
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
    uint32_t next();
    double uni();                      // [0, 1)
    double range(double a, double b);  // [a, b)
    int irange(int a, int b);          // [a, b]
private:
    uint64_t s_;
};

// The palette every catalogue draws from: bright, friendly hues.
const std::vector<Col>& palette();
Col ink();  // the dark outline colour used for symbols and faces
// WCAG contrast ratio of two opaque colours (1 to 21).
double contrast(Col a, Col b);
// White or a deep ink, whichever reads better on `background` (at least
// 4.5:1 on every button colour of the palette).
Col readableOn(Col background);

}  // namespace gen
