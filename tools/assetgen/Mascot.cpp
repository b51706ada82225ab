// The loading mascot "mimbo": part pictures and an armature file in the
// engine's format (bones with rest poses, one looping animation). A small
// evaluator of the same file draws a few poses for the contact sheet.
#include "Catalogue.h"
#include "Preview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace gen {
namespace {

// Draws a jointed character as six small pictures, writes its skeleton and motion as JSON, and can
// pose the same data again for the preview. makeMascot() is the entry: bones() and tracks() give
// it two lists, json() turns them into the file, and pose() paints them at a chosen time with
// values from sample(). The lists are tied together by plain strings: a track names its bone, and
// a bone names its parent and its picture. Angles are in degrees and y points up in this data,
// while the pictures count y downwards.
const std::string kDir = "loading/Export/mimbo/";

// Rest pose of one part, relative to its parent. bones() fills the fields by position, so
// inserting or moving one shifts the values after it.
struct Bone {
    std::string name, parent, image;
    // ax and ay place the pivot as fractions of the picture, with ay counted from the bottom: 0.1
    // of the 190 px head is 19 px above its lower edge.
    double x = 0, y = 0, rot = 0, sx = 1, sy = 1, ax = 0.5, ay = 0.5, opacity = 255;
    int z = 0;
};

// NAN marks a value the key does not set: json() omits it and sample() uses the bone's rest value.
// Zero could not serve as the marker, since it is a real position, angle and opacity here.
struct Key {
    double t;
    double x = NAN, y = NAN, rot = NAN, sx = NAN, sy = NAN, opacity = NAN;
    const char* ease = nullptr;
};

// The bone name must match a Bone exactly, because sample() compares strings and quietly keeps the
// rest pose when nothing matches. Keys must be in rising time order, with at least one present.
struct Track {
    std::string bone;
    std::vector<Key> keys;
};

// Each track ends on the value it began with, so the loop restarts without a jump. The blink's
// last key is at 1.3, and its value simply holds from there.
constexpr double kDuration = 1.6;

// A parent must stand before its children, because pose() walks the list once and reads the
// parent's finished matrix.
std::vector<Bone> bones() {
    std::vector<Bone> b;
    auto add = [&](Bone x) { b.push_back(x); };
    // The root only scales the whole character up; it shows no picture.
    add({"root", "", "", 0, 0, 0, 1.5, 1.5, 0.5, 0.5, 255, 0});
    add({"body", "root", "body.png", 0, 0, 0, 1, 1, 0.5, 0.5, 255, 2});
    add({"foot_l", "body", "foot.png", -42, -74, 0, 1, 1, 0.5, 0.5, 255, 1});
    add({"foot_r", "body", "foot.png", 42, -74, 0, -1, 1, 0.5, 0.5, 255, 1});
    // The arm pivots on its left edge, so the -1 scale makes it point left. Mirroring applies
    // before the turn, which is why +20 lifts this arm just as -20 lifts the right one.
    add({"arm_l", "body", "arm.png", -70, 4, 20, -1, 1, 0.0, 0.5, 255, 3});
    add({"arm_r", "body", "arm.png", 70, 4, -20, 1, 1, 0.0, 0.5, 255, 3});
    add({"head", "body", "head.png", 0, 92, 0, 1, 1, 0.5, 0.1, 255, 5});
    add({"straw", "head", "straw.png", 44, 120, 14, 1, 1, 0.5, 0.0, 255, 4});
    // Invisible at rest. The head's pivot is at row 171 of its picture, so 67 up is row 104, the y
    // that drawHead() passes to face().
    add({"blink", "head", "blink.png", 0, 67, 0, 1, 1, 0.5, 0.5, 0, 6});
    return b;
}

std::vector<Track> tracks() {
    auto k = [](double t) {
        Key x;
        x.t = t;
        return x;
    };
    std::vector<Track> tr;
    {
        Track t{"body", {}};
        Key a = k(0);
        a.y = 0;
        a.sy = 1.0;
        a.sx = 1.0;
        Key b = k(0.4);
        b.y = 14;
        b.sy = 1.04;
        b.sx = 0.97;
        b.ease = "out";
        Key c = k(0.8);
        c.y = 0;
        c.sy = 0.95;
        c.sx = 1.04;
        c.ease = "in";
        Key d = k(1.2);
        d.y = 14;
        d.sy = 1.04;
        d.sx = 0.97;
        d.ease = "out";
        Key e = k(1.6);
        e.y = 0;
        e.sy = 1.0;
        e.sx = 1.0;
        e.ease = "in";
        t.keys = {a, b, c, d, e};
        tr.push_back(t);
    }
    {
        Track t{"head", {}};
        Key a = k(0);
        a.rot = -6;
        Key b = k(0.8);
        b.rot = 6;
        b.ease = "inOut";
        Key c = k(1.6);
        c.rot = -6;
        c.ease = "inOut";
        t.keys = {a, b, c};
        tr.push_back(t);
    }
    {
        // Waving hello with the right arm (negative turns it upwards).
        Track t{"arm_r", {}};
        Key a = k(0);
        a.rot = -20;
        Key b = k(0.3);
        b.rot = -70;
        b.ease = "inOut";
        Key c = k(0.6);
        c.rot = -40;
        c.ease = "inOut";
        Key d = k(0.9);
        d.rot = -75;
        d.ease = "inOut";
        Key e = k(1.25);
        e.rot = -20;
        e.ease = "inOut";
        Key f = k(1.6);
        f.rot = -20;
        t.keys = {a, b, c, d, e, f};
        tr.push_back(t);
    }
    {
        Track t{"arm_l", {}};
        Key a = k(0);
        a.rot = 20;
        Key b = k(0.8);
        b.rot = 34;
        b.ease = "inOut";
        Key c = k(1.6);
        c.rot = 20;
        c.ease = "inOut";
        t.keys = {a, b, c};
        tr.push_back(t);
    }
    {
        Track t{"straw", {}};
        Key a = k(0);
        a.rot = 14;
        Key b = k(0.4);
        b.rot = 4;
        b.ease = "inOut";
        Key c = k(0.8);
        c.rot = 18;
        c.ease = "inOut";
        Key d = k(1.2);
        d.rot = 4;
        d.ease = "inOut";
        Key e = k(1.6);
        e.rot = 14;
        e.ease = "inOut";
        t.keys = {a, b, c, d, e};
        tr.push_back(t);
    }
    {
        // The pairs of equal keys hold the opacity flat. Without the one at 1.1 the closed eyes
        // would fade in slowly from the start of the loop.
        Track t{"blink", {}};
        Key a = k(0);
        a.opacity = 0;
        Key b = k(1.1);
        b.opacity = 0;
        Key c = k(1.14);
        c.opacity = 255;
        Key d = k(1.26);
        d.opacity = 255;
        Key e = k(1.3);
        e.opacity = 0;
        t.keys = {a, b, c, d, e};
        tr.push_back(t);
    }
    return tr;
}

// ---- part pictures ----
const Col kCupPink = hex(0xff8fb1);
const Col kSlush = hex(0x6fd3ff);

void drawBody(Pic& p) {
    cairo_t* cr = p.cr();
    // A little cup for a body, with stripes.
    cairo_new_path(cr);
    cairo_move_to(cr, 12, 10);
    cairo_line_to(cr, 148, 10);
    cairo_line_to(cr, 128, 150);
    cairo_curve_to(cr, 110, 158, 50, 158, 32, 150);
    cairo_close_path(cr);
    styleFill(cr, kCupPink, 5);
    // The clip keeps the stripes inside the cup's slanted sides. It has to be undone before the
    // rim, which is wider than the cup.
    cairo_save(cr);
    cairo_move_to(cr, 12, 10);
    cairo_line_to(cr, 148, 10);
    cairo_line_to(cr, 128, 150);
    cairo_line_to(cr, 32, 150);
    cairo_close_path(cr);
    cairo_clip(cr);
    for (int k = 0; k < 6; ++k) {
        polygon(cr, {{k * 36.0 - 20, 0}, {k * 36.0 - 4, 0}, {k * 36.0 - 30, 160}, {k * 36.0 - 46, 160}});
        setCol(cr, alpha(hex(0xffffff), 0.7));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    roundRect(cr, 4, 2, 152, 22, 11);
    styleFill(cr, hex(0xffffff), 4.5);
    glint(cr, 30, 36, 12, 80, 0.5);
}

void drawHead(Pic& p) {
    cairo_t* cr = p.cr();
    // A big round scoop of blue slush with a happy face.
    std::vector<std::pair<double, double>> pts;
    for (int k = 0; k < 24; ++k) {
        double a = k * 2 * M_PI / 24;
        // Odd points bulge out and even ones dip in, giving radii of 97 and 90. Where the sine
        // reaches 0.3, on the lower part since y points down, the ripple shrinks to 93.5 and 91.4.
        double r = 92 + ((k % 2) ? 5 : -2) * (std::sin(a) < 0.3 ? 1 : 0.3);
        pts.push_back({110 + r * std::cos(a), 96 + r * 0.88 * std::sin(a)});
    }
    smoothClosed(cr, pts);
    styleFill(cr, kSlush, 5, 0.45);
    Rng rng(808);
    for (int k = 0; k < 40; ++k) {
        // The square root spreads the flecks evenly over the area; a plain random radius would
        // crowd them in the middle.
        double a = rng.range(0, 2 * M_PI), r = std::sqrt(rng.uni()) * 78;
        double x = 110 + r * std::cos(a), y = 96 + r * 0.85 * std::sin(a);
        polygon(cr, {{x, y - 4}, {x + 2.5, y}, {x, y + 4}, {x - 2.5, y}});
        cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
        cairo_fill(cr);
    }
    glint(cr, 44, 30, 50, 16, 0.55);
    face(cr, 110, 104, 70, Mood::Grin);
}

void drawBlink(Pic& p) {
    // Closed eyes on the head's colour, laid over the open eyes.
    cairo_t* cr = p.cr();
    for (int d : {-1, 1}) {
        ellipse(cr, 50 + d * 35, 30, 16, 17);
        setCol(cr, lighten(kSlush, 0.1));
        cairo_fill(cr);
        cairo_new_path(cr);
        // Going the negative way from 9 to 171 degrees passes over the top, so each closed eye is
        // an upward bow. cairo_arc with the same angles would draw the lower half.
        cairo_arc_negative(cr, 50 + d * 35, 28, 10, M_PI * 0.05, M_PI * 0.95);
        outlineOnly(cr, ink(), 5);
    }
}

void drawArm(Pic& p) {
    cairo_t* cr = p.cr();
    roundRect(cr, 2, 10, 64, 22, 11);
    styleFill(cr, kCupPink, 4);
    circle(cr, 66, 21, 16);
    styleFill(cr, hex(0xffffff), 4);
}

void drawFoot(Pic& p) {
    cairo_t* cr = p.cr();
    ellipse(cr, 36, 22, 32, 16);
    styleFill(cr, hex(0x8c6cff), 4);
    glint(cr, 16, 10, 20, 6, 0.6);
}

void drawStrawPart(Pic& p) {
    cairo_t* cr = p.cr();
    roundRect(cr, 8, 2, 20, 116, 10);
    styleFill(cr, hex(0xffffff), 4);
    for (int k = 0; k < 6; ++k) {
        polygon(cr, {{8.0, 12.0 + k * 18}, {28.0, 4.0 + k * 18}, {28.0, 12.0 + k * 18}, {8.0, 20.0 + k * 18}});
        setCol(cr, hex(0xff4f7b));
        cairo_fill(cr);
    }
}

// ---- file ----
std::string num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

std::string json(const std::vector<Bone>& bs, const std::vector<Track>& ts) {
    std::ostringstream o;
    o << "{\n  \"format\": \"frost-armature\",\n  \"version\": 1,\n  \"armatures\": [\n    {\n      \"name\": "
         "\"mimbo\",\n"
      << "      \"bones\": [\n";
    // Names go into the quotes unescaped, so they must not contain quotes or backslashes.
    for (size_t i = 0; i < bs.size(); ++i) {
        const Bone& b = bs[i];
        o << "        { \"name\": \"" << b.name << "\", \"parent\": \"" << b.parent << "\", \"image\": \"" << b.image
          << "\", \"x\": " << num(b.x) << ", \"y\": " << num(b.y) << ", \"rotation\": " << num(b.rot)
          << ", \"scaleX\": " << num(b.sx) << ", \"scaleY\": " << num(b.sy) << ", \"anchorX\": " << num(b.ax)
          << ", \"anchorY\": " << num(b.ay) << ", \"opacity\": " << num(b.opacity) << ", \"z\": " << b.z << " }"
          << (i + 1 < bs.size() ? "," : "") << "\n";
    }
    o << "      ],\n      \"animations\": [\n        { \"name\": \"idle\", \"duration\": " << num(kDuration)
      << ", \"loop\": true,\n          \"tracks\": {\n";
    for (size_t i = 0; i < ts.size(); ++i) {
        o << "            \"" << ts[i].bone << "\": [\n";
        for (size_t k = 0; k < ts[i].keys.size(); ++k) {
            const Key& key = ts[i].keys[k];
            o << "              { \"t\": " << num(key.t);
            if (!std::isnan(key.x)) o << ", \"x\": " << num(key.x);
            if (!std::isnan(key.y)) o << ", \"y\": " << num(key.y);
            if (!std::isnan(key.rot)) o << ", \"rotation\": " << num(key.rot);
            if (!std::isnan(key.sx)) o << ", \"scaleX\": " << num(key.sx);
            if (!std::isnan(key.sy)) o << ", \"scaleY\": " << num(key.sy);
            if (!std::isnan(key.opacity)) o << ", \"opacity\": " << num(key.opacity);
            if (key.ease) o << ", \"ease\": \"" << key.ease << "\"";
            o << " }" << (k + 1 < ts[i].keys.size() ? "," : "") << "\n";
        }
        o << "            ]" << (i + 1 < ts.size() ? "," : "") << "\n";
    }
    o << "          } }\n      ]\n    }\n  ]\n}\n";
    return o.str();
}

// Linear evaluation of one value of a bone at time t (good enough for a preview).
double sample(const std::vector<Track>& ts, const std::string& bone, double Key::*field, double rest, double t) {
    // The first track with this bone's name decides, and a bone without one keeps its rest value.
    // Times before the first key or after the last get that key's value.
    for (const auto& tr : ts) {
        if (tr.bone != bone) continue;
        std::vector<std::pair<double, double>> pts;
        for (const auto& k : tr.keys) pts.push_back({k.t, std::isnan(k.*field) ? rest : k.*field});
        if (t <= pts.front().first) return pts.front().second;
        for (size_t i = 1; i < pts.size(); ++i)
            if (t <= pts[i].first) {
                // For the head at t = 0.28, between -6 at 0 and 6 at 0.8, u is 0.35 and the angle
                // is -1.8. The tiny minimum guards the division when two keys nearly coincide.
                double u = (t - pts[i - 1].first) / std::max(1e-9, pts[i].first - pts[i - 1].first);
                return pts[i - 1].second + (pts[i].second - pts[i - 1].second) * u;
            }
        return pts.back().second;
    }
    return rest;
}

// Works in two passes: first a matrix for each bone in list order, then painting in z order. Both
// are needed because a child can lie behind its parent, as the straw does behind the head.
void pose(Pic& out, double ox, double oy, double scale, double t, const std::vector<Bone>& bs,
          const std::vector<Track>& ts, std::map<std::string, const Pic*>& images) {
    struct Placed {
        cairo_matrix_t m;
        const Bone* b;
        double opacity;
    };
    std::map<std::string, cairo_matrix_t> world;
    std::vector<Placed> placed;
    for (const auto& b : bs) {
        cairo_matrix_t m;
        if (b.parent.empty()) {
            cairo_matrix_init_translate(&m, ox, oy);
            cairo_matrix_scale(&m, scale, scale);
        } else {
            m = world[b.parent];
        }
        double x = sample(ts, b.name, &Key::x, b.x, t), y = sample(ts, b.name, &Key::y, b.y, t);
        double r = sample(ts, b.name, &Key::rot, b.rot, t);
        double sx = sample(ts, b.name, &Key::sx, b.sx, t), sy = sample(ts, b.name, &Key::sy, b.sy, t);
        cairo_matrix_translate(&m, x, -y);  // y up in the file, down in the picture
        cairo_matrix_rotate(&m, r * M_PI / 180);
        cairo_matrix_scale(&m, sx, sy);
        // Stored after translation, rotation and scale, so children inherit all three; the root's
        // 1.5 reaches every part this way. Opacity is not passed down.
        world[b.name] = m;
        placed.push_back({m, &b, sample(ts, b.name, &Key::opacity, b.opacity, t)});
    }
    // A stable sort keeps the list order among equal depths, such as the two arms.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.b->z < b.b->z; });
    cairo_t* cr = out.cr();
    for (const auto& p : placed) {
        // A picture name absent from the map yields a null pointer here, and the part is skipped
        // below.
        const Pic* img = p.b->image.empty() ? nullptr : images[p.b->image];
        if (p.b->image.empty() || !img || p.opacity <= 0) continue;
        cairo_save(cr);
        cairo_set_matrix(cr, &p.m);
        // Shifts the picture so that its pivot falls on the bone's origin; the arm, for example,
        // moves by (0, -21). This must follow cairo_set_matrix, because cairo fixes the source to
        // the coordinates in force when it is set.
        cairo_set_source_surface(cr, img->surface(), -p.b->ax * img->w(), -(1 - p.b->ay) * img->h());
        cairo_paint_with_alpha(cr, p.opacity / 255.0);
        cairo_restore(cr);
    }
}

}  // namespace

void makeMascot(Pack& pack) {
    Pic body(160, 160), head(220, 190), blink(100, 60), arm(84, 42), foot(72, 44), straw(36, 120);
    drawBody(body);
    drawHead(head);
    drawBlink(blink);
    drawArm(arm);
    drawFoot(foot);
    drawStrawPart(straw);
    pack.png(kDir + "body.png", body, "mascot_parts");
    pack.png(kDir + "head.png", head, "mascot_parts");
    pack.png(kDir + "blink.png", blink, "mascot_parts");
    pack.png(kDir + "arm.png", arm, "mascot_parts");
    pack.png(kDir + "foot.png", foot, "mascot_parts");
    pack.png(kDir + "straw.png", straw, "mascot_parts");
    auto bs = bones();
    auto ts = tracks();
    pack.text(kDir + "mimbo.ExportJson", json(bs, ts));

    // The pictures and the armature are already packed here, so only the preview is left out.
    if (!pack.preview()) return;
    std::map<std::string, const Pic*> images = {{"body.png", &body}, {"head.png", &head}, {"blink.png", &blink},
                                                {"arm.png", &arm},   {"foot.png", &foot}, {"straw.png", &straw}};
    for (int k = 0; k < 6; ++k) {
        Pic p(560, 640);
        // Six steps run from 0 to 1.4, inside the 1.6 loop. The one at 1.12 falls midway through
        // the blink's fade, so the lids show at half strength.
        double t = k * 0.28;
        pose(p, 280, 420, 1.0, t, bs, ts, images);
        pack.preview()->add("mascot_poses", "t=" + num(t), p, 400);
    }
    // The loading screen as the game shows it: armature at 0.6 at (320, 630).
    Pic screen(640, 960);
    if (cairo_surface_t* bg = pack.get("loading/bg.png")) {
        cairo_set_source_surface(screen.cr(), bg, -64, -220);
        cairo_paint(screen.cr());
    }
    // The subtraction turns a height from the bottom into a row from the top, 330. At t = 0.3 the
    // waving arm is exactly on its -70 key.
    pose(screen, 320, 960 - 630, 0.6, 0.3, bs, ts, images);
    pack.preview()->addMock("mock_loading", "loading", screen);
}

}  // namespace gen
