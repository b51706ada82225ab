#include "renderer/TextureAtlas.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/WorkCounters.h"
#include "platform/Image.h"
#include "renderer/GL.h"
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

bool TextureAtlas::place(Page& page, int w, int h, int& x, int& y, bool anyShelf) {
    // Shelves: rows of cells; a cell goes on the first shelf tall enough
    // that it does not waste more than a third of, else on a new shelf.
    for (Shelf& s : page.shelves)
        if (h <= s.height && h * 3 >= s.height * 2 && s.x + w <= kPageSize) {
            x = s.x;
            y = s.y;
            s.x += w;
            return true;
        }
    if (page.nextY + h > kPageSize) {
        if (!anyShelf) return false;
        for (Shelf& s : page.shelves)
            if (h <= s.height && s.x + w <= kPageSize) {
                x = s.x;
                y = s.y;
                s.x += w;
                return true;
            }
        return false;
    }
    page.shelves.push_back({page.nextY, h, w});
    x = 0;
    y = page.nextY;
    page.nextY += h;
    return true;
}

TextureAtlas::Page* TextureAtlas::placeInNewestPage(int w, int h, int& x, int& y, bool anyShelf) {
    if (!_pages.empty() && place(_pages.back(), w, h, x, y, anyShelf)) return &_pages.back();
    auto* tex = new Texture2D();
    if (!tex->initWithData(nullptr, kPageSize, kPageSize, true)) {
        tex->release();
        return nullptr;
    }
    tex->setPath("atlas page");
    _pages.push_back(Page{tex, {}, 0});
    place(_pages.back(), w, h, x, y, anyShelf);
    return &_pages.back();
}

namespace {

// The part of a picture outside which every pixel is wholly transparent,
// widened by a margin of transparent pixels so that filtering at its edge
// reads what it would read in the whole picture. The whole picture when
// trimming would save little.
struct Stored {
    int x, y, w, h;
};
Stored storedPart(const uint8_t* px, int w, int h) {
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = px + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x)
            if (row[x * 4 + 3] != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    }
    if (maxX < 0) return {0, 0, 1, 1};  // nothing shows: one transparent pixel
    constexpr int kMargin = 2;
    Stored s{std::max(0, minX - kMargin), std::max(0, minY - kMargin), 0, 0};
    s.w = std::min(w, maxX + 1 + kMargin) - s.x;
    s.h = std::min(h, maxY + 1 + kMargin) - s.y;
    if (static_cast<long>(s.w) * s.h * 10 > static_cast<long>(w) * h * 9) return {0, 0, w, h};
    return s;
}

// The page area a packed picture takes: its stored part and the border.
long cellArea(const Texture2D* picture) {
    const Rect stored = picture->getStoredRect();
    return static_cast<long>(stored.size.width + 2 * TextureAtlas::kBorder) *
           static_cast<long>(stored.size.height + 2 * TextureAtlas::kBorder);
}

}  // namespace

void TextureAtlas::compact(const std::vector<Texture2D*>& pictures) {
    purgeEmptyPages();
    constexpr long kPageArea = static_cast<long>(kPageSize) * kPageSize;
    // The pages older than the newest, by index: moving may add pages at the
    // end, and those (and the newest) only take pictures.
    const size_t older = _pages.empty() ? 0 : _pages.size() - 1;
    for (size_t i = 0; i < older; ++i) {
        Texture2D* page = _pages[i].texture;
        std::vector<Texture2D*> onPage;
        long used = 0;
        for (Texture2D* p : pictures)
            if (p->getAtlasPage() == page) {
                onPage.push_back(p);
                used += cellArea(p);
            }
        if (onPage.empty() || used * 3 > kPageArea) continue;
        if (static_cast<size_t>(page->getReferenceCount()) != onPage.size() + 1) continue;  // held elsewhere too
        for (Texture2D* p : onPage)
            if (!move(p)) break;
    }
    purgeEmptyPages();
}

bool TextureAtlas::move(Texture2D* picture) {
    Texture2D* from = picture->getAtlasPage();
    // The cell holds the picture's stored part (all of it unless trimmed).
    const Rect stored = picture->getStoredRect();
    const int sx = static_cast<int>(stored.origin.x), sy = static_cast<int>(stored.origin.y);
    const int cellW = static_cast<int>(stored.size.width) + 2 * kBorder;
    const int cellH = static_cast<int>(stored.size.height) + 2 * kBorder;
    // Survivors of a left scene only need to fit: on any shelf with room,
    // so compacting does not open more pages than it empties.
    int x = 0, y = 0;
    Page* newest = placeInNewestPage(cellW, cellH, x, y, true);
    if (!newest) return false;
    Texture2D* to = newest->texture;
    if (to == from) return true;
    // Page to page on the GPU: the old page as the read framebuffer.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, from->getName(), 0);
    glBindTexture(GL_TEXTURE_2D, to->getName());
    ++workCounters().atlasMoves;
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x, y, picture->getAtlasX() + sx - kBorder,
                        picture->getAtlasY() + sy - kBorder, cellW, cellH);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &fbo);
    CHECK_GL_ERROR();
    picture->moveToAtlasPage(to, x + kBorder - sx, y + kBorder - sy);
    return true;
}

Texture2D* TextureAtlas::pack(const Image& image) {
    const int w = image.getWidth(), h = image.getHeight();
    if (w <= 0 || h <= 0 || !image.getData()) return nullptr;
    const auto* src = image.getData();
    // Transparent margins stay out of the page: more pictures share a page
    // (and draw together), and big pictures with small content fit at all.
    const Stored part = storedPart(src, w, h);
    if (!accepts(part.w, part.h)) return nullptr;
    const int cellW = part.w + 2 * kBorder, cellH = part.h + 2 * kBorder;
    // Only the newest page takes new pictures: the pictures a scene loads
    // together share pages and batch, and those pages go with the scene
    // (older pages keep their room for nobody rather than mixing scenes).
    int x = 0, y = 0;
    Page* page = placeInNewestPage(cellW, cellH, x, y, false);
    if (!page) return nullptr;

    // The stored part with its border of repeated edge pixels, premultiplied.
    std::vector<uint8_t> cell(static_cast<size_t>(cellW) * cellH * 4);
    for (int cy = 0; cy < cellH; ++cy) {
        const int sy = part.y + std::clamp(cy - kBorder, 0, part.h - 1);
        for (int cx = 0; cx < cellW; ++cx) {
            const int sx = part.x + std::clamp(cx - kBorder, 0, part.w - 1);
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
    region->initAsTrimmedRegion(page->texture, x + kBorder, y + kBorder, w, h,
                                Rect(static_cast<float>(part.x), static_cast<float>(part.y), static_cast<float>(part.w),
                                     static_cast<float>(part.h)));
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
