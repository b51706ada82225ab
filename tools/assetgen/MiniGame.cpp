// The nail-hammering game: holes, nails in three states and two styles, the
// three tools (buttons and the big swinging pictures), the timer badge, the
// pause button and the overlays (tips, pause, win, failed, stars).
#include "Buttons.h"
#include "Catalogue.h"

#include <cmath>

namespace gen {
namespace {

// Paints the pictures of a nail-hammering game from shared shapes and packs each under a fixed
// file name. makeMiniGame() is the entry: for each picture it makes a canvas, calls the helpers
// and hands the result to the pack. The larger helpers build on smaller ones, so a change to
// nailHead(), hammer() or drill() shows in several pictures at once, tool buttons and the tips
// panel included. The helpers paint back to front, so the order of their calls decides what covers
// what. Those that take a cairo context draw in its current coordinates, which lets callers move,
// turn or shrink them.
Col nailCol(int style) { return style == 0 ? hex(0xb8c7d9) : hex(0xf2b84b); }

// A darker ellipse half a radius lower goes down first; the part that stays uncovered reads as the
// thickness of the head.
void nailHead(cairo_t* cr, double cx, double cy, double rx, double ry, int style) {
    ellipse(cr, cx, cy + ry * 0.5, rx, ry);
    setCol(cr, darken(nailCol(style), 0.35));
    cairo_fill(cr);
    ellipse(cr, cx, cy, rx, ry);
    styleFill(cr, nailCol(style), 3, 0.5);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - rx * 0.5, cy);
    cairo_line_to(cr, cx + rx * 0.5, cy);
    outlineOnly(cr, darken(nailCol(style), 0.45), 3);
    glint(cr, cx - rx * 0.6, cy - ry * 0.6, rx * 0.5, ry * 0.35, 0.7);
}

void flatNail(Pic& p, int style) {
    // The head sits at the top of the picture: it shows in the lower half of the hole.
    nailHead(p.cr(), 35, 13, 26, 9, style);
}

// Both states end the shaft at row 92 and differ only in where the head sits, so swapping the
// pictures keeps the nail in its hole. The shaft is 78 px long when raised and 30 when hammered.
void raisedNail(Pic& p, int style, bool hammered) {
    cairo_t* cr = p.cr();
    double top = hammered ? 62 : 14;
    // Shaft down to where the nail enters the hole (about picture row 90).
    roundRect(cr, 23, top, 14, 92 - top, 5);
    styleFill(cr, darken(nailCol(style), 0.1), 3);
    // The grooves follow the visible length: five on the raised nail, at rows 28 to 76, and one on
    // the hammered nail.
    for (double y = top + 14; y < 86; y += 12) {
        cairo_new_path(cr);
        cairo_move_to(cr, 24, y);
        cairo_line_to(cr, 36, y + 5);
        outlineOnly(cr, darken(nailCol(style), 0.4), 2);
    }
    nailHead(cr, 30, top, 24, 9, style);
    if (hammered) {
        // "Bonk" stars around the head.
        for (int k = 0; k < 3; ++k) {
            // The middle star is straight above the head and the others are 0.9 radians (about 52
            // degrees) to either side, which keeps them within the 60 px picture.
            double a = -M_PI / 2 + (k - 1) * 0.9;
            star(cr, 30 + 26 * std::cos(a), top - 10 + 26 * std::sin(a), 9, 4, 5);
            styleFill(cr, hex(0xffd23f), 2);
        }
    } else {
        face(cr, 30, 52, 12, Mood::Happy, false);
    }
}

void hole(Pic& p) {
    cairo_t* cr = p.cr();
    ellipse(cr, 75, 32, 70, 24);
    styleFill(cr, hex(0xc98a4b), 3.5, 0.3);
    ellipse(cr, 75, 40, 46, 14);
    cairo_pattern_t* g = cairo_pattern_create_radial(75, 36, 4, 75, 40, 46);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.18, 0.1, 0.08);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.42, 0.26, 0.14);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // cairo_set_source holds its own reference, so this releases only ours; leaving it out would
    // leak the pattern.
    cairo_pattern_destroy(g);
    glint(cr, 30, 14, 40, 6, 0.45);
}

// A hammer with its head at the local origin and the handle along +x.
void hammer(cairo_t* cr, double len, bool luxury) {
    Col handle = luxury ? hex(0xa66cff) : hex(0xd9a066);
    roundRect(cr, 10, -10, len, 20, 10);
    styleFill(cr, handle, 4);
    if (luxury) {
        // Bands start before len and are 10 wide, while the handle ends at len + 10, so the last
        // one cannot stick out. A length of 130 gives three bands, at 40, 74 and 108.
        for (double x = 40; x < len; x += 34) {
            roundRect(cr, x, -10, 10, 20, 3);
            setCol(cr, hex(0xffd23f));
            cairo_fill(cr);
        }
    } else {
        roundRect(cr, len - 60, -12, 64, 24, 12);
        styleFill(cr, hex(0xff6b6b), 4);
    }
    Col head = luxury ? hex(0xffc928) : hex(0x9fb3c8);
    // Drawn after the handle to cover its near end.
    roundRect(cr, -30, -52, 60, 104, 14);
    styleFill(cr, head, 4.5, 0.45);
    roundRect(cr, -34, 30, 68, 24, 8);
    styleFill(cr, darken(head, 0.1), 4);
    if (luxury) {
        heart(cr, 0, -8, 30);
        styleFill(cr, hex(0xff4f9a), 3);
        glint(cr, -8, -16, 8, 6, 0.8);
    }
    glint(cr, -22, -44, 12, 50, 0.5);
}

// cx and top fix the drill body, and the bit's tip lies 120 below top. Frame 0 is the drill at
// rest; higher frames add sparks and motion arcs.
void drill(cairo_t* cr, double cx, double top, int frame) {
    // Body across the top, grip at the right, bit pointing down.
    roundRect(cr, cx - 58, top, 116, 56, 24);
    styleFill(cr, hex(0x38b6ff), 4.5);
    roundRect(cr, cx + 20, top + 40, 34, 66, 14);
    styleFill(cr, hex(0x2f8fd8), 4);
    roundRect(cr, cx + 26, top + 56, 22, 10, 4);
    styleFill(cr, hex(0xffd23f), 3);
    glint(cr, cx - 44, top + 8, 60, 9, 0.6);
    circle(cr, cx - 26, top + 28, 10);
    styleFill(cr, hex(0xffd23f), 3);
    roundRect(cr, cx - 22, top + 54, 36, 22, 6);
    styleFill(cr, hex(0x9fb3c8), 4);
    polygon(cr, {{cx - 12, top + 76}, {cx + 4, top + 76}, {cx - 4, top + 120}});
    styleFill(cr, hex(0xdfe7ef), 3.5);
    for (int k = 0; k < 3; ++k) {
        // Grooves are 12 apart and move 4 per frame, so after three frames the pattern lines up
        // with frame 0 again. In frame 2 the lowest one ends exactly at the tip.
        double y = top + 82 + k * 12 + frame * 4;
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 10 + k * 2, y);
        cairo_line_to(cr, cx + 2 - k * 2, y + 6);
        outlineOnly(cr, hex(0x6d7f92), 2.5);
    }
    if (frame > 0) {
        for (int k = 0; k < 4; ++k) {
            // Sparks fan out below the tip, and the frame term turns the fan so that successive
            // pictures flicker.
            double a = M_PI * (0.15 + k * 0.23) + frame * 0.3;
            cairo_new_path(cr);
            cairo_move_to(cr, cx - 4 + 22 * std::cos(a), top + 116 + 10 * std::sin(a));
            cairo_line_to(cr, cx - 4 + 34 * std::cos(a), top + 116 + 16 * std::sin(a));
            outlineOnly(cr, hex(0xffb020), 4);
        }
        for (int k = 0; k < 3; ++k) {
            cairo_new_path(cr);
            cairo_arc(cr, cx - 4, top + 100, 30 + k * 8, M_PI * (0.85 + frame * 0.1), M_PI * (1.15 + frame * 0.1));
            outlineOnly(cr, alpha(hex(0xffffff), 0.8), 3);
        }
    }
}

// Tool 1 is the drill, 2 the luxury hammer and 3 the plain one, matching the name table in
// makeMiniGame().
void toolButton(Pic& p, int tool, bool highlighted) {
    cairo_t* cr = p.cr();
    Col rim = highlighted ? hex(0xffc93c) : hex(0x9fd8f0);
    floorShadow(cr, 75, 140, 58, 8, 0.25);
    circle(cr, 75, 72, 68);
    styleFill(cr, rim, 4.5);
    circle(cr, 75, 72, 58);
    styleFill(cr, highlighted ? hex(0xfff3b0) : hex(0xffffff), 0, 0.1);
    // Confines the icon's shift, turn and scale, so the badge and star that follow use picture
    // coordinates again.
    cairo_save(cr);
    if (tool == 1) {
        cairo_translate(cr, 75, 72);
        cairo_scale(cr, 0.72, 0.72);
        drill(cr, 0, -66, 0);
    } else {
        cairo_translate(cr, 52, 52);
        // Turned by 45 degrees, the head sits at the upper left and the handle runs down to the
        // right, ending near (101, 101) at half size.
        cairo_rotate(cr, M_PI / 4);
        cairo_scale(cr, 0.5, 0.5);
        hammer(cr, 130, tool == 2);
    }
    cairo_restore(cr);
    if (tool != 3) {
        roundRect(cr, 84, 104, 62, 36, 18);
        styleFill(cr, hex(0x6a4bc4), 3);
        coin(cr, 102, 122, 12);
        // The prices are painted into the picture, so changing one means changing this text.
        text(cr, tool == 1 ? "20" : "10", 128, 122, 20, hex(0xffffff));
    } else {
        roundRect(cr, 80, 104, 66, 36, 18);
        styleFill(cr, hex(0x5fcf4f), 3);
        text(cr, "Free", 113, 122, 19, readableOn(hex(0x5fcf4f)));
    }
    if (highlighted) {
        star(cr, 24, 22, 14, 6, 5);
        styleFill(cr, hex(0xffd23f), 2.5);
    }
}

// The shadow lies on the bottom edge, so the picture needs some space below y + h. The pale inner
// area is 16 px smaller on each side.
void panel(cairo_t* cr, double x, double y, double w, double h, Col c) {
    floorShadow(cr, x + w / 2, y + h, w * 0.45, 14, 0.3);
    roundRect(cr, x, y, w, h, 44);
    styleFill(cr, c, 5);
    roundRect(cr, x + 16, y + 16, w - 32, h - 32, 30);
    styleFill(cr, hex(0xfffaf2), 0, 0.0);
    roundRect(cr, x + 16, y + 16, w - 32, h - 32, 30);
    outlineOnly(cr, darken(c, 0.2), 3);
}

// w is the width of the banner alone; the tails add 40 on each side, so 300 takes up 380. They are
// drawn first and reach 6 px under the banner, which hides the joins.
void ribbon(cairo_t* cr, double cx, double cy, double w, Col c, const std::string& label) {
    polygon(cr, {{cx - w / 2 - 40, cy - 20},
                 {cx - w / 2 + 6, cy - 20},
                 {cx - w / 2 + 6, cy + 36},
                 {cx - w / 2 - 40, cy + 36},
                 {cx - w / 2 - 24, cy + 8}});
    styleFill(cr, darken(c, 0.15), 4);
    polygon(cr, {{cx + w / 2 + 40, cy - 20},
                 {cx + w / 2 - 6, cy - 20},
                 {cx + w / 2 - 6, cy + 36},
                 {cx + w / 2 + 40, cy + 36},
                 {cx + w / 2 + 24, cy + 8}});
    styleFill(cr, darken(c, 0.15), 4);
    roundRect(cr, cx - w / 2, cy - 36, w, 64, 18);
    styleFill(cr, c, 4.5);
    glint(cr, cx - w / 2 + 20, cy - 30, w * 0.5, 8, 0.5);
    text(cr, label, cx, cy - 4, fitSize(cr, label, 44, w - 40), hex(0xffffff), darken(c, 0.5), 3);
}

// Both versions share one outline, so swapping the pictures changes neither size nor position.
void goldStar(Pic& p, bool gold) {
    cairo_t* cr = p.cr();
    star(cr, 45, 47, 42, 20, 5);
    styleFill(cr, gold ? hex(0xffc928) : hex(0xc9ced6), 4.5, 0.5);
    if (gold) {
        face(cr, 45, 50, 20, Mood::Happy, true);
    } else {
        star(cr, 45, 47, 26, 12, 5);
        setCol(cr, alpha(hex(0xffffff), 0.35));
        cairo_fill(cr);
    }
}

}  // namespace

void makeMiniGame(Pack& pack) {
    {
        Pic bar(768, 60);
        cairo_t* cr = bar.cr();
        // The plank is wider than the picture, so its rounded ends fall almost wholly outside and
        // the bar runs from edge to edge.
        roundRect(cr, -10, 8, 788, 44, 12);
        styleFill(cr, hex(0xd9a066), 4);
        for (int x = 30; x < 768; x += 90) {
            cairo_new_path(cr);
            cairo_move_to(cr, x, 20);
            cairo_curve_to(cr, x + 20, 16, x + 40, 26, x + 60, 20);
            outlineOnly(cr, alpha(hex(0x9c6a3c), 0.6), 3);
        }
        glint(cr, 10, 12, 748, 6, 0.4);
        pack.png("minigame/hentiao.png", bar, "minigame");
    }
    {
        Pic h(150, 60);
        hole(h);
        pack.png("minigame/hole.png", h, "minigame");
    }
    // File names read screw_state_style, with state 0 flat, 1 raised and 2 hammered.
    for (int s = 0; s < 2; ++s) {
        Pic flat(70, 40), up(60, 120), hit(60, 120);
        flatNail(flat, s);
        raisedNail(up, s, false);
        raisedNail(hit, s, true);
        pack.png("minigame/screw_0_" + std::to_string(s) + ".png", flat, "minigame");
        pack.png("minigame/screw_1_" + std::to_string(s) + ".png", up, "minigame");
        pack.png("minigame/screw_2_" + std::to_string(s) + ".png", hit, "minigame");
    }
    // Tools count from 1, so the first entry only fills the gap. The strings become part of the
    // file names, spaces included.
    const char* names[4] = {"", "Electric Drill", "Luxury Tool", "Handy Tool"};
    for (int t = 1; t <= 3; ++t) {
        Pic n(150, 150), hl(150, 150);
        toolButton(n, t, false);
        toolButton(hl, t, true);
        pack.png(std::string("minigame/") + names[t] + ".png", n, "minigame_tools");
        pack.png(std::string("minigame/") + names[t] + "_h.png", hl, "minigame_tools");
    }
    for (int t = 2; t <= 3; ++t) {
        // Anchored at its lower right; the head at the left end swings down onto the nail.
        Pic big(300, 160);
        cairo_t* cr = big.cr();
        cairo_translate(cr, 50, 56);
        // The head's centre is at (50, 56), and the slope of 90 over 236 is about 21 degrees. The
        // handle then ends near (280, 144), just inside the picture.
        cairo_rotate(cr, std::atan2(90, 236));
        hammer(cr, 236, t == 2);
        pack.png(std::string("minigame/") + names[t] + "_big.png", big, "minigame_tools");
    }
    for (int f = 0; f < 3; ++f) {
        Pic d(160, 200);
        drill(d.cr(), 80, 4, f);
        // The resting frame has no suffix; the turning ones get "_1" and "_2".
        std::string suffix = f == 0 ? "" : "_" + std::to_string(f);
        pack.png("minigame/Electric Drill_big" + suffix + ".png", d, "minigame_tools");
    }
    {
        // Timer badge: the game writes the seconds left of its centre.
        // The pill leaves x 10..44 free for the seconds, left of the stopwatch.
        Pic d(96, 60);
        cairo_t* cr = d.cr();
        roundRect(cr, 2, 8, 92, 46, 23);
        styleFill(cr, hex(0x6a4bc4), 3.5, 0.25);
        circle(cr, 72, 31, 22);
        styleFill(cr, hex(0xffffff), 3.5, 0);
        roundRect(cr, 66, 2, 12, 9, 3);
        styleFill(cr, hex(0xff5a6a), 2.5);
        cairo_new_path(cr);
        cairo_move_to(cr, 72, 31);
        cairo_line_to(cr, 72, 17);
        cairo_move_to(cr, 72, 31);
        cairo_line_to(cr, 82, 35);
        outlineOnly(cr, ink(), 3.5);
        pack.png("minigame/don.png", d, "minigame");
    }
    {
        Pic t(560, 620);
        cairo_t* cr = t.cr();
        panel(cr, 6, 6, 548, 600, hex(0x38b6ff));
        ribbon(cr, 280, 70, 300, hex(0xff8a3d), "How to play");
        cairo_save(cr);
        cairo_translate(cr, 200, 190);
        Pic nail(60, 120);
        raisedNail(nail, 1, false);
        cairo_restore(cr);
        t.draw(nail, 180, 150, 1.2);
        cairo_save(cr);
        // Puts the hammer head to the right of the nail with its handle sloping down to the right;
        // the restore below keeps the text upright and full size.
        cairo_translate(cr, 300, 170);
        cairo_rotate(cr, 0.5);
        cairo_scale(cr, 0.6, 0.6);
        hammer(cr, 200, false);
        cairo_restore(cr);
        Col k = ink();
        text(cr, "Tap the nails when", 280, 340, 34, k);
        text(cr, "they pop up!", 280, 384, 34, k);
        coin(cr, 170, 470, 28);
        text(cr, "Lucky nails", 330, 452, 30, k);
        text(cr, "give coins!", 330, 490, 30, k);
        text(cr, "Ready...", 280, 560, 30, hex(0xb0124f));  // a deep raspberry: 4.5:1 on the panel
        pack.png("minigame/tips_bg.png", t, "minigame_panels");
    }
    {
        Pic f(480, 320);
        cairo_t* cr = f.cr();
        panel(cr, 6, 6, 468, 300, hex(0xa66cff));
        ribbon(cr, 240, 60, 220, hex(0x38b6ff), "Paused");
        pack.png("minigame/fit_bg.png", f, "minigame_panels");
    }
    // One loop paints both result panels, so text and star slots share the same places whichever
    // one is shown.
    for (int win = 1; win >= 0; --win) {
        Pic b(630, 420);
        cairo_t* cr = b.cr();
        panel(cr, 40, 60, 550, 340, win ? hex(0xffb020) : hex(0x9aa5b1));
        ribbon(cr, 315, 70, 340, win ? hex(0xff5a7a) : hex(0x6c7cff), win ? "Great job!" : "Oh no!");
        text(cr, win ? "You hammered the nails!" : "No nails this time. Try again!", 315, 160,
             fitSize(cr, win ? "You hammered the nails!" : "No nails this time. Try again!", 30, 480), ink());
        // Star slots: the game puts the stars at (105 * (i + 1), 160) from the bottom.
        for (int i = 0; i < 5; ++i) {
            // The subtraction turns the height from the bottom into row 260. Centres are 105
            // apart, which leaves room for the 90 px star pictures; the slots must move together
            // with the stars' positions.
            circle(cr, 105 * (i + 1), 420 - 160, 40);
            setCol(cr, alpha(hex(0xe8dcc8), 0.8));
            cairo_fill(cr);
        }
        pack.png(win ? "minigame/win.png" : "minigame/failed.png", b, "minigame_panels");
    }
    {
        Pic g(90, 86), s(90, 86);
        goldStar(g, true);
        goldStar(s, false);
        pack.png("minigame/xingxin_1.png", g, "minigame");
        pack.png("minigame/xingxin_2.png", s, "minigame");
    }
}

}  // namespace gen
