/*
 * Saves generated content under one output folder, creating parent folders as needed. Pictures go
 * out as PNG or JPEG, then a reference to their surface is kept under the relative path and they
 * are offered to the preview, if there is one and the group is not empty. Later steps read these
 * surfaces back through get, so they see pictures from this run without decoding files. A picture
 * that cannot be written ends the program.
 */
#include "Pack.h"

#include "Preview.h"

#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace gen {

Pack::Pack(std::string outDir, Preview* preview) : out_(std::move(outDir)), preview_(preview) {}

Pack::~Pack() {
    // Drops the one reference held for each entry; a surface from get must not be used after this
    // unless the caller took its own reference.
    for (auto& c : cache_) cairo_surface_destroy(c.second);
}

cairo_surface_t* Pack::get(const std::string& rel) const {
    auto it = cache_.find(rel);
    return it == cache_.end() ? nullptr : it->second;
}

std::string Pack::path(const std::string& rel) const { return out_ + "/" + rel; }

void Pack::ensureDir(const std::string& file) const {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
}

void Pack::png(const std::string& rel, const Pic& pic, const std::string& group) {
    std::string p = path(rel);
    ensureDir(p);
    cairo_surface_flush(pic.surface());
    if (cairo_surface_write_to_png(pic.surface(), p.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", p.c_str());
        std::exit(1);
    }
    pngs_.push_back(p);
    // Saving the same path again releases the earlier surface first. The new entry shares the
    // surface with pic instead of copying it, so it outlives pic but would show later drawing on
    // it.
    if (cache_.count(rel)) cairo_surface_destroy(cache_[rel]);
    cache_[rel] = cairo_surface_reference(pic.surface());
    if (preview_ && !group.empty()) preview_->add(group, rel, pic);
}

void Pack::jpg(const std::string& rel, const Pic& pic, const std::string& group, int quality) {
    std::string p = path(rel);
    ensureDir(p);
    std::vector<uint8_t> px = pic.rgba();
    std::vector<uint8_t> rgb(static_cast<size_t>(pic.w()) * pic.h() * 3);
    for (size_t i = 0, n = static_cast<size_t>(pic.w()) * pic.h(); i < n; ++i) {
        unsigned a = px[i * 4 + 3];
        // Blends over white by alpha: value 100 at alpha 128 gives (12800 + 255 * 127) / 255 =
        // 177, and alpha 0 gives pure white.
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = static_cast<uint8_t>((px[i * 4 + c] * a + 255 * (255 - a)) / 255);
    }
    FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", p.c_str());
        std::exit(1);
    }
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = pic.w();
    c.image_height = pic.h();
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on the colour space set above and would overwrite quality settings made
    // earlier, so this order matters.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    c.optimize_coding = TRUE;
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = &rgb[static_cast<size_t>(c.next_scanline) * pic.w() * 3];
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
    if (cache_.count(rel)) cairo_surface_destroy(cache_[rel]);
    // The cache holds the picture before flattening and compression.
    cache_[rel] = cairo_surface_reference(pic.surface());
    if (preview_ && !group.empty()) preview_->add(group, rel, pic);
}

void Pack::text(const std::string& rel, const std::string& content) {
    std::string p = path(rel);
    ensureDir(p);
    std::ofstream(p, std::ios::binary) << content;
}

void Pack::bytes(const std::string& rel, const std::vector<uint8_t>& data) {
    std::string p = path(rel);
    ensureDir(p);
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
}

void Pack::copy(const std::string& rel, const std::string& src) {
    std::string p = path(rel);
    ensureDir(p);
    std::filesystem::copy_file(src, p, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace gen
