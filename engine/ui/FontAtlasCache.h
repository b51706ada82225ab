#pragma once
// Glyph atlases shared by every label: one per font file, pixel size and
// outline width. Font files are read once and shared between their sizes.
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace engine {

class FontAtlas;

class FontAtlasCache {
public:
    static FontAtlasCache* getInstance();
    static void destroyInstance();

    // The atlas of a font (asset-relative or absolute path) at a size. A
    // missing or unreadable font gives a log line naming the file and null.
    FontAtlas* getFontAtlas(const std::string& fontFile, float size, int outlineSize = 0);
    // Forgets every atlas (their textures stay in the texture cache until purged).
    void purge();
    size_t getAtlasCount() const { return _atlases.size(); }

private:
    FontAtlasCache() = default;
    ~FontAtlasCache();

    using Key = std::tuple<std::string, int, int>;
    std::map<Key, FontAtlas*> _atlases;  // retained
    std::map<std::string, std::shared_ptr<std::vector<unsigned char>>> _fontFiles;
};

}  // namespace engine
