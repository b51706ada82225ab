/*
 * Keeps one FontAtlas for each combination of resolved path, rounded size and outline width, and
 * creates it on first request. Labels store the returned pointer without retaining it, so the
 * reference held here is what keeps an atlas alive until purge() or destroyInstance().
 */
#include "ui/FontAtlasCache.h"

#include <cmath>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "ui/FontAtlas.h"

namespace engine {

namespace {
FontAtlasCache* g_instance = nullptr;
}

FontAtlasCache* FontAtlasCache::getInstance() {
    if (!g_instance) g_instance = new FontAtlasCache();
    return g_instance;
}

void FontAtlasCache::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

FontAtlasCache::~FontAtlasCache() { purge(); }

void FontAtlasCache::purge() {
    for (auto& [key, atlas] : _atlases) atlas->release();
    _atlases.clear();
    _fontFiles.clear();
}

FontAtlas* FontAtlasCache::getFontAtlas(const std::string& fontFile, float size, int outlineSize) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fontFile);
    // Sizes are rounded before the lookup, so 23.6 and 24.2 share the 24 pixel atlas; anything
    // below 0.5 becomes 1.
    const int pixels = std::max(1, static_cast<int>(std::lround(size)));
    const int outline = std::max(0, outlineSize);
    Key key{path, pixels, outline};
    if (auto it = _atlases.find(key); it != _atlases.end()) return it->second;

    // This is a reference into the map, so it must not be used once the entry is erased on a
    // failure path.
    auto& data = _fontFiles[path];
    if (!data) {
        if (fontFile.empty() || !files->isFileExist(path)) {
            if (firstReportAbout(path))
                logWithTag(LogLevel::Warning, "font", "font file not found: %s", fontFile.c_str());
            _fontFiles.erase(path);
            return nullptr;
        }
        data = std::make_shared<std::vector<unsigned char>>(files->getDataFromFile(path));
    }
    FontAtlas* atlas = FontAtlas::create(data, path, pixels, outline);
    if (!atlas) {
        _fontFiles.erase(path);
        return nullptr;
    }
    atlas->retain();
    _atlases[key] = atlas;
    return atlas;
}

}  // namespace engine
