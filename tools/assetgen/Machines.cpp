// The slush machines of the juice scene: one body for all, and per flavour the
// churning slush frames behind its window, the falling stream and the label.
// The flavour colours come from the game's own recolouring of the slush
// picture, so window, stream and cup show the same colour.
#include "Catalogue.h"
#include "Geometry.h"
#include "Hsb.h"
#include "Preview.h"

#include <algorithm>
#include <cmath>

namespace gen {
namespace {

// An entry's position is the flavour's number, which makeMachines writes into the window and
// stream file names, so reordering the table renames pictures. Hues run from -22 to 318, which
// suits the single wrap by 360 that hueAndSaturation makes.
const Flavour kFlavours[kFlavourCount] = {
    {"Cherry", "cherry.png", 0, 100, -30},
    {"Strawberry", "strawberry.png", -6, 60, 22},
    {"Orange", "orange.png", 28, 100, 0},
    {"Lemon", "lemon.png", 56, 100, 10},
    {"Lime", "lime.png", 95, 80, -15},
    {"Apple", "apple.png", 118, 35, 10},
    {"Blue Razz", "bluerazz.png", 200, 100, -5},
    {"Blueberry", "blueberry.png", 230, 60, -30},
    {"Grape", "grape.png", 278, 70, -30},
    {"Cola", "cola.png", 8, 60, -62},
    {"Watermelon", "watermelon.png", -22, 100, 0},
    {"Mango", "mango.png", 40, 100, 0},
    {"Mint", "mint.png", 155, 20, 30},
    {"Bubblegum", "bubblegum.png", 318, 60, 20},
    {"Coconut", "coconut.png", 40, -80, 50},
    {"Chocolate", "chocolate.png", 28, 20, -50},
    {"Kiwi", "kiwi.png", 80, 60, -35},
    {"Peach", "peach.png", 20, 30, 35},
    {"Cotton Candy", "cottoncandy.png", 265, 20, 40},
};

// The base colour of the slush picture: a soft rose with G == B, so a hue
// shift of h degrees lands exactly on hue h. Its lightness sets how vivid a
// flavour can get (full saturation keeps the lightness), white crystals stay
// white in every flavour.
const Col kSlushBase = {226 / 255.0, 120 / 255.0, 120 / 255.0, 1};

// Runs the flavour's recolouring over a picture.
void tint(Pic& p, int f) {
    // applyHsb works on a byte buffer, so the pixels are taken out, recoloured and put back. The
    // whole picture is affected; anything that must keep its own colour belongs in another
    // picture.
    std::vector<uint8_t> px = p.rgba();
    applyHsb(px, kFlavours[f].h, kFlavours[f].s, kFlavours[f].b);
    p.setRgba(px);
}

constexpr int kMW = 284, kMH = 480;
// Body and churn frames share these coordinates, so the slush lines up with the hole that drawBody
// leaves. The window is centred over the fan: 30 + 224 / 2 = 142.
constexpr double kWinX = 30, kWinY = 128, kWinW = 224, kWinH = 106, kWinR = 22;
constexpr double kFanX = 142, kFanY = 280;  // machine (142, 200) from the bottom
constexpr double kSpoutY = 364;             // the stream hangs from here

// Draws the parts so that later ones overlap earlier ones and no gaps show: the base starts at row
// 240, while the tank reaches down to 246.
void drawBody(Pic& p) {
    cairo_t* cr = p.cr();
    Col cream = hex(0xfdf6ff), trim = hex(0x7fd6f0), pink = hex(0xff8fb1);
    floorShadow(cr, 142, 372, 120, 10, 0.0);
    // Little light on top.
    circle(cr, 142, 26, 16);
    styleFill(cr, hex(0xffd54f), 4);
    glint(cr, 134, 15, 8, 7, 0.8);
    roundRect(cr, 126, 36, 32, 12, 5);
    styleFill(cr, trim, 4);
    // Head with the label.
    roundRect(cr, 10, 44, 264, 84, 30);
    styleFill(cr, pink, 5);
    glint(cr, 30, 52, 150, 10, 0.55);
    // Tank frame with the window hole.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    // Both rectangles go into one path, and the even-odd rule leaves the inner one unpainted.
    roundRect(cr, 18, 118, 248, 128, 26);
    roundRect(cr, kWinX, kWinY, kWinW, kWinH, kWinR);
    styleFill(cr, cream, 5);
    // The fill rule stays set on the context, so it goes back to winding before the later shapes
    // are drawn. The window edge then gets a path of its own for the rim.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    roundRect(cr, kWinX, kWinY, kWinW, kWinH, kWinR);
    outlineOnly(cr, darken(trim, 0.35), 4);
    // Glass glints over the window (mostly clear so the slush shows).
    glint(cr, kWinX + 14, kWinY + 10, 14, 70, 0.45);
    glint(cr, kWinX + 36, kWinY + 10, 6, 40, 0.35);
    // Base with a round recess for the fan.
    roundRect(cr, 14, 240, 256, 110, 28);
    styleFill(cr, trim, 5);
    glint(cr, 30, 248, 70, 9, 0.55);
    // Radius 47 leaves 2 all round the fan and grille, whose pictures are 90 wide.
    circle(cr, kFanX, kFanY, 47);
    styleFill(cr, darken(trim, 0.35), 0, 0.0);
    // Side knobs.
    for (int d : {-1, 1}) {
        circle(cr, 142 + d * 96, 300, 11);
        styleFill(cr, pink, 3.5);
    }
    // Spout.
    polygon(cr, {{118, 346}, {166, 346}, {158, kSpoutY}, {126, kSpoutY}});
    styleFill(cr, hex(0xb0bec5), 4);
    // The collar covers the seam between spout and base.
    roundRect(cr, 110, 338, 64, 14, 6);
    styleFill(cr, hex(0xcfd8dc), 4);
}

// The slush shape in the window for churn phase n (0-3).
void drawChurn(Pic& slush, Pic& extras, int n) {
    // Two pictures are filled because only slush gets tinted. White would not survive a negative
    // brightness: Cherry's -30 percent becomes -76, which takes 255 down to 179. So the crystals
    // and the spiral go into extras, which makeMachines lays over the tinted slush.
    cairo_t* cr = slush.cr();
    // Each frame is a quarter turn further on. The sines use whole multiples of the phase, so
    // after four frames every wave is back at its start and the loop has no jump.
    double ph = n * M_PI / 2;
    double top = kWinY + 22;
    cairo_new_path(cr);
    // The shape runs 6 past the window on both sides and 8 below it, to where the body's frame
    // lies, so its straight edges stay outside the opening. The surface stays between rows 140 and
    // 160: 150 plus or minus 7 + 3.
    cairo_move_to(cr, kWinX - 6, kWinY + kWinH + 8);
    for (double x = kWinX - 6; x <= kWinX + kWinW + 6; x += 4)
        cairo_line_to(cr, x, top + 7 * std::sin(x / 26.0 + ph) + 3 * std::sin(x / 9.0 - ph * 2));
    cairo_line_to(cr, kWinX + kWinW + 6, kWinY + kWinH + 8);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top - 8, 0, kWinY + kWinH);
    // The flavour's shift is added to the hue found in each pixel. A shade with G == B and a
    // larger R starts at hue 0, so every shade used here has to keep them equal.
    Col hi = lighten(kSlushBase, 0.35), lo = darken(kSlushBase, 0.12);
    lo.g = lo.b;  // keep the hue exact
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Swirl bands drifting with the phase.
    for (int k = 0; k < 3; ++k) {
        // Each band lies 24 rows below the last, is a little darker and runs 1 radian out of step,
        // so the three do not move as one.
        cairo_new_path(cr);
        double y0 = top + 24 + k * 24;
        for (double x = kWinX; x <= kWinX + kWinW; x += 4) cairo_line_to(cr, x, y0 + 6 * std::sin(x / 20.0 + ph + k));
        cairo_set_line_width(cr, 7);
        Col c = darken(kSlushBase, 0.08 + 0.04 * k);
        c.g = c.b;
        setCol(cr, alpha(c, 0.6));
        cairo_stroke(cr);
    }
    // Ice crystals (white stays white whatever the flavour).
    cairo_t* ex = extras.cr();
    // The seed depends only on n, so each frame has its own scatter, and it is the same for every
    // flavour. The fmod brings shifted crystals back in at the left, which keeps x between 40 and
    // 244.
    Rng rng(77 + n);
    for (int k = 0; k < 26; ++k) {
        double x = kWinX + 10 + std::fmod(rng.range(0, kWinW - 20) + n * 14, kWinW - 20);
        double y = top + 14 + rng.range(0, kWinH - 40);
        circle(ex, x, y, rng.range(1.5, 3.5));
        cairo_set_source_rgba(ex, 1, 1, 1, 0.9);
        cairo_fill(ex);
    }
    // The stirring spiral that turns inside every machine.
    cairo_new_path(ex);
    for (double x = kWinX + 20; x <= kWinX + kWinW - 20; x += 2) {
        // Subtracting the phase moves the wave to the right, a quarter of its length per frame.
        double y = kWinY + 76 + 16 * std::sin(x / 14.0 - ph * 1.0);
        cairo_line_to(ex, x, y);
    }
    cairo_set_line_width(ex, 9);
    cairo_set_source_rgba(ex, 0.55, 0.6, 0.7, 0.7);
    // The path is kept and stroked again at width 5, so 2 of the grey-blue remains on each side as
    // an edge.
    cairo_stroke_preserve(ex);
    cairo_set_line_width(ex, 5);
    cairo_set_source_rgba(ex, 1, 1, 1, 0.95);
    cairo_stroke(ex);
    // The shaft covers rows 200 to 208, centred on row 204, about which the spiral swings.
    roundRect(ex, kWinX + 12, kWinY + 72, kWinW - 24, 8, 4);
    cairo_set_source_rgba(ex, 1, 1, 1, 0.8);
    cairo_fill(ex);
}

void drawStream(Pic& p, int n) {
    cairo_t* cr = p.cr();
    // Five frames of 72 degrees make a full turn, so frame 4 runs on into frame 0.
    double ph = n * 2 * M_PI / 5;
    cairo_new_path(cr);
    std::vector<std::pair<double, double>> l, r;
    for (int y = 0; y <= 96; y += 4) {
        // w is half the stream's width: 11 at the top and about 8 at row 96, with a ripple of up
        // to 1.8 on top.
        double w = 11 - y * 0.03 + 1.8 * std::sin(y / 9.0 + ph);
        double cx = 20 + 1.5 * std::sin(y / 15.0 - ph);
        l.push_back({cx - w, y});
        r.push_back({cx + w, y});
    }
    // The outline goes down the left edge and back up the right one. Taking both edges downwards
    // would make it cross itself.
    cairo_move_to(cr, l[0].first, l[0].second);
    for (auto& q : l) cairo_line_to(cr, q.first, q.second);
    for (auto it = r.rbegin(); it != r.rend(); ++it) cairo_line_to(cr, it->first, it->second);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(8, 0, 32, 0);
    Col a = darken(kSlushBase, 0.1), b = lighten(kSlushBase, 0.3);
    a.g = a.b;
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 0.4, b.r, b.g, b.b);
    cairo_pattern_add_color_stop_rgb(g, 1, a.r, a.g, a.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // A drop breaking off at the bottom, at a different height each frame.
    double dy = 98 + (n % 5) * 2;
    // The cap gives the rows 98, 100, 102, 103 and 103. With radius 6 the drop then ends at row
    // 109 at the lowest, inside the picture's height of 110.
    circle(cr, 20, std::min(dy, 103.0), 6);
    setCol(cr, kSlushBase);
    cairo_fill(cr);
    // Shine and crystals.
    cairo_new_path(cr);
    cairo_move_to(cr, 16, 4);
    for (int y = 4; y < 88; y += 4) cairo_line_to(cr, 16 + 1.5 * std::sin(y / 8.0 + ph), y);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_stroke(cr);
}

void drawFan(Pic& p) {
    cairo_t* cr = p.cr();
    static const uint32_t cols[6] = {0xff5a7a, 0xffc93c, 0x8bd346, 0x38b6ff, 0xa66cff, 0xff8a3d};
    for (int k = 0; k < 6; ++k) {
        double a = k * M_PI / 3;
        // Each blade is turned about the centre (45, 45); without the save and restore the
        // rotations would add up. The blade reaches 41 outwards, so it fits the 90-wide picture at
        // any angle.
        cairo_save(cr);
        cairo_translate(cr, 45, 45);
        cairo_rotate(cr, a);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, 14, -10, 36, -16, 41, -2);
        cairo_curve_to(cr, 38, 8, 20, 10, 0, 0);
        cairo_close_path(cr);
        styleFill(cr, hex(cols[k]), 2.5);
        cairo_restore(cr);
    }
}

void drawGrille(Pic& p) {
    cairo_t* cr = p.cr();
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    // Under the even-odd rule only the ring between radius 36 and radius 44 is filled.
    circle(cr, 45, 45, 44);
    circle(cr, 45, 45, 36);
    styleFill(cr, hex(0xe8f4fa), 3);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (int k = 0; k < 4; ++k) {
        double a = k * M_PI / 2 + M_PI / 4;
        cairo_new_path(cr);
        // The spokes run from 22 to 37. Their inner ends lie under the switch's knob of radius 26,
        // and their outer ends reach just past the ring's inner edge at 36.
        cairo_move_to(cr, 45 + 22 * std::cos(a), 45 + 22 * std::sin(a));
        cairo_line_to(cr, 45 + 37 * std::cos(a), 45 + 37 * std::sin(a));
        outlineOnly(cr, hex(0xb7c9d3), 5);
    }
    glint(cr, 22, 10, 26, 6, 0.7);
}

// The switch is drawn 10 points right of its picture centre, because the game
// places it 10 points left of the fan: so knob and fan share one centre.
void drawSwitch(Pic& p, bool on) {
    cairo_t* cr = p.cr();
    double cx = p.w() / 2.0 + 10, cy = p.h() / 2.0;
    circle(cr, cx, cy, 26);
    styleFill(cr, hex(0xffffff), 4);
    circle(cr, cx, cy, 19);
    styleFill(cr, on ? hex(0x5fd35f) : hex(0xff5a6a), 3.5);
    cairo_new_path(cr);
    // With y pointing down, this arc starts at the upper right, passes the bottom and ends at the
    // upper left. The gap left at the top holds the short line that completes the power sign.
    cairo_arc(cr, cx, cy, 9, -M_PI * 0.3, M_PI * 1.3);
    outlineOnly(cr, hex(0xffffff), 3.5);
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy - 12);
    cairo_line_to(cr, cx, cy - 2);
    outlineOnly(cr, hex(0xffffff), 3.5);
    if (on) {
        circle(cr, cx, cy, 28);
        outlineOnly(cr, alpha(hex(0xb9ffb0), 0.8), 3);
    }
    glint(cr, cx - 12, cy - 16, 10, 6, 0.6);
}

void drawLabel(Pic& p, int f) {
    cairo_t* cr = p.cr();
    // This colour comes from the same applyHsb settings as the window and stream, so the label
    // changes with them when the table is edited.
    Col c = flavourColour(f);
    roundRect(cr, 4, 5, 162, 50, 25);
    styleFill(cr, c, 4);
    roundRect(cr, 10, 10, 150, 40, 20);
    outlineOnly(cr, alpha(hex(0xffffff), 0.7), 2.5);
    glint(cr, 20, 12, 80, 7, 0.5);
    const char* name = kFlavours[f].name;
    // The limit of 138 is less than the 150 of the inner outline, so a name has space at both
    // ends. The dark edge around the white letters keeps them readable on pale flavours.
    double size = fitSize(cr, name, 26, 138);
    text(cr, name, 85, 30, size, hex(0xffffff), darken(c, 0.55), 2.5);
}

void drawSpeech(Pic& p, const std::string& line1, const std::string& line2, bool tailLeft, Col c) {
    cairo_t* cr = p.cr();
    double w = p.w(), h = p.h();
    cairo_new_path(cr);
    roundRect(cr, 8, 8, w - 16, h - 40, 36);
    double tx = tailLeft ? 60 : w - 60;
    // Bubble and tail are first filled as one shape. The bubble's outline then crosses the mouth
    // of the tail, so the tail is filled once more over that line and only its two slanting sides
    // are stroked, which leaves the bubble open into the tail.
    polygon(cr, {{tx - 18, h - 40}, {tx + 18, h - 40}, {tx + (tailLeft ? -20 : 20), h - 6}});
    styleFill(cr, c, 0);
    roundRect(cr, 8, 8, w - 16, h - 40, 36);
    outlineOnly(cr, darken(c, 0.5), 4);
    polygon(cr, {{tx - 18, h - 38}, {tx + 18, h - 38}, {tx + (tailLeft ? -20 : 20), h - 6}});
    styleFill(cr, c, 0);
    cairo_new_path(cr);
    cairo_move_to(cr, tx - 18, h - 40);
    cairo_line_to(cr, tx + (tailLeft ? -20 : 20), h - 6);
    cairo_line_to(cr, tx + 18, h - 40);
    outlineOnly(cr, darken(c, 0.5), 4);
    // The new variable is already in scope in its own initialiser, so gen:: is needed to reach the
    // function of the same name.
    Col ink = gen::ink();
    if (line2.empty()) {
        // In a picture 160 high the bubble spans rows 8 to 128 with its middle at 68. A single
        // line is placed there; two lines go to 50 and 86, 18 to either side.
        text(cr, line1, w / 2, (h - 32) / 2 + 4, fitSize(cr, line1, 34, w - 50), ink);
    } else {
        text(cr, line1, w / 2, (h - 32) / 2 - 14, fitSize(cr, line1, 30, w - 50), ink);
        text(cr, line2, w / 2, (h - 32) / 2 + 22, fitSize(cr, line2, 30, w - 50), ink);
    }
}

void drawTip(Pic& p) {
    cairo_t* cr = p.cr();
    // A hand pointing left at the machine, and a "Tap!" badge.
    roundRect(cr, 70, 22, 144, 76, 38);
    styleFill(cr, hex(0xffd54f), 4);
    text(cr, "Tap!", 142, 60, 40, hex(0xffffff), hex(0xd9822b), 3);
    cairo_save(cr);
    // The hand is drawn around an origin inside the palm, so this one translate moves palm, finger
    // and cuff together. The finger reaches 34 to the left, which is x = 6 in the picture.
    cairo_translate(cr, 40, 60);
    roundRect(cr, -10, -16, 44, 34, 14);
    styleFill(cr, hex(0xffe0c2), 3.5);
    roundRect(cr, -34, -14, 34, 12, 6);
    styleFill(cr, hex(0xffe0c2), 3.5);
    roundRect(cr, 30, -10, 12, 24, 4);
    styleFill(cr, hex(0x38b6ff), 3);
    cairo_restore(cr);
}

void drawSmoke(Pic& p, int n) {
    cairo_t* cr = p.cr();
    // The cloud grows with n, which runs from 1 to 5: from 4 to 8 puffs, from radii of 22 to 32 up
    // to 38 to 48, and from a spread of about 34 to about 60 on either side of x = 100. The seed
    // gives each frame its own puffs.
    Rng rng(500 + n);
    int puffs = 3 + n;
    for (int k = 0; k < puffs; ++k) {
        double x = 100 + rng.range(-55, 55) * (0.5 + n * 0.12);
        double y = 120 - k * (80.0 / puffs) - n * 4;
        double r = 18 + n * 4 + rng.range(0, 10);
        // The inner circle is shifted up and left, which lights each puff from that side. The last
        // stop has alpha 0, so the puff fades out at its rim without a hard edge.
        cairo_pattern_t* g = cairo_pattern_create_radial(x - r * 0.3, y - r * 0.3, r * 0.1, x, y, r);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.95);
        cairo_pattern_add_color_stop_rgba(g, 0.75, 0.92, 0.94, 1, 0.85);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.85, 0.88, 0.98, 0);
        circle(cr, x, y, r);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
}

}  // namespace

// Refers straight into the constant table, so the reference stays valid for the whole run. i must
// be at least 0 and below kFlavourCount, as nothing checks it.
const Flavour& flavour(int i) { return kFlavours[i]; }

Col flavourColour(int f) {
    // These bytes are kSlushBase and have to change together with it. For Lime (95, 80, -15) the
    // hue step gives (163, 226, 120), saturation makes that (158, 255, 91), and brightness ends at
    // (135, 217, 78).
    std::vector<uint8_t> px = {226, 120, 120, 255};
    applyHsb(px, kFlavours[f].h, kFlavours[f].s, kFlavours[f].b);
    return {px[0] / 255.0, px[1] / 255.0, px[2] / 255.0, 1};
}

void drawSlush(Pic& p) {
    // Paints the slush in the base colour, without a flavour; makeMachines tints copies of it.
    cairo_t* cr = p.cr();
    double w = p.w(), h = p.h();
    // Wavy top edge; below it the slush fills the picture.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h);
    for (double x = 0; x <= w; x += 3) cairo_line_to(cr, x, 14 + 6 * std::sin(x / 23.0) + 3 * std::sin(x / 7.0 + 1));
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    Col hi = lighten(kSlushBase, 0.3), lo = kSlushBase;
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 0.25, lo.r, lo.g, lo.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r * 0.92, lo.g * 0.92, lo.b * 0.92);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Icy texture: lighter and darker flecks of the same hue, white crystals.
    Rng rng(4242);
    // Flecks and crystals take their numbers from one generator in turn, so adding or removing a
    // call moves everything drawn after it. Fleck centres start at row 24, just under the lowest
    // possible dip of the surface, 14 + 6 + 3 = 23.
    for (int k = 0; k < 700; ++k) {
        double x = rng.range(0, w), y = rng.range(24, h), r = rng.range(2, 7);
        double t = rng.range(-0.12, 0.3);
        Col c = t > 0 ? lighten(kSlushBase, t) : darken(kSlushBase, -t);
        c.g = c.b;
        ellipse(cr, x, y, r, r * rng.range(0.5, 1.0));
        setCol(cr, alpha(c, 0.7));
        cairo_fill(cr);
    }
    for (int k = 0; k < 260; ++k) {
        double x = rng.range(0, w), y = rng.range(22, h), r = rng.range(1, 3);
        polygon(cr, {{x, y - r * 1.6}, {x + r, y}, {x, y + r * 1.6}, {x - r, y}});
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_fill(cr);
    }
    // Creamy highlight along the top.
    cairo_new_path(cr);
    // This is the wave of the top edge moved down 8 rows, so the two formulas must be changed
    // together.
    for (double x = 0; x <= w; x += 3) cairo_line_to(cr, x, 22 + 6 * std::sin(x / 23.0) + 3 * std::sin(x / 7.0 + 1));
    cairo_set_line_width(cr, 5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
    cairo_stroke(cr);
}

void drawMask(Pic& p) {
    using namespace geo;
    // The shape follows the cup and lid constants, with 0.8 converting widths and maskY converting
    // rows. Dome rows are given in lid coordinates, so kLidRowOfCupRow is subtracted first to turn
    // them into cup rows.
    cairo_t* cr = p.cr();
    const double m = 3;  // keep clear of the walls
    double topY = maskY(kInnerTopY), botY = maskY(kInnerBotY);
    double topHalf = 0.8 * kInnerTopHalf - m, botHalf = 0.8 * kInnerBotHalf - m;
    double domeBase = maskY(kDomeBaseY - kLidRowOfCupRow);
    double domeTop = maskY(kMaskDomeTopLid - kLidRowOfCupRow);
    double domeHalf = 0.8 * (kDomeHalf - 10);
    cairo_new_path(cr);
    cairo_move_to(cr, 150 - domeHalf, domeBase);
    cairo_curve_to(cr, 150 - domeHalf, domeTop + (domeBase - domeTop) * 0.1, 150 - domeHalf * 0.5, domeTop, 150,
                   domeTop);
    cairo_curve_to(cr, 150 + domeHalf * 0.5, domeTop, 150 + domeHalf, domeTop + (domeBase - domeTop) * 0.1,
                   150 + domeHalf, domeBase);
    cairo_line_to(cr, 150 + topHalf, topY);
    cairo_line_to(cr, 150 + botHalf, botY - 12);
    // The control points lie at botY + 2, but the curve itself gets no lower than botY - 1.5, so
    // the rounded bottom stays above the cup's floor.
    cairo_curve_to(cr, 150 + botHalf, botY + 2, 150 - botHalf, botY + 2, 150 - botHalf, botY - 12);
    cairo_line_to(cr, 150 - topHalf, topY);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

// Draws the shared parts once, then the windows, streams and label of each flavour, and last the
// tip, speech bubbles and smoke.
void makeMachines(Pack& pack) {
    Pic body(kMW, kMH);
    drawBody(body);
    pack.png("pickjuice/jiqi.png", body, "machine_parts");
    Pic fan(90, 90), grille(90, 90), off(72, 60), on(72, 60);
    drawFan(fan);
    drawGrille(grille);
    drawSwitch(off, false);
    drawSwitch(on, true);
    pack.png("pickjuice/shanye.png", fan, "machine_parts");
    pack.png("pickjuice/shanye_1.png", grille, "machine_parts");
    pack.png("pickjuice/switch_1.png", off, "machine_parts");
    pack.png("pickjuice/switch_2.png", on, "machine_parts");

    Pic slush(geo::kMaskW, geo::kMaskH), mask(geo::kMaskW, geo::kMaskH);
    drawSlush(slush);
    drawMask(mask);
    // This picture is stored untinted, in the base colour.
    pack.png("pickjuice/yeti.png", slush, "machine_parts");
    pack.png("pickjuice/mask.png", mask, "machine_parts");

    for (int f = 0; f < kFlavourCount; ++f) {
        for (int n = 0; n < 4; ++n) {
            // The churn is drawn again for each flavour because tint changes a picture in place.
            // extras is laid on after the tint and so keeps its own colours.
            Pic s(kMW, kMH), extras(kMW, kMH), frame(kMW, kMH);
            drawChurn(s, extras, n);
            tint(s, f);
            frame.draw(s, 0, 0);
            frame.draw(extras, 0, 0);
            pack.png("pickjuice/kouwei/kouwei_" + std::to_string(f) + "_" + std::to_string(n) + ".png", frame,
                     n == 0 ? "machine_windows" : "");
        }
        for (int n = 0; n < 5; ++n) {
            Pic s(40, 110);
            drawStream(s, n);
            tint(s, f);
            pack.png("pickjuice/liu/liu_" + std::to_string(f) + "_" + std::to_string(n) + ".png", s, "streams");
        }
        Pic label(170, 60);
        drawLabel(label, f);
        pack.png(std::string("pickjuice/flavor/") + kFlavours[f].icon, label, "flavour_labels");
        Pic tinted(geo::kMaskW, geo::kMaskH);
        // The tint goes onto a copy, since slush has to keep the base colour for the next flavour.
        // The result serves only the preview, which may be absent, hence the check.
        tinted.draw(slush, 0, 0);
        tint(tinted, f);
        if (pack.preview()) pack.preview()->add("flavour_slush", kFlavours[f].name, tinted, 150);
    }

    Pic tip(220, 120);
    drawTip(tip);
    pack.png("pickjuice/tishi.png", tip, "juice_misc");
    Pic ask(300, 160), answer(300, 160);
    drawSpeech(ask, "Is my slushy", "ready yet?", true, hex(0xffffff));
    drawSpeech(answer, "Yes! Icy and", "yummy!", false, hex(0xfff3b0));
    pack.png("pickjuice/asking.png", ask, "juice_misc");
    pack.png("pickjuice/answer.png", answer, "juice_misc");
    // Smoke frames count from 1, unlike window and stream frames, which count from 0.
    for (int n = 1; n <= 5; ++n) {
        Pic smoke(200, 160);
        drawSmoke(smoke, n);
        pack.png("pickjuice/yan_" + std::to_string(n) + ".png", smoke, "juice_misc");
    }
}

}  // namespace gen
