#pragma once
// Pictures and a font for the widget tests, made in a temporary asset root so
// the tests know every size exactly and do not depend on the content pack.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine.h"

namespace widgettest {

// Writes a solid w x h PNG at `root`/`relPath`.
inline bool writePicture(const std::string& root, const std::string& relPath, int w, int h,
                         engine::Color4B c = engine::Color4B(200, 120, 40, 255)) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    std::vector<uint8_t> png;
    if (!engine::Image::encodePNG(px.data(), w, h, true, png)) return false;
    std::filesystem::path full = std::filesystem::path(root) / relPath;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

// The game's font under its asset name: the content pack's own when it is
// there, otherwise a system TrueType font standing in for it.
inline bool installFont(const std::string& root) {
    const std::vector<std::string> candidates = {
        std::string(FROSTCUP_SOURCE_ASSETS) + "/fonts/BRLNSDB.TTF",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
    };
    std::filesystem::create_directories(root + "/fonts");
    for (const auto& c : candidates) {
        std::error_code ec;
        if (std::filesystem::exists(c, ec)) {
            std::filesystem::copy_file(c, root + "/fonts/BRLNSDB.TTF",
                                       std::filesystem::copy_options::overwrite_existing, ec);
            return !ec;
        }
    }
    return false;
}

// Makes `root` the asset root, so relative paths resolve into it.
inline void useAssetRoot(const std::string& root) {
    std::filesystem::create_directories(root);
    engine::FileUtils::getInstance()->setAssetRoot(root);
}

}  // namespace widgettest
