#pragma once
// A GL texture holding premultiplied-alpha RGBA8 pixels, or a picture packed
// into a shared atlas page: then it has the picture's size, its draws bind
// the page, and texU/texV map the picture's pixels into the page.
// A texture can also be pending: the texture cache handed it out with the
// picture's size while a worker thread decodes the file. Anything that needs
// its GL texture or coordinates (getName, texU/texV, isTrimmed, ...) first
// finishes its load on the spot, so nothing ever draws a pending texture.
#include <cstdint>
#include <string>

#include "base/Ref.h"
#include "base/Types.h"

namespace engine {

class Image;
class TextureAtlas;
class TextureLoader;

class Texture2D : public Ref {
public:
    Texture2D() = default;
    ~Texture2D() override;

    // Straight-alpha images are premultiplied on upload.
    bool initWithImage(const Image* image);
    // RGBA8 rows top-down.
    bool initWithData(const void* rgba, int width, int height, bool premultiplied);
    // Wraps a texture made elsewhere (render targets); takes ownership.
    bool initWithName(unsigned glName, int width, int height);
    // Makes this the picture at (x, y) of an atlas page; keeps the page alive.
    bool initAsRegion(Texture2D* page, int x, int y, int width, int height);
    // Moves a packed picture to (x, y) of another page whose pixels there are
    // already the picture's; keeps the new page alive, lets the old one go.
    void moveToAtlasPage(Texture2D* page, int x, int y);
    // A picture of width x height that shows nothing (a load that failed
    // after its size was handed out): one transparent texel stretched over it.
    bool initAsBlank(int width, int height);
    // Premultiplied RGBA8 rows top-down whose opacity is already known.
    bool initWithPixels(const void* rgba, int width, int height, bool opaque);
    // Decoded elsewhere and not uploaded yet, or given up (below); see TextureLoader.
    bool isPending() const { return _loader != nullptr; }
    // A picture of a file that a covered scene alone uses gave up its pixels
    // (see TextureCache::giveUpPixels): pending until it is woken or needed.
    bool hasGivenUpPixels() const { return _givenUp; }
    // Its pixels are exactly its file's, as the texture cache loaded them
    // (no update, filtering or storage of its own since), so it can give
    // them up and load them again.
    bool isReloadable() const { return _reloadable; }
    void setReloadable(bool on) { _reloadable = on; }
    // Finishes a pending load now (waits for its decode, uploads it).
    void finishLoading() const;

    // Where a packed picture lies in its page, in pixels.
    int getAtlasX() const { return static_cast<int>(_offsetX); }
    // Changes whenever the picture moves to other texture coordinates (a
    // page of its own, another atlas page): users that keep coordinates
    // compute them again.
    unsigned getPlacement() const { return _placement; }
    int getAtlasY() const { return static_cast<int>(_offsetY); }
    // The same for a picture whose page keeps only the part `stored` (in the
    // picture's pixels, top-down), at (x, y) of the page: the rest of the
    // picture is wholly transparent.
    bool initAsTrimmedRegion(Texture2D* page, int x, int y, int width, int height, const Rect& stored);
    // Replaces a region's pixels (rows top-down, premultiplied).
    void updateWithData(const void* rgba, int x, int y, int width, int height);

    // The GL texture draws bind (the page's, for a packed picture).
    unsigned getName() const {
        if (_loader) finishLoading();
        return _name;
    }
    Texture2D* getAtlasPage() const { return _page; }
    // Texture coordinates of a position in the picture, in its pixels (v = 0
    // at the top row).
    float texU(float x) const {
        if (_loader) finishLoading();
        return (_offsetX + x) / _glWidth;
    }
    float texV(float y) const {
        if (_loader) finishLoading();
        return (_offsetY + y) / _glHeight;
    }
    // Gives a packed picture a GL texture of its own (for uses that sample
    // the whole texture or change its filtering). No-op for other textures.
    void detachFromAtlas();
    // A packed picture whose transparent margins were left out of its page:
    // texture coordinates outside getStoredRect() read other pictures, so a
    // draw covers only that part (transparent elsewhere), or detaches.
    bool isTrimmed() const {
        if (_loader) finishLoading();
        return _trimmed;
    }
    Rect getStoredRect() const;

    static void premultiply(const uint8_t* src, uint8_t* dst, size_t pixels);
    // An image decoded off the main thread, turned into the premultiplied
    // form textures hold (in place; one already premultiplied is left), so
    // its upload is a plain copy.
    static void premultiplyImage(Image& image);
    // Whether every pixel's alpha is 255.
    static bool allOpaque(const uint8_t* rgba, size_t pixels);
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
    bool hasPremultipliedAlpha() const { return true; }

    void setAntiAliasTexParameters();  // linear filtering
    void setAliasTexParameters();      // nearest filtering
    bool isAntiAlias() const { return _antiAlias; }
    // Every pixel has alpha 255 (known for pictures uploaded whole into a
    // texture of their own; false for atlas regions, whose filtering may
    // reach a neighbour, for render targets and after partial updates).
    bool isOpaque() const {
        if (_loader) finishLoading();
        return _opaque;
    }

    // Pixel bytes of every GL texture of its own that exists now (atlas
    // pages and render targets included, regions of a page not counted
    // twice), for memory figures.
    static size_t liveTextureBytes();

    // For debugging and cache bookkeeping.
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& p) { _path = p; }

private:
    friend class TextureLoader;
    friend class TextureAtlas;
    // Lets go of the GL storage but keeps the GL name (packed pictures keep
    // their page's name in theirs): a 1x1 image in its place.
    void releaseStorage();
    // A packed picture leaves its page (the page's atlas gets its cell back).
    void leavePage();
    // initWithData's work; `opaque`: what is known of the pixels' opacity (null: scan them).
    bool uploadPixels(const void* rgba, int width, int height, bool premultiplied, const bool* opaque);
    // Counts this texture's own GL storage into liveTextureBytes.
    void setOwnBytes(size_t bytes);

    // Lets this texture's own storage go (to TextureStoragePool when it was
    // made by uploadPixels), leaving no name.
    void releaseOwnStorage();

    unsigned _name = 0;
    size_t _ownBytes = 0;
    // The size of the RGBA8 storage uploadPixels made for _name (0: none of
    // ours: a page's name, a render target's, nothing).
    int _storageWidth = 0, _storageHeight = 0;
    TextureLoader* _loader = nullptr;  // while pending: who loads it
    int _width = 0, _height = 0;
    Texture2D* _page = nullptr;  // retained; the GL name is the page's
    // Of a page: the atlas that keeps it (null once it lets go). Of a packed
    // picture: whether its cell is its own to give back (companion copies
    // share a block).
    TextureAtlas* _atlas = nullptr;
    bool _ownsCell = false;
    float _offsetX = 0, _offsetY = 0, _glWidth = 1, _glHeight = 1;
    bool _trimmed = false;
    int _storedX = 0, _storedY = 0, _storedW = 0, _storedH = 0;
    bool _antiAlias = true;
    bool _opaque = false;
    bool _reloadable = false;
    bool _givenUp = false;
    unsigned _placement = 0;
    std::string _path;
};

}  // namespace engine
