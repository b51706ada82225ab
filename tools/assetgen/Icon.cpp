// The program's icon: a slushy cup with three flavour bands under a clear
// dome lid, a striped straw and a sparkle, on a rounded lavender-to-sky tile.
// Drawn once as paths on a 512-unit canvas, so every hicolor size from 16 to
// 512 pixels and the scalable SVG are the same drawing.
#include <cairo-svg.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Catalogue.h"
#include "Pack.h"

namespace gen {

namespace {

constexpr double kCanvas = 512;

void cupPath(cairo_t* cr) {
    cairo_move_to(cr, 138, 212);
    cairo_line_to(cr, 374, 212);
    cairo_line_to(cr, 340, 452);
    cairo_curve_to(cr, 336, 468, 322, 476, 306, 476);
    cairo_line_to(cr, 206, 476);
    cairo_curve_to(cr, 190, 476, 176, 468, 172, 452);
    cairo_close_path(cr);
}

void drawIcon(cairo_t* cr) {
    // The tile.
    roundRect(cr, 16, 16, 480, 480, 104);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 16, 0, 496);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.86, 0.78, 0.98);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.55, 0.80, 0.99);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    circle(cr, 96, 400, 14);
    circle(cr, 420, 120, 10);
    circle(cr, 430, 330, 8);
    setCol(cr, hex(0xffffff, 0.7));
    cairo_fill(cr);

    // The straw behind the lid, leaning right.
    cairo_save(cr);
    cairo_translate(cr, 292, 250);
    cairo_rotate(cr, 0.32);
    roundRect(cr, -17, -230, 34, 240, 17);
    cairo_clip_preserve(cr);
    setCol(cr, hex(0xffffff));
    cairo_fill(cr);
    setCol(cr, hex(0xff5fa2));
    for (double y = -240; y < 20; y += 56) {
        cairo_move_to(cr, -20, y);
        cairo_line_to(cr, 20, y + 24);
        cairo_line_to(cr, 20, y + 48);
        cairo_line_to(cr, -20, y + 24);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    cairo_reset_clip(cr);
    roundRect(cr, -17, -230, 34, 240, 17);
    outlineOnly(cr, ink(), 8);
    cairo_restore(cr);

    // The slush: three bands inside the cup.
    cairo_save(cr);
    cupPath(cr);
    cairo_clip(cr);
    // Poured first, lowest: each later band lies over the one before.
    const Col bands[] = {hex(0xff6fae), hex(0xffd84a), hex(0x4fb8ff)};
    const double tops[] = {226, 310, 390};
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, 100, tops[i] + 14);
        for (double x = 100; x <= 420; x += 40)
            cairo_curve_to(cr, x + 10, tops[i] - 8, x + 30, tops[i] - 8, x + 40, tops[i] + 14);
        cairo_line_to(cr, 420, 500);
        cairo_line_to(cr, 100, 500);
        cairo_close_path(cr);
        styleFill(cr, bands[i], 0, 0.3);
    }
    glint(cr, 170, 232, 22, 190, 0.5);
    cairo_restore(cr);
    cupPath(cr);
    outlineOnly(cr, ink(), 10);

    // The clear dome lid with its rim.
    cairo_move_to(cr, 150, 206);
    cairo_curve_to(cr, 160, 100, 352, 100, 362, 206);
    cairo_close_path(cr);
    setCol(cr, hex(0xffffff, 0.45));
    cairo_fill_preserve(cr);
    outlineOnly(cr, ink(), 8);
    roundRect(cr, 120, 194, 272, 30, 15);
    styleFill(cr, hex(0xffffff), 8, 0.2);

    // A sparkle.
    star(cr, 112, 140, 40, 12, 4, 0);
    flatFill(cr, hex(0xfff4a8), 6, ink());
}

}  // namespace

void makeIcons(Pack& pack) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        Pic pic(size, size);
        cairo_scale(pic.cr(), size / kCanvas, size / kCanvas);
        drawIcon(pic.cr());
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        pack.png("icons/hicolor/" + dir + "/apps/frostcup.png", pic, size == 256 ? "icons" : "");
    }
    const std::string svg = pack.path("icons/hicolor/scalable/apps/frostcup.svg");
    pack.text("icons/hicolor/scalable/apps/frostcup.svg", "");  // makes the folder
    cairo_surface_t* surface = cairo_svg_surface_create(svg.c_str(), kCanvas, kCanvas);
    cairo_t* cr = cairo_create(surface);
    drawIcon(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", svg.c_str());
        std::exit(1);
    }
}

}  // namespace gen
