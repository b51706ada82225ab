#pragma once
// Shared pages for small pictures: the texture cache packs each small file it
// loads into a page, so sprites of different pictures bind one texture and
// batch into one draw call. A packed picture is a Texture2D of its own size
// whose draws bind the page (see Texture2D::texU/texV). Every picture gets a
// border of copies of its edge pixels, so filtering at its edges reads what
// clamping would have read from a texture of its own.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Image;
class Texture2D;

class TextureAtlas {
public:
    static constexpr int kPageSize = 1024;
    static constexpr int kBorder = 2;

    ~TextureAtlas();

    // Whether a picture of this size goes into a page.
    static bool accepts(int width, int height);
    // A new texture (reference count 1) for the image, packed into a page;
    // null when it does not fit or the page cannot be made.
    Texture2D* pack(const Image& image);

    // pack() in two halves, so the pixel work can run on a worker thread:
    // prepare() (any thread, no GL) finds the part of the picture to keep
    // and builds its cell with the border, premultiplied; place() (the GL
    // thread) finds room for the cell, uploads it and makes `into` (a
    // texture with no GL name yet, or null for a new one) the picture there.
    struct Cell {
        std::vector<uint8_t> pixels;  // cellW x cellH, premultiplied; empty: the picture does not go into a page
        int width = 0, height = 0;    // of the picture
        int storedX = 0, storedY = 0, storedW = 0, storedH = 0;
        int cellW() const { return storedW + 2 * kBorder; }
        int cellH() const { return storedH + 2 * kBorder; }
    };
    static Cell prepare(const Image& image);
    // False when the cell is empty or no page can be made.
    bool place(const Cell& cell, Texture2D* into);
    // Whether placing a cell of that size would start a new page.
    bool needsNewPage(int cellW, int cellH) const;
    // Releases pages that no picture uses any more.
    void purgeEmptyPages();
    // Pages fill up over several scenes and keep whatever pictures of the
    // earlier ones are still alive (the shared buttons, the coin counter), so
    // a page can stay for a few small pictures. `pictures` are all the live
    // packed pictures (the cache's): those of older pages that are less than
    // a third full move into the newest page (into room its pictures left,
    // too) and the emptied pages go. A page that someone outside `pictures`
    // still uses stays as it is.
    void compact(const std::vector<Texture2D*>& pictures);
    // compact() spread over frames: beginCompaction() notes the pages it
    // would look at (those older than the newest), and each compactSome()
    // moves at most `maxMoves` pictures off them. True while some are left.
    void beginCompaction();
    bool compactSome(const std::vector<Texture2D*>& pictures, int maxMoves);

    // A scene is being built: the pages it opens from now on are its own.
    // A new picture goes into the newest page, or into room on the scene's
    // other pages before a page opens (so a scene whose pictures come and
    // go does not pile pages up); never into an older scene's page, so the
    // pages of a covered scene hold its pictures only and can be given up.
    void beginScene() { _scenePagesFrom = _nextPageSerial; }

    // Companions: packed pictures that a scene draws in turn with many
    // others, one over the other (a selection box round each sticker). The
    // newest page (unless it holds them) and every page that opens while
    // they are set get a copy of each, so a sticker and its box can come
    // from one page and batch. Another list (an empty one) lets go of the
    // copies; those still drawn stay until their last user. Pictures that
    // are not packed are left out.
    void setCompanions(const std::vector<Texture2D*>& pictures);
    // The copy of a companion on that page, else the companion itself.
    Texture2D* companionOn(Texture2D* companion, const Texture2D* page) const;

    size_t getPageCount() const { return _pages.size(); }
    std::vector<Texture2D*> getPages() const;
    // The copies of the companions a page holds.
    std::vector<Texture2D*> getCopiesOn(const Texture2D* page) const;

    // A packed picture left the page (went, moved, got a texture of its
    // own): its cell (x, y, w x h, border included) takes other pictures
    // once the draws queued meanwhile have run.
    void cellLeft(const Texture2D* page, int x, int y, int w, int h);

    // A page whose pictures have all given up their pixels (see
    // TextureLoader::giveUp) lets go of its GL storage; it takes no new
    // pictures and moves none until one of them comes back.
    void giveUpPage(Texture2D* page);
    bool isGivenUp(const Texture2D* page) const;
    // Puts a picture that gave up its pixels back at its place in its page
    // (the page gets its storage back first). False when the cell does not
    // match that place (the file has changed).
    bool restoreCell(const Cell& cell, Texture2D* picture);

private:
    struct Span {
        int x, w;
    };
    struct Shelf {
        int y, height, x;        // x: where its room at the end begins
        std::vector<Span> free;  // room left by pictures that went, in order, none touching
    };
    struct Copy {
        Texture2D* of;    // the companion (held in _companions while set)
        Texture2D* copy;  // retained
    };
    struct Page {
        Texture2D* texture = nullptr;  // retained
        std::vector<Shelf> shelves;
        int nextY = 0;
        std::vector<Copy> copies;
        bool givenUp = false;
        uint64_t serial = 0;  // in the order pages opened
    };
    Page* find(const Texture2D* page);
    // Finds room for a w x h cell (border included) in a page.
    static bool place(Page& page, int w, int h, int& x, int& y);
    struct LeftCell {
        const Texture2D* page;  // weak: those of a page that goes are dropped
        int x, y, w, h;
        uint64_t renders;  // Renderer::completedRenders() when it left
    };
    // The left cells whose draws have run go back to their shelves.
    void takeBackLeftCells();
    void freeCell(const Texture2D* page, int x, int y, int w, int h);
    static bool hasRoom(const Shelf& shelf, int w);
    // Takes room for a cell w wide on a shelf with room; its x.
    static int putOnShelf(Shelf& shelf, int w);
    // Room for a cell in the newest page, else on the other pages the scene
    // being built opened (see beginScene), else in a new page; null when no
    // page can be made.
    Page* placeInScenePages(int w, int h, int& x, int& y);
    // Whether a page holds each companion or a copy of it (true with none set).
    bool holdsCompanions(const Page& page) const;
    // Copies a picture with its border into the newest page (a new one when
    // it is full) and points the picture there.
    bool move(Texture2D* picture);
    // Copies a packed picture's cell (its stored part and border) to (x, y)
    // of another page, on the GPU.
    static void copyCell(const Texture2D* picture, Texture2D* to, int x, int y);
    // Gives a page that has just opened its copies of the companions.
    void addCompanionCopies(Page& page);
    // Whether anyone besides the atlas holds a page or its copies.
    static bool isUsed(const Page& page);
    static void releaseCopies(Page& page);
    std::vector<Page> _pages;
    std::vector<const Texture2D*> _compacting;  // pages still to compact (weak: checked against _pages)
    std::vector<Texture2D*> _companions;        // retained
    std::vector<LeftCell> _leftCells;
    uint64_t _nextPageSerial = 0;
    uint64_t _scenePagesFrom = 0;  // the serial of the first page the scene being built opened
};

}  // namespace engine
