#include "renderer/TextureAtlas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "base/WorkCounters.h"
#include "platform/Image.h"
#include "renderer/GL.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace engine {

TextureAtlas::~TextureAtlas() {
    for (Page& p : _pages) {
        releaseCopies(p);
        p.texture->_atlas = nullptr;  // pictures that outlive the atlas keep their cells
        p.texture->release();
    }
    for (Texture2D* c : _companions) c->release();
}

bool TextureAtlas::accepts(int width, int height) {
    const int cellW = width + 2 * kBorder, cellH = height + 2 * kBorder;
    // Pictures up to an eighth of a page: bigger ones fill pages in few
    // pieces and leave much of them empty, and draw alone anyway.
    return width > 0 && height > 0 && cellW <= kPageSize && cellH <= kPageSize &&
           static_cast<long>(cellW) * cellH <= static_cast<long>(kPageSize) * kPageSize / 8;
}

bool TextureAtlas::hasRoom(const Shelf& shelf, int w) {
    return shelf.x + w <= kPageSize ||
           std::any_of(shelf.free.begin(), shelf.free.end(), [w](const Span& f) { return f.w >= w; });
}

int TextureAtlas::putOnShelf(Shelf& shelf, int w) {
    // Where a picture that went left room, else at the shelf's end.
    for (auto f = shelf.free.begin(); f != shelf.free.end(); ++f)
        if (f->w >= w) {
            const int x = f->x;
            f->x += w;
            f->w -= w;
            if (f->w == 0) shelf.free.erase(f);
            return x;
        }
    const int x = shelf.x;
    shelf.x += w;
    return x;
}

bool TextureAtlas::place(Page& page, int w, int h, int& x, int& y) {
    // Shelves: rows of cells; a cell goes on the first shelf tall enough
    // that it does not waste more than a third of, else on a new shelf.
    for (Shelf& s : page.shelves)
        if (h <= s.height && h * 3 >= s.height * 2 && hasRoom(s, w)) {
            x = putOnShelf(s, w);
            y = s.y;
            return true;
        }
    if (page.nextY + h > kPageSize) {
        // No room for a new shelf: the lowest shelf it fits on, however much
        // of its height it leaves empty, rather than a new page.
        Shelf* best = nullptr;
        for (Shelf& s : page.shelves)
            if (h <= s.height && hasRoom(s, w) && (!best || s.height < best->height)) best = &s;
        if (!best) return false;
        x = putOnShelf(*best, w);
        y = best->y;
        return true;
    }
    page.shelves.push_back({page.nextY, h, w, {}});
    x = 0;
    y = page.nextY;
    page.nextY += h;
    return true;
}

void TextureAtlas::cellLeft(const Texture2D* page, int x, int y, int w, int h) {
    // Draws queued before the picture left may still read the cell (by the
    // page and their coordinates): it takes other pictures once they ran.
    if (find(page)) _leftCells.push_back({page, x, y, w, h, Renderer::completedRenders()});
}

void TextureAtlas::takeBackLeftCells() {
    const uint64_t renders = Renderer::completedRenders();
    auto ran = [renders](const LeftCell& c) { return c.renders < renders; };
    for (const LeftCell& c : _leftCells)
        if (ran(c)) freeCell(c.page, c.x, c.y, c.w, c.h);
    _leftCells.erase(std::remove_if(_leftCells.begin(), _leftCells.end(), ran), _leftCells.end());
}

void TextureAtlas::freeCell(const Texture2D* pageTexture, int x, int y, int w, int h) {
    Page* page = find(pageTexture);
    if (!page) return;
    auto shelf = std::find_if(page->shelves.begin(), page->shelves.end(),
                              [&](const Shelf& s) { return s.y == y && h <= s.height && x + w <= s.x; });
    if (shelf == page->shelves.end()) return;
    // The shelf's free spans stay in order and apart: the cell joins its
    // neighbours, and room at the shelf's end goes back to the shelf.
    std::vector<Span>& free = shelf->free;
    auto it = std::lower_bound(free.begin(), free.end(), x, [](const Span& f, int at) { return f.x < at; });
    it = free.insert(it, Span{x, w});
    if (it + 1 != free.end() && it->x + it->w == (it + 1)->x) {
        it->w += (it + 1)->w;
        free.erase(it + 1);
    }
    if (it != free.begin() && (it - 1)->x + (it - 1)->w == it->x) {
        (it - 1)->w += it->w;
        free.erase(it);
    }
    if (!free.empty() && free.back().x + free.back().w == shelf->x) {
        shelf->x = free.back().x;
        free.pop_back();
    }
    // Empty shelves at the bottom give their rows back.
    while (!page->shelves.empty() && page->shelves.back().x == 0) {
        page->nextY = page->shelves.back().y;
        page->shelves.pop_back();
    }
}

bool TextureAtlas::holdsCompanions(const Page& page) const {
    return std::all_of(_companions.begin(), _companions.end(), [&page](const Texture2D* companion) {
        return companion->getAtlasPage() == page.texture ||
               std::any_of(page.copies.begin(), page.copies.end(),
                           [companion](const Copy& c) { return c.of == companion; });
    });
}

TextureAtlas::Page* TextureAtlas::placeInScenePages(int w, int h, int& x, int& y) {
    takeBackLeftCells();
    if (!_pages.empty() && !_pages.back().givenUp && place(_pages.back(), w, h, x, y)) return &_pages.back();
    // Then the room that pictures of this scene left on its other pages, newest first.
    for (size_t i = _pages.size(); i-- > 1;) {
        Page& older = _pages[i - 1];
        if (older.serial < _scenePagesFrom || older.givenUp || !holdsCompanions(older)) continue;
        if (place(older, w, h, x, y)) return &older;
    }
    auto* tex = new Texture2D();
    if (!tex->initWithData(nullptr, kPageSize, kPageSize, true)) {
        tex->release();
        return nullptr;
    }
    tex->setPath("atlas page");
    tex->_atlas = this;
    _pages.push_back(Page{tex, {}, 0, {}});
    _pages.back().serial = _nextPageSerial++;
    addCompanionCopies(_pages.back());
    if (!place(_pages.back(), w, h, x, y)) return nullptr;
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
    beginCompaction();
    compactSome(pictures, std::numeric_limits<int>::max());
}

void TextureAtlas::beginCompaction() {
    purgeEmptyPages();
    // The pages older than the newest: moving may add pages at the end, and
    // those (and the newest) only take pictures.
    _compacting.clear();
    for (size_t i = 0; i + 1 < _pages.size(); ++i) _compacting.push_back(_pages[i].texture);
}

bool TextureAtlas::compactSome(const std::vector<Texture2D*>& pictures, int maxMoves) {
    constexpr long kPageArea = static_cast<long>(kPageSize) * kPageSize;
    int moves = 0;
    while (!_compacting.empty()) {
        const Texture2D* page = _compacting.front();
        // A page purged since is no longer one of ours.
        auto it = std::find_if(_pages.begin(), _pages.end(), [&](const Page& p) { return p.texture == page; });
        std::vector<Texture2D*> onPage;
        long used = 0;
        // A page whose pictures are away (given up) stays as it is.
        bool done = it == _pages.end() || it->givenUp;
        if (!done)
            done = std::any_of(pictures.begin(), pictures.end(),
                               [page](const Texture2D* p) { return p->getAtlasPage() == page && p->isPending(); });
        if (!done) {
            for (Texture2D* p : pictures)
                if (p->getAtlasPage() == page) {
                    onPage.push_back(p);
                    used += cellArea(p);
                }
            // Held elsewhere too (its companion copies count as the atlas's
            // own while nobody else draws them).
            const bool copiesUnused = std::all_of(it->copies.begin(), it->copies.end(),
                                                  [](const Copy& c) { return c.copy->getReferenceCount() == 1; });
            done = onPage.empty() || used * 3 > kPageArea || !copiesUnused ||
                   static_cast<size_t>(page->getReferenceCount()) != onPage.size() + 1 + it->copies.size();
        }
        for (size_t i = 0; !done && i < onPage.size(); ++i) {
            if (moves == maxMoves) {
                purgeEmptyPages();
                return true;
            }
            ++moves;
            if (!move(onPage[i])) done = true;
        }
        _compacting.erase(_compacting.begin());
    }
    purgeEmptyPages();
    return false;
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
    Page* page = placeInScenePages(cellW, cellH, x, y);
    if (!page) return false;
    Texture2D* to = page->texture;
    if (to == from) return true;
    copyCell(picture, to, x, y);
    picture->moveToAtlasPage(to, x + kBorder - sx, y + kBorder - sy);
    return true;
}

void TextureAtlas::copyCell(const Texture2D* picture, Texture2D* to, int x, int y) {
    const Rect stored = picture->getStoredRect();
    const int sx = static_cast<int>(stored.origin.x), sy = static_cast<int>(stored.origin.y);
    const int cellW = static_cast<int>(stored.size.width) + 2 * kBorder;
    const int cellH = static_cast<int>(stored.size.height) + 2 * kBorder;
    // Page to page on the GPU: the old page as the read framebuffer.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture->getAtlasPage()->getName(), 0);
    glBindTexture(GL_TEXTURE_2D, to->getName());
    ++workCounters().atlasMoves;
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x, y, picture->getAtlasX() + sx - kBorder,
                        picture->getAtlasY() + sy - kBorder, cellW, cellH);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &fbo);
    CHECK_GL_ERROR();
}

void TextureAtlas::setCompanions(const std::vector<Texture2D*>& pictures) {
    std::vector<Texture2D*> packed;
    for (Texture2D* p : pictures)
        if (p && p->getAtlasPage() && std::find(packed.begin(), packed.end(), p) == packed.end()) packed.push_back(p);
    if (packed == _companions) return;
    // The copies of the set before go (those still drawn stay with their
    // users), and with them the pages kept only for them.
    for (Page& page : _pages) releaseCopies(page);
    for (Texture2D* c : packed) c->retain();
    for (Texture2D* c : _companions) c->release();
    _companions = std::move(packed);
    purgeEmptyPages();
    // The newest page still takes pictures: it gets copies too, unless it
    // holds the companions themselves.
    if (_pages.empty() || _companions.empty()) return;
    const Texture2D* newest = _pages.back().texture;
    if (std::any_of(_companions.begin(), _companions.end(),
                    [newest](const Texture2D* c) { return c->getAtlasPage() != newest; }))
        addCompanionCopies(_pages.back());
}

void TextureAtlas::addCompanionCopies(Page& page) {
    if (_companions.empty() || page.givenUp) return;
    // One block for all of them, so they take one place on one shelf: the
    // tallest first, the others in columns beside it, each column as tall.
    struct Spot {
        Texture2D* picture;
        int x, y, w, h;
    };
    std::vector<Spot> spots;
    for (Texture2D* c : _companions) {
        const Rect stored = c->getStoredRect();
        spots.push_back({c, 0, 0, static_cast<int>(stored.size.width) + 2 * kBorder,
                         static_cast<int>(stored.size.height) + 2 * kBorder});
    }
    std::stable_sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) { return a.h > b.h; });
    const int blockH = spots.front().h;
    int blockW = 0, columnX = 0, columnW = 0, y = 0;
    for (Spot& s : spots) {
        if (y > 0 && y + s.h > blockH) {  // the column is full: the next one
            columnX += columnW;
            columnW = 0;
            y = 0;
        }
        s.x = columnX;
        s.y = y;
        y += s.h;
        columnW = std::max(columnW, s.w);
        blockW = std::max(blockW, columnX + columnW);
    }
    int x = 0, top = 0;
    if (blockW > kPageSize || !place(page, blockW, blockH, x, top)) return;
    for (const Spot& s : spots) {
        const Rect stored = s.picture->getStoredRect();
        copyCell(s.picture, page.texture, x + s.x, top + s.y);
        auto* copy = new Texture2D();
        copy->initAsTrimmedRegion(page.texture, x + s.x + kBorder, top + s.y + kBorder, s.picture->getPixelsWide(),
                                  s.picture->getPixelsHigh(), stored);
        copy->setPath(s.picture->getPath());
        copy->setReloadable(s.picture->isReloadable());
        page.copies.push_back({s.picture, copy});
    }
}

Texture2D* TextureAtlas::companionOn(Texture2D* companion, const Texture2D* page) const {
    if (!companion || !page || companion->getAtlasPage() == page) return companion;
    for (const Page& p : _pages)
        if (p.texture == page)
            for (const Copy& c : p.copies)
                if (c.of == companion) return c.copy;
    return companion;
}

bool TextureAtlas::isUsed(const Page& page) {
    for (const Copy& c : page.copies)
        if (c.copy->getReferenceCount() > 1) return true;
    return static_cast<size_t>(page.texture->getReferenceCount()) > 1 + page.copies.size();
}

void TextureAtlas::releaseCopies(Page& page) {
    // A copy someone still draws lives on with them (and keeps the page).
    for (Copy& c : page.copies) c.copy->release();
    page.copies.clear();
}

TextureAtlas::Cell TextureAtlas::prepare(const Image& image) {
    Cell cell;
    const int w = image.getWidth(), h = image.getHeight();
    if (w <= 0 || h <= 0 || !image.getData()) return cell;
    const auto* src = image.getData();
    // Transparent margins stay out of the page: more pictures share a page
    // (and draw together), and big pictures with small content fit at all.
    const Stored part = storedPart(src, w, h);
    if (!accepts(part.w, part.h)) return cell;
    cell.width = w;
    cell.height = h;
    cell.storedX = part.x;
    cell.storedY = part.y;
    cell.storedW = part.w;
    cell.storedH = part.h;
    const int cellW = cell.cellW(), cellH = cell.cellH();

    // The stored part with its border of repeated edge pixels, premultiplied:
    // each cell row is its source row's stored span with the edge pixels repeated.
    cell.pixels.resize(static_cast<size_t>(cellW) * cellH * 4);
    for (int cy = 0; cy < cellH; ++cy) {
        const int sy = part.y + std::clamp(cy - kBorder, 0, part.h - 1);
        const uint8_t* row = src + (static_cast<size_t>(sy) * w + part.x) * 4;
        uint8_t* d = &cell.pixels[static_cast<size_t>(cy) * cellW * 4];
        for (int b = 0; b < kBorder; ++b) std::memcpy(d + b * 4, row, 4);
        std::memcpy(d + kBorder * 4, row, static_cast<size_t>(part.w) * 4);
        for (int b = 0; b < kBorder; ++b)
            std::memcpy(d + (kBorder + part.w + b) * 4, row + static_cast<size_t>(part.w - 1) * 4, 4);
    }
    if (!image.hasPremultipliedAlpha())
        Texture2D::premultiply(cell.pixels.data(), cell.pixels.data(), cell.pixels.size() / 4);
    return cell;
}

bool TextureAtlas::place(const Cell& cell, Texture2D* into) {
    if (cell.pixels.empty()) return false;
    const int cellW = cell.cellW(), cellH = cell.cellH();
    // Only the pages of the scene being built take new pictures: the
    // pictures a scene loads together share pages and batch, and those pages
    // go with the scene (older pages keep their room for nobody rather than
    // mixing scenes).
    int x = 0, y = 0;
    Page* page = placeInScenePages(cellW, cellH, x, y);
    if (!page) return false;
    page->texture->updateWithData(cell.pixels.data(), x, y, cellW, cellH);
    into->initAsTrimmedRegion(page->texture, x + kBorder, y + kBorder, cell.width, cell.height,
                              Rect(static_cast<float>(cell.storedX), static_cast<float>(cell.storedY),
                                   static_cast<float>(cell.storedW), static_cast<float>(cell.storedH)));
    into->_ownsCell = true;  // its cell comes back when it leaves the page
    return true;
}

bool TextureAtlas::needsNewPage(int cellW, int cellH) const {
    if (_pages.empty() || _pages.back().givenUp) return true;
    Page trial = _pages.back();
    int x = 0, y = 0;
    return !place(trial, cellW, cellH, x, y);
}

Texture2D* TextureAtlas::pack(const Image& image) {
    const Cell cell = prepare(image);
    if (cell.pixels.empty()) return nullptr;
    auto* region = new Texture2D();
    if (!place(cell, region)) {
        region->release();
        return nullptr;
    }
    return region;
}

std::vector<Texture2D*> TextureAtlas::getPages() const {
    std::vector<Texture2D*> pages;
    for (const Page& p : _pages) pages.push_back(p.texture);
    return pages;
}

std::vector<Texture2D*> TextureAtlas::getCopiesOn(const Texture2D* page) const {
    std::vector<Texture2D*> copies;
    for (const Page& p : _pages)
        if (p.texture == page)
            for (const Copy& c : p.copies) copies.push_back(c.copy);
    return copies;
}

TextureAtlas::Page* TextureAtlas::find(const Texture2D* page) {
    auto it = std::find_if(_pages.begin(), _pages.end(), [page](const Page& p) { return p.texture == page; });
    return it == _pages.end() ? nullptr : &*it;
}

void TextureAtlas::giveUpPage(Texture2D* page) {
    Page* p = find(page);
    if (!p || p->givenUp) return;
    p->texture->releaseStorage();
    p->givenUp = true;
}

bool TextureAtlas::isGivenUp(const Texture2D* page) const {
    return std::any_of(_pages.begin(), _pages.end(), [page](const Page& p) { return p.texture == page && p.givenUp; });
}

bool TextureAtlas::restoreCell(const Cell& cell, Texture2D* picture) {
    Page* page = find(picture->_page);
    if (!page || cell.pixels.empty() || cell.width != picture->_width || cell.height != picture->_height) return false;
    // Where it was: its stored part (all of it unless trimmed).
    const int sx = picture->_trimmed ? picture->_storedX : 0, sy = picture->_trimmed ? picture->_storedY : 0;
    const int sw = picture->_trimmed ? picture->_storedW : picture->_width;
    const int sh = picture->_trimmed ? picture->_storedH : picture->_height;
    if (cell.storedX != sx || cell.storedY != sy || cell.storedW != sw || cell.storedH != sh) return false;
    if (page->givenUp) {
        if (!page->texture->initWithData(nullptr, kPageSize, kPageSize, true)) return false;
        page->givenUp = false;
    }
    page->texture->updateWithData(cell.pixels.data(), static_cast<int>(picture->_offsetX) + sx - kBorder,
                                  static_cast<int>(picture->_offsetY) + sy - kBorder, cell.cellW(), cell.cellH());
    return true;
}

void TextureAtlas::purgeEmptyPages() {
    for (auto it = _pages.begin(); it != _pages.end();) {
        if (!isUsed(*it)) {
            releaseCopies(*it);
            const Texture2D* gone = it->texture;
            _leftCells.erase(std::remove_if(_leftCells.begin(), _leftCells.end(),
                                            [gone](const LeftCell& c) { return c.page == gone; }),
                             _leftCells.end());
            it->texture->_atlas = nullptr;
            it->texture->release();
            it = _pages.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
