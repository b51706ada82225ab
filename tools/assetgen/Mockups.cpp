// Mock-ups of the scenes for the contact sheets: the pictures put together at
// the positions the game uses (640 x 960 canvas, y up), so a reviewer sees
// whether cup, lid, slush, straw and buttons line up. Not shipped.
#include "Catalogue.h"
#include "Geometry.h"
#include "Hsb.h"
#include "Preview.h"

#include <cmath>

namespace gen {
namespace {

// A 640 x 960 canvas that takes design coordinates with y up and turns them into cairo's downward
// rows. Pictures land in call order, so each scene function has to place things from back to
// front.
class Mock {
public:
    explicit Mock(Pack& pack) : pack_(pack), pic_(640, 960) {}
    // Places a pack picture with its anchor at design point (x, y).
    void put(const std::string& rel, double x, double y, double scale = 1, double ax = 0.5, double ay = 0.5,
             double rotDeg = 0) {
        cairo_surface_t* s = pack_.get(rel);
        // A picture that has not been written in this run is skipped, so the mock-up still comes
        // out, only without that piece.
        if (!s) return;
        putSurface(s, x, y, scale, ax, ay, rotDeg);
    }
    void putSurface(cairo_surface_t* s, double x, double y, double scale = 1, double ax = 0.5, double ay = 0.5,
                    double rotDeg = 0) {
        int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        cairo_t* cr = pic_.cr();
        cairo_save(cr);
        // The origin moves to the anchor before rotation and scaling, so both happen around the
        // anchor. Positive degrees turn clockwise on the finished picture.
        cairo_translate(cr, x, 960 - y);
        cairo_rotate(cr, rotDeg * M_PI / 180);
        cairo_scale(cr, scale, scale);
        // ay counts from the bottom of the picture, hence 1 - ay. A 330 high desk at y = -90 with
        // ay 0 has its bottom at row 1050 and its top at row 720, so its lowest 90 rows are cut
        // off.
        cairo_set_source_surface(cr, s, -ax * w, -(1 - ay) * h);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    Pic& pic() { return pic_; }

private:
    // Held by reference, so the pack must outlive the Mock.
    Pack& pack_;
    Pic pic_;
};

// The slush of flavour f (tinted), clipped by the mask and risen by `level`
// (0 empty, 1 full), as a picture of the mask's size.
void slushInMask(Pack& pack, int f, double level, Pic& out, int f2 = -1) {
    cairo_surface_t* yeti = pack.get("pickjuice/yeti.png");
    cairo_surface_t* mask = pack.get("pickjuice/mask.png");
    // Without both source pictures out is left as it was handed in.
    if (!yeti || !mask) return;
    // Returns a new picture that the caller has to delete. The tint goes onto a copy, so the
    // cached yeti picture keeps its own colours.
    auto tinted = [&](int fl) {
        Pic* t = new Pic(geo::kMaskW, geo::kMaskH);
        cairo_set_source_surface(t->cr(), yeti, 0, 0);
        cairo_paint(t->cr());
        std::vector<uint8_t> px = t->rgba();
        applyHsb(px, flavour(fl).h, flavour(fl).s, flavour(fl).b);
        t->setRgba(px);
        return t;
    };
    Pic layer(geo::kMaskW, geo::kMaskH);
    Pic* a = tinted(f);
    // Level moves the slush down rather than squeezing it: at 0.55 its top edge sits 45% of the
    // mask height from the top, and the part pushed past the bottom is lost.
    double top = geo::kMaskH * (1 - level);
    // f2 takes the upper part. It is painted first from the surface down, then f starts 45% of the
    // filled height lower and covers the rest. A negative f2 means a single flavour.
    if (f2 >= 0) {
        Pic* b = tinted(f2);
        cairo_set_source_surface(layer.cr(), b->surface(), 0, top);
        cairo_paint(layer.cr());
        delete b;
        top += geo::kMaskH * level * 0.45;
    }
    cairo_set_source_surface(layer.cr(), a->surface(), 0, top);
    cairo_paint(layer.cr());
    delete a;
    cairo_set_source_surface(out.cr(), layer.surface(), 0, 0);
    // Only the layer was shifted; the mask stays at the origin, so the cup shape holds still while
    // the slush rises in it.
    cairo_mask_surface(out.cr(), mask, 0, 0);
}

// Builds the machine scene in one of two states: any level below 1 shows the pouring stream and
// the hint, 1 or more shows the full cup with the buttons that follow.
void juiceScene(Pack& pack, int cup, int lid, int f, double level, const std::string& name) {
    Mock m(pack);
    m.put("pickjuice/bg.jpg", 320, 480);
    // The machine in the middle of the pager.
    double mx = 320, my = 700, left = mx - 142, bottom = my - 240;
    std::string fs = std::to_string(f);
    m.put("pickjuice/kouwei/kouwei_" + fs + "_1.png", mx, my);
    m.put("pickjuice/jiqi.png", mx, my);
    m.put("pickjuice/shanye.png", left + 142, bottom + 200);
    m.put("pickjuice/shanye_1.png", left + 142, bottom + 200);
    m.put(std::string("pickjuice/flavor/") + flavour(f).icon, left + 142, bottom + 400);
    m.put(level < 1 ? "pickjuice/switch_2.png" : "pickjuice/switch_1.png", left + 132, bottom + 200);
    // Neighbours left and right.
    for (int d : {-1, 1}) {
        // Adding the count before the modulo keeps the left neighbour of flavour 0 from becoming
        // -1; it wraps to the last flavour.
        int g = (f + d + kFlavourCount) % kFlavourCount;
        double x = mx + d * 364;
        m.put("pickjuice/kouwei/kouwei_" + std::to_string(g) + "_0.png", x, my);
        m.put("pickjuice/jiqi.png", x, my);
        m.put(std::string("pickjuice/flavor/") + flavour(g).icon, x, bottom + 400);
    }
    m.put(cupBehindName(cup), 325, 285, 0.8);
    m.put(lidBehindName(lid), 325, 470, 0.8);
    // Anchored at its top edge, so the stream hangs down from y 576. It goes in before the slush,
    // which then covers its lower end.
    if (level < 1) m.put("pickjuice/liu/liu_" + fs + "_2.png", 320, 576, 1, 0.5, 1);
    Pic s(geo::kMaskW, geo::kMaskH);
    slushInMask(pack, f, level, s);
    // The mask is drawn at full size against a cup at 0.8, and 50 above the cup centre;
    // composeDrink keeps the same proportions.
    m.putSurface(s.surface(), 325, 335);
    m.put(cupFrontName(cup), 325, 285, 0.8);
    m.put(lidFrontName(lid), 325, 470, 0.8);
    m.put("ui/icon/use_5.png", 100, 850);
    m.put("ui/icon/shuzi.png", 564, 929);
    if (level >= 1) {
        m.put("ui/icon/btn_next.png", 585, 156.5);
        m.put("pickjuice/asking.png", 5, 300, 1, 0, 0.5);
        m.put("pickjuice/answer.png", 635, 300, 1, 1, 0.5);
    } else {
        m.put("pickjuice/tishi.png", 312, 687, 1, 0, 0.4);
    }
    pack.preview()->addMock("mock_" + name, name, m.pic());
}

void decoScene(Pack& pack, int cup, int lid, int f, int straw, int scene, const std::string& name) {
    Mock m(pack);
    // A negative scene takes the plain background. Numbers 0 to 4 come from the free folder and
    // higher ones from its parent, so scene 8 loads deco/scenes/scenes8.jpg.
    m.put(scene < 0 ? "deco/bg.jpg"
                    : (scene < 5 ? "deco/scenes/free/scenes" : "deco/scenes/scenes") + std::to_string(scene) + ".jpg",
          320, 480);
    m.put(lidBehindName(lid), 361.5, 570.5);
    m.put(cupBehindName(cup), 362, 341.5);
    Pic s(geo::kMaskW, geo::kMaskH);
    // The second flavour is six places further on, wrapped around the flavour count, so it stays a
    // valid index for any f.
    slushInMask(pack, f, 1, s, (f + 6) % kFlavourCount);
    m.putSurface(s.surface(), 363, 400.5, 1.24);
    m.put((straw < 5 ? "deco/straw/free/straw" : "deco/straw/straw") + std::to_string(straw) + ".png", 340, 480.5);
    // Fruit and sprinkles go in before the front halves and so appear inside the drink; the
    // sticker comes after them and sits on the outside.
    m.put("deco/fruits/free/fruits0.png", 300, 600, 0.6);
    m.put("deco/sprinkles/free/sprinkles1.png", 400, 560, 0.6);
    m.put(cupFrontName(cup), 362, 341.5);
    m.put(lidFrontName(lid), 361.5, 570.5);
    m.put("deco/sticker/free/sticker2.png", 250, 250, 0.5);
    // Same centre and scale as the sticker, so the sheet shows how the selection frame fits around
    // it.
    m.put("spriteButton/dec_zoom_box.png", 250, 250, 0.5);
    m.put("ui/icon/board.png", 90, 500);
    for (int k = 0; k < 4; ++k) m.put("deco/icon_fruits/icon_fruits" + std::to_string(k) + ".png", 90, 650 - k * 96);
    const char* cats[5] = {"sprinkles", "fruits", "sticker", "straw", "scenes"};
    // Five buttons 128 apart fill the 640 width, with centres from 64 to 576. Only the second one
    // uses its _h picture.
    for (int k = 0; k < 5; ++k)
        m.put(std::string("ui/icon/btn_") + cats[k] + (k == 1 ? "_h.png" : ".png"), 64 + k * 128, 830);
    m.put("ui/icon/use_1.png", 540, 680);
    m.put("ui/icon/shuzi.png", 564, 929);
    m.put("ui/icon/btn_next.png", 585, 156.5);
    pack.preview()->addMock("mock_" + name, name, m.pic());
}

void selectScenes(Pack& pack) {
    {
        Mock m(pack);
        m.put("selectcup/bg.jpg", 320, 480);
        // The desks stand 90 below the canvas edge, anchored at their bottom. The back desk comes
        // first because the tray has to rise in front of it.
        m.put("selectcup/desk_2.png", 320, -90, 1, 0.5, 0);
        for (int k = 0; k < 4; ++k)
            m.put("selectcup/icon_cup/cup_" + std::to_string(k) + ".png", 86, 892 - 75 - k * 190);
        m.put("selectcup/suo.png", 86, 892 - 75 - 2 * 190);
        // 391 is 320 + 71, the centre of the slot that deskBack draws.
        m.put("selectcup/desk_3.png", 391, 214);
        // The tray picture is 300 high, so its bottom is at 214 - 150 = 64. Adding 130 puts the
        // foot of the cup at 194, close to the centre of the plate at 192.
        m.put(cupBehindName(3), 391 - 220 + 220, 214 - 150 + 130, 1, 0.5, 0);
        m.put(cupFrontName(3), 391, 214 - 150 + 130, 1, 0.5, 0);
        // Has to follow the tray and the cup, because it hides the tray's post below the counter
        // top.
        m.put("selectcup/desk_1.png", 320, -90, 1, 0.5, 0);
        m.put("ui/icon/use_5.png", 540, 820);
        m.put("ui/icon/shuzi.png", 564, 929);
        m.put("ui/icon/btn_next.png", 585, 156.5);
        pack.preview()->addMock("mock_select_cup", "select_cup", m.pic());
    }
    {
        Mock m(pack);
        m.put("selectlid/bg.jpg", 320, 480);
        m.put("selectlid/desk_0.png", 320, -90, 1, 0.5, 0);
        // Both cup halves come before both lid halves here, since the cup is empty and nothing has
        // to go between them.
        m.put(cupBehindName(7), 402, 371.5);
        m.put(cupFrontName(7), 402, 371.5);
        m.put(lidBehindName(5), 401.5, 600.5);
        m.put(lidFrontName(5), 401.5, 600.5);
        for (int k = 0; k < 6; ++k)
            m.put("selectlid/icon_lid/lid_" + std::to_string(k) + ".png", 96, 842 - 25 - k * 90);
        m.put("ui/icon/use_5.png", 540, 820);
        m.put("ui/icon/shuzi.png", 564, 929);
        m.put("ui/icon/btn_next.png", 585, 156.5);
        pack.preview()->addMock("mock_select_lid", "select_lid", m.pic());
    }
}

void homeAndGame(Pack& pack) {
    {
        Mock m(pack);
        m.put("home/bg.jpg", 320, 480);
        m.put("home/cup.png", 335.5, 422.5);
        m.put("home/logo.png", 316.5, 807.5, 0.85);
        m.put("ui/home/btn_moregames_big.png", 124.5, 273.5);
        m.put("ui/home/btn_start.png", 321.5, 276);
        m.put("ui/home/btn_favorite.png", 514.5, 273.5);
        m.put("ui/home/btn_sound_on.png", 590.5, 897);
        pack.preview()->addMock("mock_home", "home", m.pic());
    }
    {
        Mock m(pack);
        m.put("minigame/bg.jpg", 320, 480);
        m.put("minigame/hentiao.png", 320, 180);
        // Rows run from the top of the screen down, so the y values fall as r grows, and i counts
        // the holes row by row from the top left.
        const double hx[3] = {104, 322, 532}, hy[3] = {781.5, 589.5, 401.5};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                int i = r * 3 + c;
                m.put("minigame/hole.png", hx[c], hy[r]);
                if (i == 4) {
                    m.put("minigame/screw_1_0.png", hx[c], hy[r] + 10);
                    // Anchored at the lower right corner, 260 right of the screw and 40 below its
                    // centre, and turned 30 degrees anticlockwise around that corner.
                    m.put("minigame/Handy Tool_big.png", hx[c] + 260, hy[r] + 10 - 40, 1, 1, 0, -30);
                } else if (i == 6) {
                    m.put("minigame/screw_2_0.png", hx[c], hy[r] + 10);
                } else if (i == 2) {
                    m.put("minigame/screw_1_0.png", hx[c], hy[r] + 10);
                    m.put("minigame/Electric Drill_big_1.png", hx[c], hy[r] + 10);
                } else {
                    // The remaining six holes take their picture from whether i is odd or even,
                    // and it sits 30 below the hole's centre instead of 10 above.
                    m.put("minigame/screw_0_" + std::to_string(i % 2) + ".png", hx[c], hy[r] - 30);
                }
            }
        m.put("minigame/Electric Drill.png", 84, 184);
        m.put("minigame/Luxury Tool.png", 266, 182);
        m.put("minigame/Handy Tool_h.png", 429.5, 178);
        m.put("minigame/don.png", 364, 927);
        m.put("minigame/pause.png", 45, 908);
        m.put("ui/icon/shuzi.png", 564, 929);
        m.put("ui/icon/btn_next.png", 585, 156.5);
        pack.preview()->addMock("mock_minigame", "minigame", m.pic());
    }
    {
        Mock m(pack);
        m.put("minigame/bg.jpg", 320, 480);
        m.put("minigame/win.png", 320, 650);
        for (int k = 0; k < 5; ++k) {
            // Five slots 105 apart, from x 110 to 530. xingxin_2 fills all five and xingxin_1 is
            // laid over the first three.
            m.put("minigame/xingxin_2.png", 320 - 315 + 105 * (k + 1), 650 - 210 + 160);
            if (k < 3) m.put("minigame/xingxin_1.png", 320 - 315 + 105 * (k + 1), 650 - 210 + 160);
        }
        m.put("minigame/again.png", 200, 350);
        m.put("minigame/next.png", 440, 350);
        pack.preview()->addMock("mock_win", "win", m.pic());
    }
    {
        Mock m(pack);
        m.put("favorite/bg.jpg", 320, 480);
        m.put("favorite/logo.png", 320, 920, 0.8);
        m.put("favorite/btn_back.png", 60, 860);
        m.put("favorite/btn_edit.png", 580, 860);
        m.put("dialog/frame.png", 320, 480);
        // The frame is 400 high around y 480, so 480 - 200 is its lower edge and the buttons sit
        // 100 above that.
        m.put("dialog/yes.png", 320 + 90, 480 - 200 + 100);
        m.put("dialog/no.png", 320 - 90, 480 - 200 + 100);
        pack.preview()->addMock("mock_favorite_dialog", "favorite_dialog", m.pic());
    }
}

}  // namespace

// Reads pictures back from the pack, so it belongs after the functions that write them.
void makeMockups(Pack& pack) {
    // The scene functions use preview() without checking it, so this test has to stay ahead of
    // them.
    if (!pack.preview()) return;
    // One scene below level 1 and one at exactly 1.0, so both branches of juiceScene appear on the
    // sheets.
    juiceScene(pack, 0, 0, 2, 0.55, "juice_pouring");
    juiceScene(pack, 5, 12, 6, 1.0, "juice_full");
    decoScene(pack, 11, 3, 0, 0, -1, "deco_default");
    decoScene(pack, 16, 9, 13, 7, 8, "deco_scene");
    selectScenes(pack);
    homeAndGame(pack);
}

}  // namespace gen
