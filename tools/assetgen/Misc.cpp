// Single pictures: the dialog frame, logos, the home cup, desks, the lock
// badge, the coin, the selection frame of decorations and the bite shape.
#include "Buttons.h"
#include "Catalogue.h"
#include "Geometry.h"
#include "Hsb.h"

#include <cmath>

namespace gen {

// Stacks one drink on out, with the cup centred at (cx, cy) and everything scaled by k. The
// offsets used inside are unscaled cup units with y pointing up. For home/cup.png, k is 0.7 and cy
// is 300, so the lid centre lands at row 300 - 230 * 0.7 = 139. f1 colours the lower half of the
// slush and f2 the upper half; a negative straw leaves the straw out.
void composeDrink(Pic& out, double cx, double cy, double k, int cup, int lid, int f1, int f2, int straw) {
    Pic cb(geo::kCupW, geo::kCupH), cf(geo::kCupW, geo::kCupH), lb(geo::kLidW, geo::kLidH), lf(geo::kLidW, geo::kLidH);
    drawCup(cup, cb, cf);
    drawLid(lid, lb, lf);
    Pic yeti(geo::kMaskW, geo::kMaskH), mask(geo::kMaskW, geo::kMaskH), layer(geo::kMaskW, geo::kMaskH);
    drawSlush(yeti);
    drawMask(mask);
    // f2 goes down first over the whole layer, then f1 from half the mask height, so f1 covers the
    // lower part. In the other order f2 would be painted over f1.
    for (int pass = 0; pass < 2; ++pass) {
        int f = pass == 0 ? f2 : f1;
        Pic t(geo::kMaskW, geo::kMaskH);
        t.draw(yeti, 0, 0);
        // The tint works on a pixel buffer taken from t and put back afterwards, so yeti stays
        // untinted for the second pass.
        std::vector<uint8_t> px = t.rgba();
        applyHsb(px, flavour(f).h, flavour(f).s, flavour(f).b);
        t.setRgba(px);
        layer.draw(t, 0, pass == 0 ? 0 : geo::kMaskH * 0.5);
    }
    Pic slush(geo::kMaskW, geo::kMaskH);
    cairo_set_source_surface(slush.cr(), layer.surface(), 0, 0);
    cairo_mask_surface(slush.cr(), mask.surface(), 0, 0);
    auto at = [&](const Pic& p, double ux, double uy, double s) {
        // Turns a centre offset into the top left corner that draw takes: half the scaled size
        // comes off both axes, and uy is subtracted because rows grow downwards.
        out.draw(p, cx + ux * k - p.w() * s * k / 2, cy - uy * k - p.h() * s * k / 2, s * k);
    };
    // Strict back to front order: rear halves, slush, straw, then the front halves, so the
    // contents look enclosed. Slush scale 1.25 and offset 62.5 match juiceScene, where the cup is
    // drawn at 0.8 with the mask at 1 and 62.5 * 0.8 = 50 units higher.
    at(lb, 0, 230, 1);
    at(cb, 0, 0, 1);
    at(slush, 0, 62.5, 1.25);
    if (straw >= 0) {
        Pic st(120, 660);
        drawStraw(straw, st);
        at(st, -22, 139, 1);
    }
    at(cf, 0, 0, 1);
    at(lf, 0, 230, 1);
}

namespace {

void logo(Pic& p) {
    cairo_t* cr = p.cr();
    const std::string word = "Frostcup";
    // The colours, the widths and the loops all count on a word of exactly 8 letters, so a
    // different word means changing them together.
    static const uint32_t cols[8] = {0x38b6ff, 0xff5a9a, 0xffb020, 0x5fcf4f, 0xa66cff, 0xff6b4a, 0x2ec4a6, 0xff5a7a};
    double size = 112, x = 30;
    double widths[8], total = 0;
    // Letters are measured one at a time because each gets its own place and tilt. The factor 0.96
    // pulls them closer, and total then centres the word.
    for (int i = 0; i < 8; ++i) total += widths[i] = textWidth(cr, word.substr(i, 1), size) * 0.96;
    x = (p.w() - total) / 2;
    // Cloud behind the word.
    cloud(cr, p.w() / 2.0, 120, 540, 170);
    styleFill(cr, hex(0xffffff), 5, 0);
    // The dark, thick-edged copies of all letters are drawn first, 4 lower, and the coloured ones
    // in a second pass. In a single pass the dark edge of one letter would cover its left
    // neighbour.
    for (int pass = 0; pass < 2; ++pass) {
        double cx = x;
        for (int i = 0; i < 8; ++i) {
            // Letters alternate 6 above and 6 below row 112 and tilt by -0.06, 0 or 0.06 radians
            // in turn: letter 0 sits at row 106 tilted by -0.06, letter 1 at row 118 upright.
            double lx = cx + widths[i] / 2, ly = 112 + ((i % 2) ? 6 : -6);
            cairo_save(cr);
            cairo_translate(cr, lx, ly);
            cairo_rotate(cr, ((i % 3) - 1) * 0.06);
            if (pass == 0) text(cr, word.substr(i, 1), 0, 4, size, ink(), ink(), 10);
            else text(cr, word.substr(i, 1), 0, 0, size, hex(cols[i]), hex(0xffffff), 5);
            cairo_restore(cr);
            cx += widths[i];
        }
    }
    // Ribbon underneath.
    roundRect(cr, 150, 186, 260, 54, 27);
    styleFill(cr, hex(0xff5a9a), 4);
    text(cr, "Slushy Maker", 280, 212, 30, hex(0xffffff), darken(hex(0xff5a9a), 0.5), 2.5);
    for (int k = 0; k < 3; ++k) {
        star(cr, 40 + k * 240, 40 + (k % 2) * 150, 18, 8, 5);
        styleFill(cr, hex(0xffd23f), 3);
    }
}

void favLogo(Pic& p) {
    cairo_t* cr = p.cr();
    roundRect(cr, 6, 10, 408, 100, 50);
    styleFill(cr, hex(0xff5a9a), 5);
    glint(cr, 40, 18, 200, 10, 0.5);
    symHeart(cr, 52, 60, 46, hex(0xffffff));
    symHeart(cr, 368, 60, 46, hex(0xffd23f));
    text(cr, "My Favourites", 210, 58, fitSize(cr, "My Favourites", 44, 236), hex(0xffffff),
         darken(hex(0xff5a9a), 0.55), 3);
}

void dialogFrame(Pic& p) {
    cairo_t* cr = p.cr();
    floorShadow(cr, 260, 390, 230, 12, 0.35);
    roundRect(cr, 8, 20, 504, 366, 50);
    styleFill(cr, hex(0xffffff), 5, 0);
    // The coloured panel is inset by 14 on each side of the white plate (8 + 14 = 22, 504 - 28 =
    // 476), which leaves an even white rim.
    roundRect(cr, 22, 34, 476, 338, 40);
    styleFill(cr, hex(0x6a5ae0), 0, 0.3);
    roundRect(cr, 22, 34, 476, 338, 40);
    outlineOnly(cr, hex(0x4a3bb0), 3);
    glint(cr, 50, 42, 240, 12, 0.35);
    // Little snowflakes and a cap of clouds on top.
    cloud(cr, 260, 26, 180, 44);
    styleFill(cr, hex(0xffffff), 4, 0);
    for (int k = 0; k < 4; ++k) {
        double x = 60 + k * 133, y = k % 2 ? 350 : 340;
        circle(cr, x, y, 5);
        setCol(cr, alpha(hex(0xffffff), 0.6));
        cairo_fill(cr);
    }
}

void zoomBox(Pic& p) {
    cairo_t* cr = p.cr();
    // The box keeps a margin of 8 all round (8 + 351 + 8 = 367), so the 7 wide stroke, which
    // reaches 3.5 past the path, is not cut off.
    roundRect(cr, 8, 8, 351, 290, 24);
    setCol(cr, alpha(hex(0xffffff), 0.12));
    cairo_fill(cr);
    const double dash[2] = {18, 12};
    roundRect(cr, 8, 8, 351, 290, 24);
    cairo_set_line_width(cr, 7);
    setCol(cr, alpha(hex(0x3a2346), 0.5));
    // The path is kept so that the white dashes run exactly along the dark line, which shows
    // through the gaps between them.
    cairo_stroke_preserve(cr);
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 4);
    setCol(cr, hex(0xffffff));
    cairo_stroke(cr);
    // Switches dashing off again, since the dash pattern would stay with this context for later
    // strokes.
    cairo_set_dash(cr, nullptr, 0, 0);
}

void biteMask(Pic& p) {
    cairo_t* cr = p.cr();
    // A round bite with tooth marks around its edge, opaque where it erases.
    std::vector<std::pair<double, double>> pts;
    for (int k = 0; k < 36; ++k) {
        double a = k * 2 * M_PI / 36;
        // Every third point is pulled in to radius 24 while the others sit at 28.5, which gives 12
        // notches around the edge. The widest point is at 32 + 28.5 = 60.5, still inside the 64
        // pixel picture.
        double r = 27 + ((k % 3) == 0 ? -3 : 1.5);
        pts.push_back({32 + r * std::cos(a), 32 + r * std::sin(a)});
    }
    smoothClosed(cr, pts);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

void lockBadge(Pic& p) {
    cairo_t* cr = p.cr();
    cairo_new_path(cr);
    // With rows growing downwards, the arc from pi to 0 passes over the top, from (11, 22) to (37,
    // 22). Both legs run down to row 30, behind the body that starts at row 24, so the body must
    // be drawn after the shackle.
    cairo_arc(cr, 24, 22, 13, M_PI, 0);
    cairo_line_to(cr, 37, 30);
    cairo_move_to(cr, 11, 30);
    cairo_line_to(cr, 11, 22);
    symbolStroke(cr, 6, hex(0xdfe7ef));
    roundRect(cr, 4, 24, 40, 30, 9);
    styleFill(cr, hex(0xffc928), 3.5);
    circle(cr, 24, 36, 5);
    setCol(cr, ink());
    cairo_fill(cr);
    roundRect(cr, 22, 38, 4, 9, 2);
    cairo_fill(cr);
    glint(cr, 9, 27, 16, 5, 0.6);
}

// The counter of the cup scene, its back (with the slot for the tray), the
// tray itself, and the counter of the lid scene. All anchored at their bottom.
void counterFront(Pic& p, double top, Col c) {
    cairo_t* cr = p.cr();
    // The slab runs 20 past both sides of the 768 wide picture and well past its bottom, so its
    // side and bottom outlines fall outside and the counter seems to go on.
    roundRect(cr, -20, top, 808, 400, 26);
    styleFill(cr, c, 5, 0.2);
    roundRect(cr, -20, top - 10, 808, 30, 14);
    styleFill(cr, lighten(c, 0.35), 5);
    glint(cr, 20, top - 6, 500, 7, 0.5);
    // Friendly scallops and dots on the front.
    for (int x = 0; x < 780; x += 64) {
        cairo_new_path(cr);
        // An arc from 0 to pi is the lower half circle here. It hangs from top + 20, the lower
        // edge of the lip, and radius 32 with a step of 64 makes neighbours just touch.
        cairo_arc(cr, x + 32, top + 20, 32, 0, M_PI);
        setCol(cr, alpha(hex(0xffffff), 0.85));
        cairo_fill(cr);
        circle(cr, x + 32, top + 90, 9);
        setCol(cr, alpha(lighten(c, 0.5), 0.9));
        cairo_fill(cr);
    }
    // The outlines wait for a second loop so that the fill of the next scallop cannot cover part
    // of a finished line.
    for (int x = 0; x < 780; x += 64) {
        cairo_new_path(cr);
        cairo_arc(cr, x + 32, top + 20, 32, 0, M_PI);
        outlineOnly(cr, darken(c, 0.3), 3);
    }
}

void deskBack(Pic& p) {
    cairo_t* cr = p.cr();
    roundRect(cr, -20, 20, 808, 160, 26);
    styleFill(cr, hex(0xffe3b0), 5, 0.2);
    // The slot the tray rises through (tray centre is 71 right of the middle).
    ellipse(cr, 384 + 71, 96, 210, 32);
    styleFill(cr, hex(0x8a5a3c), 4, 0);
    glint(cr, 30, 28, 300, 7, 0.5);
}

void tray(Pic& p) {
    cairo_t* cr = p.cr();
    // The post is drawn first so that the discs hide its upper end. The two discs are 12 rows
    // apart, which reads as the thickness of the plate, and they are 10 narrower on each side than
    // the slot in deskBack.
    roundRect(cr, 170, 180, 100, 130, 16);
    styleFill(cr, hex(0xb39ddb), 4);
    ellipse(cr, 220, 184, 200, 30);
    styleFill(cr, hex(0x9c7fe0), 4.5);
    ellipse(cr, 220, 172, 200, 30);
    styleFill(cr, hex(0xd9c8ff), 4.5, 0.4);
    ellipse(cr, 220, 172, 150, 20);
    outlineOnly(cr, alpha(hex(0xffffff), 0.7), 4);
    for (int k = 0; k < 8; ++k) {
        double a = k * M_PI / 4;
        circle(cr, 220 + 176 * std::cos(a), 172 + 24 * std::sin(a), 5);
        setCol(cr, hex(0xffd23f));
        cairo_fill(cr);
    }
}

void lidCounter(Pic& p) {
    cairo_t* cr = p.cr();
    // Top surface from row 96 (back) to row 152 (front edge); the cup stands at row 128.
    roundRect(cr, -20, 96, 808, 80, 20);
    styleFill(cr, hex(0xffe3b0), 5, 0.2);
    glint(cr, 30, 104, 400, 7, 0.5);
    // Drawn last because its lip, starting at row 150, has to cover the front edge of the top
    // surface, which ends at row 176.
    counterFront(p, 160, hex(0x7fd6f0));
}

}  // namespace

// Draws and saves each picture in turn. Pack keeps what it saves under its relative path, so this
// has to run before makeMockups for the mock-ups to find these pictures.
void makeMisc(Pack& pack) {
    {
        Pic p(520, 400);
        dialogFrame(p);
        pack.png("dialog/frame.png", p, "misc_panels");
    }
    {
        Pic p(560, 260);
        logo(p);
        pack.png("home/logo.png", p, "misc_panels");
    }
    {
        Pic p(420, 120);
        favLogo(p);
        pack.png("favorite/logo.png", p, "misc_panels");
    }
    {
        Pic p(360, 480);
        floorShadow(p.cr(), 180, 466, 120, 12, 0.3);
        composeDrink(p, 180, 300, 0.7, 5, 2, 3, 13, 1);
        pack.png("home/cup.png", p, "misc_panels");
    }
    {
        // Nothing is drawn on clear: it is saved as it was created, in the same 367 by 306 size as
        // the visible box.
        Pic box(367, 306), clear(367, 306);
        zoomBox(box);
        pack.png("spriteButton/dec_zoom_box.png", box, "misc");
        pack.png("spriteButton/dec_zoom_box_clear.png", clear, "misc");
    }
    {
        Pic p(64, 64);
        biteMask(p);
        pack.png("deco/eat_mask.png", p, "misc");
    }
    {
        Pic p(48, 56);
        lockBadge(p);
        pack.png("selectcup/suo.png", p, "misc");
    }
    {
        Pic p(64, 64);
        coin(p.cr(), 32, 31, 28);
        pack.png("config/jinbi.png", p, "misc");
    }
    {
        Pic front(768, 330), back(768, 330), t(440, 300), lid(768, 330);
        counterFront(front, 90, hex(0xff9ec4));
        deskBack(back);
        tray(t);
        lidCounter(lid);
        pack.png("selectcup/desk_1.png", front, "desks");
        pack.png("selectcup/desk_2.png", back, "desks");
        pack.png("selectcup/desk_3.png", t, "desks");
        pack.png("selectlid/desk_0.png", lid, "desks");
    }
}

}  // namespace gen
