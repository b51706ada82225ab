// Contact sheets: every picture of a catalogue side by side on a checkerboard,
// so a reviewer sees the whole pack at a glance. Not shipped.
#pragma once

#include "Gfx.h"

#include <map>
#include <string>
#include <vector>

namespace gen {

class Preview {
public:
    explicit Preview(std::string dir) : dir_(std::move(dir)) {}
    ~Preview();
    // Keeps a copy of the picture (scaled down to at most maxSide) for the sheet.
    void add(const std::string& group, const std::string& label, const Pic& pic, int maxSide = 0);
    // A picture that is not part of the pack (a mock-up of a scene, say).
    void addMock(const std::string& group, const std::string& label, const Pic& pic);
    void write() const;

private:
    struct Item {
        std::string label;
        cairo_surface_t* s;
        int w, h;
    };
    std::string dir_;
    std::map<std::string, std::vector<Item>> groups_;
};

}  // namespace gen
