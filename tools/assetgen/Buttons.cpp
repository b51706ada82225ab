// Buttons and panels: round glossy buttons with white symbols, the coin board,
// the random-pick buttons, the decoration category buttons, the dialog and
// the favourites wall buttons.
#include "Buttons.h"

#include "Catalogue.h"

#include <cmath>

namespace gen {

void roundButton(cairo_t* cr, double cx, double cy, double r, Col c) {
    floorShadow(cr, cx, cy + r * 0.92, r * 0.8, r * 0.14, 0.3);
    circle(cr, cx, cy, r);
    styleFill(cr, hex(0xffffff), 0);
    circle(cr, cx, cy, r);
    outlineOnly(cr, darken(c, 0.5), 3.5);
    circle(cr, cx, cy, r * 0.84);
    styleFill(cr, c, 0, 0.4);
    cairo_new_path(cr);
    ellipse(cr, cx, cy - r * 0.45, r * 0.55, r * 0.26);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
}

void pillButton(cairo_t* cr, double x, double y, double w, double h, Col c) {
    floorShadow(cr, x + w / 2, y + h - 2, w * 0.45, 6, 0.25);
    roundRect(cr, x, y, w, h - 6, (h - 6) / 2);
    styleFill(cr, hex(0xffffff), 0);
    roundRect(cr, x, y, w, h - 6, (h - 6) / 2);
    outlineOnly(cr, darken(c, 0.5), 3.5);
    roundRect(cr, x + 5, y + 5, w - 10, h - 16, (h - 16) / 2);
    styleFill(cr, c, 0, 0.4);
    glint(cr, x + 18, y + 9, w * 0.5, (h - 16) * 0.22, 0.5);
}

void symbolPaint(cairo_t* cr, double lw, Col fill) {
    setCol(cr, alpha(ink(), 0.85));
    cairo_set_line_width(cr, lw);
    cairo_stroke_preserve(cr);
    setCol(cr, fill);
    cairo_fill(cr);
}

void symbolStroke(cairo_t* cr, double lw, Col c) {
    setCol(cr, alpha(ink(), 0.85));
    cairo_set_line_width(cr, lw + 5);
    cairo_stroke_preserve(cr);
    setCol(cr, c);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

void symHome(cairo_t* cr, double cx, double cy, double s) {
    polygon(cr, {{cx, cy - s * 0.5},
                 {cx + s * 0.5, cy - s * 0.02},
                 {cx + s * 0.34, cy - s * 0.02},
                 {cx + s * 0.34, cy + s * 0.42},
                 {cx + s * 0.1, cy + s * 0.42},
                 {cx + s * 0.1, cy + s * 0.15},
                 {cx - s * 0.1, cy + s * 0.15},
                 {cx - s * 0.1, cy + s * 0.42},
                 {cx - s * 0.34, cy + s * 0.42},
                 {cx - s * 0.34, cy - s * 0.02},
                 {cx - s * 0.5, cy - s * 0.02}});
    symbolPaint(cr, 5, hex(0xffffff));
}

void symMail(cairo_t* cr, double cx, double cy, double s) {
    roundRect(cr, cx - s * 0.5, cy - s * 0.33, s, s * 0.66, s * 0.08);
    symbolPaint(cr, 5, hex(0xffffff));
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.44, cy - s * 0.26);
    cairo_line_to(cr, cx, cy + s * 0.06);
    cairo_line_to(cr, cx + s * 0.44, cy - s * 0.26);
    outlineOnly(cr, alpha(ink(), 0.85), 4);
}

void symHeart(cairo_t* cr, double cx, double cy, double s, Col c) {
    heart(cr, cx, cy + s * 0.02, s * 1.05);
    symbolPaint(cr, 5, c);
    glint(cr, cx - s * 0.36, cy - s * 0.26, s * 0.2, s * 0.12, 0.7);
}

void symArrow(cairo_t* cr, double cx, double cy, double s, int dir) {
    double d = dir;
    polygon(cr, {{cx + d * s * 0.5, cy},
                 {cx + d * s * 0.02, cy - s * 0.45},
                 {cx + d * s * 0.02, cy - s * 0.2},
                 {cx - d * s * 0.45, cy - s * 0.2},
                 {cx - d * s * 0.45, cy + s * 0.2},
                 {cx + d * s * 0.02, cy + s * 0.2},
                 {cx + d * s * 0.02, cy + s * 0.45}});
    symbolPaint(cr, 5, hex(0xffffff));
}

void symSpeaker(cairo_t* cr, double cx, double cy, double s, bool on) {
    polygon(cr, {{cx - s * 0.45, cy - s * 0.15},
                 {cx - s * 0.22, cy - s * 0.15},
                 {cx + s * 0.05, cy - s * 0.4},
                 {cx + s * 0.05, cy + s * 0.4},
                 {cx - s * 0.22, cy + s * 0.15},
                 {cx - s * 0.45, cy + s * 0.15}});
    symbolPaint(cr, 4, hex(0xffffff));
    if (on) {
        for (int k = 1; k <= 2; ++k) {
            cairo_new_path(cr);
            cairo_arc(cr, cx + s * 0.05, cy, s * 0.17 * k + s * 0.04, -0.9, 0.9);
            symbolStroke(cr, 4, hex(0xffffff));
        }
    } else {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + s * 0.2, cy - s * 0.18);
        cairo_line_to(cr, cx + s * 0.5, cy + s * 0.18);
        cairo_move_to(cr, cx + s * 0.5, cy - s * 0.18);
        cairo_line_to(cr, cx + s * 0.2, cy + s * 0.18);
        symbolStroke(cr, 5, hex(0xff5a6a));
    }
}

void symPause(cairo_t* cr, double cx, double cy, double s) {
    roundRect(cr, cx - s * 0.32, cy - s * 0.38, s * 0.22, s * 0.76, s * 0.06);
    roundRect(cr, cx + s * 0.1, cy - s * 0.38, s * 0.22, s * 0.76, s * 0.06);
    symbolPaint(cr, 5, hex(0xffffff));
}

void symPlay(cairo_t* cr, double cx, double cy, double s) {
    std::vector<std::pair<double, double>> pts = {
        {cx - s * 0.3, cy - s * 0.45}, {cx + s * 0.48, cy}, {cx - s * 0.3, cy + s * 0.45}};
    polygon(cr, pts);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setCol(cr, alpha(ink(), 0.85));
    cairo_set_line_width(cr, s * 0.2);
    cairo_stroke_preserve(cr);
    setCol(cr, hex(0xffffff));
    cairo_set_line_width(cr, s * 0.12);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
}

void symReset(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, s * 0.34, M_PI * 0.15, M_PI * 1.7);
    symbolStroke(cr, s * 0.12, hex(0xffffff));
    double a = M_PI * 1.7;
    double tx = cx + s * 0.34 * std::cos(a), ty = cy + s * 0.34 * std::sin(a);
    polygon(cr, {{tx + s * 0.2, ty + s * 0.02}, {tx - s * 0.08, ty - s * 0.2}, {tx - s * 0.04, ty + s * 0.2}});
    symbolPaint(cr, 4, hex(0xffffff));
}

void symClose(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.3, cy - s * 0.3);
    cairo_line_to(cr, cx + s * 0.3, cy + s * 0.3);
    cairo_move_to(cr, cx + s * 0.3, cy - s * 0.3);
    cairo_line_to(cr, cx - s * 0.3, cy + s * 0.3);
    symbolStroke(cr, s * 0.16, hex(0xffffff));
}

void symCheck(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.36, cy);
    cairo_line_to(cr, cx - s * 0.1, cy + s * 0.28);
    cairo_line_to(cr, cx + s * 0.4, cy - s * 0.3);
    symbolStroke(cr, s * 0.16, hex(0xffffff));
}

void symPencil(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -M_PI / 4);
    roundRect(cr, -s * 0.4, -s * 0.13, s * 0.62, s * 0.26, s * 0.05);
    symbolPaint(cr, 4, hex(0xffd54f));
    polygon(cr, {{s * 0.22, -s * 0.13}, {s * 0.46, 0}, {s * 0.22, s * 0.13}});
    symbolPaint(cr, 4, hex(0xffe0c2));
    roundRect(cr, -s * 0.48, -s * 0.13, s * 0.12, s * 0.26, s * 0.05);
    symbolPaint(cr, 4, hex(0xff8fb1));
    cairo_restore(cr);
}

void coin(cairo_t* cr, double cx, double cy, double r) {
    circle(cr, cx, cy + r * 0.08, r);
    setCol(cr, hex(0xc77c12));
    cairo_fill(cr);
    circle(cr, cx, cy, r);
    styleFill(cr, hex(0xffc928), r * 0.1, 0.5);
    circle(cr, cx, cy, r * 0.72);
    outlineOnly(cr, hex(0xf0a500), r * 0.08);
    star(cr, cx, cy, r * 0.45, r * 0.22, 5);
    setCol(cr, hex(0xfff3b0));
    cairo_fill(cr);
    glint(cr, cx - r * 0.55, cy - r * 0.6, r * 0.5, r * 0.22, 0.7);
}

void dice(cairo_t* cr, double cx, double cy, double s, double rotDeg) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, rotDeg * M_PI / 180);
    roundRect(cr, -s / 2, -s / 2, s, s, s * 0.22);
    styleFill(cr, hex(0xffffff), 3.5, 0.0);
    const double pips[5][2] = {{-0.25, -0.25}, {0.25, -0.25}, {0, 0}, {-0.25, 0.25}, {0.25, 0.25}};
    for (auto& p : pips) {
        circle(cr, p[0] * s, p[1] * s, s * 0.08);
        setCol(cr, hex(0xff4f7b));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

namespace {

void useButton(Pic& p, int price) {
    cairo_t* cr = p.cr();
    pillButton(cr, 4, 8, 142, 80, price == 5 ? hex(0x8c6cff) : hex(0x2ec4a6));
    dice(cr, 40, 44, 42, -12);
    coin(cr, 88, 44, 17);
    text(cr, std::to_string(price), 122, 44, 34, hex(0xffffff), ink(), 2.5);
}

void categoryButton(Pic& p, const std::string& key, bool chosen) {
    cairo_t* cr = p.cr();
    Col bg = chosen ? hex(0xffc93c) : hex(0xffffff);
    Col rim = chosen ? hex(0xff7aa0) : hex(0x9fd8f0);
    floorShadow(cr, 63, 112, 50, 7, 0.25);
    roundRect(cr, 6, 4, 114, 106, 30);
    styleFill(cr, rim, 4);
    roundRect(cr, 13, 11, 100, 92, 24);
    styleFill(cr, bg, 0, 0.2);
    glint(cr, 24, 15, 60, 8, 0.6);
    double cx = 63, cy = 57;
    if (key == "sprinkles") {
        static const uint32_t c[6] = {0xff5a7a, 0xffc93c, 0x38b6ff, 0x8bd346, 0xa66cff, 0xff8a3d};
        Rng rng(9);
        for (int k = 0; k < 14; ++k) {
            double x = cx + rng.range(-32, 32), y = cy + rng.range(-30, 30);
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, rng.range(0, M_PI));
            roundRect(cr, -9, -3.5, 18, 7, 3.5);
            styleFill(cr, hex(c[k % 6]), 1.8);
            cairo_restore(cr);
        }
    } else if (key == "fruits") {
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy - 30);
        cairo_curve_to(cr, cx + 30, cy - 30, cx + 34, cy + 4, cx, cy + 34);
        cairo_curve_to(cr, cx - 34, cy + 4, cx - 30, cy - 30, cx, cy - 30);
        styleFill(cr, hex(0xff4f6b), 3.5);
        Rng rng(3);
        for (int k = 0; k < 9; ++k) {
            ellipse(cr, cx + rng.range(-18, 18), cy + rng.range(-16, 20), 2, 3);
            setCol(cr, hex(0xfff3b0));
            cairo_fill(cr);
        }
        star(cr, cx, cy - 30, 16, 6, 5);
        styleFill(cr, hex(0x6cc24a), 2.5);
    } else if (key == "sticker") {
        star(cr, cx, cy + 2, 38, 18, 5);
        styleFill(cr, hex(0xffc93c), 4);
        face(cr, cx, cy + 4, 22, Mood::Happy, true);
    } else if (key == "straw") {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, 0.5);
        roundRect(cr, -9, -40, 18, 80, 9);
        styleFill(cr, hex(0xffffff), 3.5);
        for (int k = 0; k < 5; ++k) {
            polygon(cr, {{-9.0, -34.0 + k * 16}, {9.0, -40.0 + k * 16}, {9.0, -32.0 + k * 16}, {-9.0, -26.0 + k * 16}});
            setCol(cr, hex(0xff4f7b));
            cairo_fill(cr);
        }
        cairo_restore(cr);
    } else {
        roundRect(cr, cx - 36, cy - 30, 72, 60, 10);
        styleFill(cr, hex(0x8fd3ff), 4);
        cairo_save(cr);
        roundRect(cr, cx - 34, cy - 28, 68, 56, 8);
        cairo_clip(cr);
        circle(cr, cx + 18, cy - 12, 8);
        setCol(cr, hex(0xffd23f));
        cairo_fill(cr);
        ellipse(cr, cx - 14, cy + 30, 36, 22);
        setCol(cr, hex(0x6cc24a));
        cairo_fill(cr);
        ellipse(cr, cx + 22, cy + 32, 30, 18);
        setCol(cr, hex(0x4fa83a));
        cairo_fill(cr);
        cairo_restore(cr);
        roundRect(cr, cx - 36, cy - 30, 72, 60, 10);
        outlineOnly(cr, darken(hex(0x8fd3ff), 0.5), 4);
    }
}

}  // namespace

void makeButtons(Pack& pack) {
    auto round = [&](const std::string& rel, int size, Col c, auto sym) {
        Pic p(size, size);
        double r = size / 2.0 - 4;
        roundButton(p.cr(), size / 2.0, size / 2.0 - 2, r, c);
        sym(p.cr(), size / 2.0, size / 2.0 - 2, r);
        pack.png(rel, p, "buttons");
    };
    round("ui/icon/btn_home.png", 84, hex(0xff8a3d),
          [](cairo_t* cr, double x, double y, double r) { symHome(cr, x, y, r * 1.05); });
    round("ui/icon/btn_email.png", 84, hex(0x38b6ff),
          [](cairo_t* cr, double x, double y, double r) { symMail(cr, x, y, r * 1.05); });
    round("ui/icon/btn_favorite.png", 84, hex(0xff5a9a),
          [](cairo_t* cr, double x, double y, double r) { symHeart(cr, x, y, r * 0.95, hex(0xffffff)); });
    round("ui/icon/btn_back.png", 100, hex(0xffb020),
          [](cairo_t* cr, double x, double y, double r) { symArrow(cr, x, y, r * 1.1, -1); });
    round("ui/icon/btn_next.png", 100, hex(0x5fcf4f),
          [](cairo_t* cr, double x, double y, double r) { symArrow(cr, x, y, r * 1.1, 1); });
    round("ui/home/btn_start.png", 200, hex(0x5fcf4f),
          [](cairo_t* cr, double x, double y, double r) { symPlay(cr, x + r * 0.08, y, r * 1.0); });
    round("ui/home/btn_favorite.png", 150, hex(0xff5a9a),
          [](cairo_t* cr, double x, double y, double r) { symHeart(cr, x, y, r * 0.95, hex(0xffffff)); });
    round("ui/home/btn_moregames_big.png", 150, hex(0x8c6cff), [](cairo_t* cr, double x, double y, double r) {
        static const uint32_t c[4] = {0xffc93c, 0xff5a7a, 0x38b6ff, 0x8bd346};
        for (int k = 0; k < 4; ++k) {
            roundRect(cr, x - r * 0.42 + (k % 2) * r * 0.46, y - r * 0.42 + (k / 2) * r * 0.46, r * 0.38, r * 0.38,
                      r * 0.1);
            symbolPaint(cr, 4, hex(c[k]));
        }
    });
    round("ui/home/btn_sound_on.png", 80, hex(0x38b6ff),
          [](cairo_t* cr, double x, double y, double r) { symSpeaker(cr, x, y, r * 1.1, true); });
    round("ui/home/btn_sound_off.png", 80, hex(0x9aa5b1),
          [](cairo_t* cr, double x, double y, double r) { symSpeaker(cr, x, y, r * 1.1, false); });
    round("spriteButton/dec_btn_close.png", 56, hex(0xff4f6b),
          [](cairo_t* cr, double x, double y, double r) { symClose(cr, x, y, r * 1.1); });
    round("spriteButton/dec_btn_zoom.png", 56, hex(0x38b6ff), [](cairo_t* cr, double x, double y, double r) {
        cairo_new_path(cr);
        cairo_arc(cr, x, y, r * 0.42, -M_PI * 0.9, M_PI * 0.4);
        symbolStroke(cr, 4, hex(0xffffff));
        polygon(cr, {{x - r * 0.62, y - r * 0.05}, {x - r * 0.28, y - r * 0.05}, {x - r * 0.45, y - r * 0.5}});
        symbolPaint(cr, 3, hex(0xffffff));
    });
    round("favorite/btn_close.png", 56, hex(0xff4f6b),
          [](cairo_t* cr, double x, double y, double r) { symClose(cr, x, y, r * 1.1); });
    round("minigame/pause.png", 70, hex(0xffb020),
          [](cairo_t* cr, double x, double y, double r) { symPause(cr, x, y, r * 1.0); });
    round("minigame/fit_reset.png", 140, hex(0xff8a3d),
          [](cairo_t* cr, double x, double y, double r) { symReset(cr, x, y, r * 1.1); });
    round("minigame/fit_play.png", 140, hex(0x5fcf4f),
          [](cairo_t* cr, double x, double y, double r) { symPlay(cr, x + r * 0.08, y, r); });

    // The reset tab peeks out at the right of the decoration board.
    {
        Pic p(90, 90);
        cairo_t* cr = p.cr();
        roundRect(cr, 2, 8, 84, 74, 28);
        styleFill(cr, hex(0xff8a3d), 4);
        glint(cr, 44, 14, 30, 7, 0.55);
        symReset(cr, 63, 45, 34);
        pack.png("ui/icon/btn_reset.png", p, "buttons");
    }
    // Pill buttons of the favourites wall and the dialogs.
    auto pill = [&](const std::string& rel, int w, int h, Col c, auto sym) {
        Pic p(w, h);
        pillButton(p.cr(), 3, 3, w - 6, h - 3, c);
        sym(p.cr(), w / 2.0, (h - 6) / 2.0 + 1, h * 0.5);
        pack.png(rel, p, "buttons");
    };
    pill("favorite/btn_back.png", 100, 80, hex(0xffb020),
         [](cairo_t* cr, double x, double y, double s) { symArrow(cr, x, y, s * 1.1, -1); });
    pill("favorite/btn_edit.png", 100, 80, hex(0x38b6ff),
         [](cairo_t* cr, double x, double y, double s) { symPencil(cr, x, y, s * 1.1); });
    pill("favorite/btn_done.png", 100, 80, hex(0x5fcf4f),
         [](cairo_t* cr, double x, double y, double s) { symCheck(cr, x, y, s * 1.0); });
    pill("favorite/btn_email.png", 120, 90, hex(0x38b6ff),
         [](cairo_t* cr, double x, double y, double s) { symMail(cr, x, y, s * 1.05); });
    auto word = [&](const std::string& rel, int w, int h, Col c, const std::string& label, int arrow) {
        Pic p(w, h);
        cairo_t* cr = p.cr();
        pillButton(cr, 3, 3, w - 6, h - 3, c);
        double cy = (h - 6) / 2.0 + 1;
        double size = fitSize(cr, label, h * 0.42, w - (arrow ? 90 : 40));
        double tx = arrow ? w / 2.0 - 16 * arrow : w / 2.0;
        // The label reads at 4.5:1 or better on the button: white on dark fills, deep ink on bright ones.
        const Col ink = readableOn(c);
        const bool white = ink.r > 0.5;
        text(cr, label, tx, cy, size, ink, white ? darken(c, 0.55) : lighten(c, 0.55), white ? 3 : 2);
        if (arrow > 0) symArrow(cr, w - 40, cy, h * 0.34, 1);
        if (arrow < 0) symReset(cr, 38, cy, h * 0.4);
        pack.png(rel, p, "buttons");
    };
    word("dialog/yes.png", 150, 80, hex(0x5fcf4f), "Yes", 0);
    word("dialog/no.png", 150, 80, hex(0xff5a6a), "No", 0);
    word("dialog/ok.png", 150, 80, hex(0x38b6ff), "OK", 0);
    word("minigame/again.png", 180, 100, hex(0xff8a3d), "Again", -1);
    word("minigame/next.png", 180, 100, hex(0x5fcf4f), "Next", 1);
    word("deco/drink_again.png", 220, 120, hex(0xff5a9a), "Drink again", 0);

    // Coin board: the number sits left of the coin (the game centres it at -17).
    {
        Pic p(150, 56);
        cairo_t* cr = p.cr();
        roundRect(cr, 4, 6, 140, 46, 23);
        styleFill(cr, hex(0x6a4bc4), 3.5, 0.25);
        roundRect(cr, 12, 12, 104, 34, 17);
        setCol(cr, alpha(hex(0x2e1a6e), 0.45));
        cairo_fill(cr);
        coin(cr, 124, 28, 22);
        pack.png("ui/icon/shuzi.png", p, "buttons");
    }
    {
        Pic p5(150, 90), p1(150, 90);
        useButton(p5, 5);
        useButton(p1, 1);
        pack.png("ui/icon/use_5.png", p5, "buttons");
        pack.png("ui/icon/use_1.png", p1, "buttons");
    }
    for (const char* key : {"sprinkles", "fruits", "sticker", "straw", "scenes"}) {
        Pic n(126, 120), h(126, 120);
        categoryButton(n, key, false);
        categoryButton(h, key, true);
        pack.png(std::string("ui/icon/btn_") + key + ".png", n, "category_buttons");
        pack.png(std::string("ui/icon/btn_") + key + "_h.png", h, "category_buttons");
    }
    // The board holding the decoration list (110 x 440 inside).
    {
        Pic p(150, 500);
        cairo_t* cr = p.cr();
        roundRect(cr, 4, 4, 142, 492, 40);
        styleFill(cr, hex(0xff9ec4), 4.5);
        roundRect(cr, 16, 26, 118, 448, 24);
        styleFill(cr, hex(0xfff6fb), 0, 0.0);
        roundRect(cr, 16, 26, 118, 448, 24);
        outlineOnly(cr, hex(0xf27aa8), 3);
        for (int k = 0; k < 5; ++k) {
            circle(cr, 35 + k * 20, 14, 4);
            setCol(cr, hex(0xffffff));
            cairo_fill(cr);
        }
        pack.png("ui/icon/board.png", p, "buttons");
    }
}

}  // namespace gen
