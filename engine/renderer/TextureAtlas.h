#pragma once
// Shared pages for small pictures: the texture cache packs each small file it
// loads into a page, so sprites of different pictures bind one texture and
// batch into one draw call. A packed picture is a Texture2D of its own size
// whose draws bind the page (see Texture2D::texU/texV). Every picture gets a
// border of copies of its edge pixels, so filtering at its edges reads what
// clamping would have read from a texture of its own.
#include <cstddef>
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
    // Releases pages that no picture uses any more.
    void purgeEmptyPages();
    // Pages fill up over several scenes and keep whatever pictures of the
    // earlier ones are still alive (the shared buttons, the coin counter), so
    // a page can stay for a few small pictures. `pictures` are all the live
    // packed pictures (the cache's): those of older pages that are less than
    // a third full move into the newest page and the emptied pages go. A
    // page that someone outside `pictures` still uses stays as it is.
    void compact(const std::vector<Texture2D*>& pictures);

    size_t getPageCount() const { return _pages.size(); }

private:
    struct Shelf {
        int y, height, x;
    };
    struct Page {
        Texture2D* texture = nullptr;  // retained
        std::vector<Shelf> shelves;
        int nextY = 0;
    };
    // Finds room for a w x h cell (border included) in a page. With
    // `anyShelf`, a page with no room for a new shelf still takes the cell
    // on any shelf tall enough (more of the page wasted beside it).
    static bool place(Page& page, int w, int h, int& x, int& y, bool anyShelf);
    // Room for a cell in the newest page, or in a new one when it is full;
    // null when no page can be made.
    Page* placeInNewestPage(int w, int h, int& x, int& y, bool anyShelf);
    // Copies a picture with its border into the newest page (a new one when
    // it is full) and points the picture there.
    bool move(Texture2D* picture);
    std::vector<Page> _pages;
};

}  // namespace engine
