#include "support/TestPictures.h"

#include <filesystem>
#include <fstream>

#include "base/Director.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace frosttest {

using namespace engine;

std::vector<uint8_t> paintPixels(int w, int h, const PixelFn& colourAt) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = colourAt(x, y);
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return px;
}

std::vector<uint8_t> solidPixels(int w, int h, Color4B c) {
    return paintPixels(w, h, [c](int, int) { return c; });
}

namespace {
Texture2D* cachedTexture(const std::string& key, int w, int h, const std::vector<uint8_t>& px) {
    RefPtr<Image> img(new Image());
    // Gives up the reference that came with new; the RefPtr keeps its own and frees the image on
    // return.
    img->release();
    img->initWithRawData(px.data(), px.size(), w, h);
    return Director::getInstance()->getTextureCache()->addImage(img.get(), key);
}
}  // namespace

Texture2D* paintedTexture(const std::string& key, int w, int h, const PixelFn& colourAt, bool sharp) {
    Texture2D* t = cachedTexture(key, w, h, paintPixels(w, h, colourAt));
    if (t && sharp) t->setAliasTexParameters();
    return t;
}

Texture2D* solidTexture(const std::string& key, Color4B c, int w, int h) {
    return cachedTexture(key, w, h, solidPixels(w, h, c));
}

Texture2D* solidPicture(const std::string& name, Color4B c, int w, int h) {
    return solidTexture(FileUtils::getInstance()->fullPathForFilename(name), c, w, h);
}

bool writeSolidPng(const std::string& path, int w, int h, Color4B c) {
    return writePng(path, w, h, solidPixels(w, h, c));
}

bool writePaintedPng(const std::string& path, int w, int h, const PixelFn& colourAt) {
    return writePng(path, w, h, paintPixels(w, h, colourAt));
}

bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& px) {
    std::vector<uint8_t> png;
    if (!Image::encodePNG(px.data(), w, h, true, png)) return false;
    std::error_code ec;
    const std::filesystem::path full(path);
    if (full.has_parent_path()) std::filesystem::create_directories(full.parent_path(), ec);
    std::ofstream out(full, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

}  // namespace frosttest
