// Writes the files of the content pack under the output folder and keeps the
// list of written pictures for the contact sheets.
#pragma once

#include "Gfx.h"

#include <map>
#include <string>
#include <vector>

namespace gen {

class Preview;

class Pack {
public:
    Pack(std::string outDir, Preview* preview);
    std::string path(const std::string& rel) const;
    // Saves a picture as PNG and shows it on the contact sheet `group`.
    void png(const std::string& rel, const Pic& pic, const std::string& group);
    // Saves a picture (flattened on white) as baseline JPEG.
    void jpg(const std::string& rel, const Pic& pic, const std::string& group, int quality = 85);
    void text(const std::string& rel, const std::string& content);
    void copy(const std::string& rel, const std::string& src);
    void bytes(const std::string& rel, const std::vector<uint8_t>& data);
    const std::vector<std::string>& pngFiles() const { return pngs_; }
    Preview* preview() const { return preview_; }
    // A picture written earlier in this run (for the mock-ups), or null.
    cairo_surface_t* get(const std::string& rel) const;
    ~Pack();

private:
    void ensureDir(const std::string& file) const;
    std::string out_;
    Preview* preview_;
    std::vector<std::string> pngs_;
    std::map<std::string, cairo_surface_t*> cache_;
};

}  // namespace gen
