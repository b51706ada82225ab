/*
 * Keeps a scaled copy of each added picture under its group, then lays each group out as a grid
 * and saves it as one PNG named after the group. Pictures have to be added before write() runs.
 * The scaled surfaces belong to this object and are freed in its destructor, so write() only reads
 * them.
 */
#include "Preview.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace gen {

Preview::~Preview() {
    for (auto& g : groups_)
        for (auto& i : g.second) cairo_surface_destroy(i.s);
}

void Preview::add(const std::string& group, const std::string& label, const Pic& pic, int maxSide) {
    if (maxSide <= 0) maxSide = 260;
    // The cap at 1.0 means small pictures are not enlarged. With a limit of 260, 520x260 gives 0.5
    // and a 260x130 copy.
    double sc = std::min(1.0, static_cast<double>(maxSide) / std::max(pic.w(), pic.h()));
    int w = std::max(1, static_cast<int>(std::lround(pic.w() * sc)));
    int h = std::max(1, static_cast<int>(std::lround(pic.h() * sc)));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, sc, sc);
    cairo_set_source_surface(cr, pic.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string l = label;
    auto slash = l.rfind('/');
    if (slash != std::string::npos) l = l.substr(slash + 1);
    groups_[group].push_back({l, s, w, h});
}

void Preview::addMock(const std::string& group, const std::string& label, const Pic& pic) {
    add(group, label, pic, 1400);
}

void Preview::write() const {
    std::filesystem::create_directories(dir_);
    for (const auto& [name, items] : groups_) {
        int cw = 0, ch = 0;
        for (const auto& i : items) {
            cw = std::max(cw, i.w);
            ch = std::max(ch, i.h);
        }
        // Room for 8 pixels at each side, 4 above the picture and the label below.
        cw += 16;
        ch += 30;
        // For 20 items in 276-wide cells, 2400 / 276 gives 8 columns and so 3 rows. A cell wider
        // than 2400 gives 0, which is raised to 1.
        int cols = std::max(1, std::min(static_cast<int>(items.size()), 2400 / cw));
        int rows = (static_cast<int>(items.size()) + cols - 1) / cols;
        Pic sheet(cols * cw, rows * ch);
        cairo_t* cr = sheet.cr();
        // Checkerboard shows transparency.
        for (int y = 0; y < sheet.h(); y += 16)
            for (int x = 0; x < sheet.w(); x += 16) {
                double v = ((x / 16 + y / 16) % 2) ? 0.86 : 0.95;
                cairo_set_source_rgb(cr, v, v, v);
                cairo_rectangle(cr, x, y, 16, 16);
                cairo_fill(cr);
            }
        for (size_t k = 0; k < items.size(); ++k) {
            const auto& i = items[k];
            int cx = static_cast<int>(k % cols) * cw, cy = static_cast<int>(k / cols) * ch;
            cairo_set_source_rgba(cr, 0.2, 0.2, 0.5, 0.35);
            cairo_set_line_width(cr, 1);
            cairo_rectangle(cr, cx + 8 + 0.5, cy + 4 + 0.5, i.w - 1, i.h - 1);
            cairo_stroke(cr);
            cairo_set_source_surface(cr, i.s, cx + 8, cy + 4);
            cairo_paint(cr);
            text(cr, i.label, cx + cw / 2.0, cy + ch - 12, 13, hex(0x202040));
        }
        cairo_surface_write_to_png(sheet.surface(), (dir_ + "/" + name + ".png").c_str());
    }
}

}  // namespace gen
