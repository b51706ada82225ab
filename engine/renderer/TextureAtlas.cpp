#include "renderer/TextureAtlas.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/Image.h"
#include "renderer/Texture2D.h"

namespace engine {

TextureAtlas::~TextureAtlas() {
    for (Page& p : _pages) p.texture->release();
}

bool TextureAtlas::accepts(int width, int height) {
    const int cellW = width + 2 * kBorder, cellH = height + 2 * kBorder;
    // Pictures up to an eighth of a page: bigger ones fill pages in few
    // pieces and leave much of them empty, and draw alone anyway.
    return width > 0 && height > 0 && cellW <= kPageSize && cellH <= kPageSize &&
           static_cast<long>(cellW) * cellH <= static_cast<long>(kPageSize) * kPageSize / 8;
}

bool TextureAtlas::place(Page& page, int w, int h, int& x, int& y) {
    // Shelves: rows of cells; a cell goes on the first shelf tall enough
    // that it does not waste more than a third of, else on a new shelf.
    for (Shelf& s : page.shelves)
        if (h <= s.height && h * 3 >= s.height * 2 && s.x + w <= kPageSize) {
            x = s.x;
            y = s.y;
            s.x += w;
            return true;
        }
    if (page.nextY + h > kPageSize) return false;
    page.shelves.push_back({page.nextY, h, w});
    x = 0;
    y = page.nextY;
    page.nextY += h;
    return true;
}

Texture2D* TextureAtlas::pack(const Image& image) {
    const int w = image.getWidth(), h = image.getHeight();
    if (!accepts(w, h) || !image.getData()) return nullptr;
    const int cellW = w + 2 * kBorder, cellH = h + 2 * kBorder;
    // Only the newest page takes new pictures: the pictures a scene loads
    // together share pages and batch, and those pages go with the scene
    // (older pages keep their room for nobody rather than mixing scenes).
    int x = 0, y = 0;
    Page* page = nullptr;
    if (!_pages.empty() && place(_pages.back(), cellW, cellH, x, y)) page = &_pages.back();
    if (!page) {
        auto* tex = new Texture2D();
        if (!tex->initWithData(nullptr, kPageSize, kPageSize, true)) {
            tex->release();
            return nullptr;
        }
        tex->setPath("atlas page");
        _pages.push_back(Page{tex, {}, 0});
        page = &_pages.back();
        place(*page, cellW, cellH, x, y);
    }

    // The picture with its border of repeated edge pixels, premultiplied.
    std::vector<uint8_t> cell(static_cast<size_t>(cellW) * cellH * 4);
    const auto* src = image.getData();
    for (int cy = 0; cy < cellH; ++cy) {
        const int sy = std::clamp(cy - kBorder, 0, h - 1);
        for (int cx = 0; cx < cellW; ++cx) {
            const int sx = std::clamp(cx - kBorder, 0, w - 1);
            const uint8_t* s = src + (static_cast<size_t>(sy) * w + sx) * 4;
            uint8_t* d = &cell[(static_cast<size_t>(cy) * cellW + cx) * 4];
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = s[3];
        }
    }
    if (!image.hasPremultipliedAlpha()) Texture2D::premultiply(cell.data(), cell.data(), cell.size() / 4);
    page->texture->updateWithData(cell.data(), x, y, cellW, cellH);

    auto* region = new Texture2D();
    region->initAsRegion(page->texture, x + kBorder, y + kBorder, w, h);
    return region;
}

void TextureAtlas::purgeEmptyPages() {
    for (auto it = _pages.begin(); it != _pages.end();) {
        if (it->texture->getReferenceCount() == 1) {
            it->texture->release();
            it = _pages.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
