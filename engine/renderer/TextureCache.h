#pragma once
// Textures by key: the full path of the file they came from, or a key the
// caller chose for a texture made from an in-memory image.
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureLoader.h"

namespace engine {

class Image;
class Texture2D;

class TextureCache : public Ref {
public:
    TextureCache();
    ~TextureCache() override;

    // Loads (or returns the cached) texture of an asset-relative or absolute
    // path. Missing or undecodable file: a log line and null. Small pictures
    // are packed into shared atlas pages (see TextureAtlas) unless packing
    // is switched off. While loads are deferred (see DeferredLoads) a PNG or
    // JPEG file gives at once a pending texture of the size its header says,
    // decoded on a worker thread (see TextureLoader); a file whose header
    // cannot be read loads at once as before. A pending load that fails
    // later logs, leaves its texture blank and drops it from the cache.
    Texture2D* addImage(const std::string& path);
    // Uploads an image under a key (a cached texture of that key is returned as is).
    Texture2D* addImage(Image* image, const std::string& key);
    // The same for premultiplied RGBA8 rows whose opacity is known, with no
    // image made around them (a font's glyphs, rebuilt in a frame).
    Texture2D* addPixels(const void* rgba, int width, int height, bool opaque, const std::string& key);
    // The texture of a picture file decoded elsewhere (an ImageLoadJob), keyed
    // and packed exactly as addImage(path) would have made it; a cached
    // texture of that path is returned as is.
    Texture2D* addDecodedFile(Image* image, const std::string& path);

    Texture2D* getTextureForKey(const std::string& key) const;
    // Accepts the key itself or a relative path that resolves to it.
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    // Drops the texture of that key if nobody else holds it. True when the
    // key is no longer cached (also when it never was).
    bool removeUnusedTextureForKey(const std::string& key);
    // Drops the big pictures (`minBytes` of pixels or more) nobody else
    // holds, e.g. a background a scene has just replaced: the director calls
    // it after every frame, so they do not wait for the scene to leave.
    void removeUnusedLargeTextures(size_t minBytes);
    static constexpr size_t kLargeTextureBytes = 2u << 20;
    // Drops textures nobody else holds. `compactNow` false: the atlas pages
    // left nearly empty are compacted a few pictures a frame by
    // compactSome() instead (moving them all at once stalled a frame).
    void removeUnusedTextures(bool compactNow = true);
    // The director's share of each frame of a compaction begun above.
    void compactSome(int maxMoves);
    static constexpr int kAtlasMovesPerFrame = 8;
    void removeAllTextures();
    size_t getTextureCount() const { return _textures.size(); }
    // Total pixel memory of the cached textures, for diagnostics.
    size_t getCachedBytes() const;

    // While one of these lives, addImage(path) defers decoding (the director
    // holds one around a frame's scene changes, updates and input).
    // `forInput`: the loads of input handled between frames, which the
    // next frame does not upload (it pays for building what the input
    // asked for); the frame after does.
    class DeferredLoads {
    public:
        explicit DeferredLoads(TextureCache* cache, bool forInput = false) : _cache(cache), _forInput(forInput) {
            if (!_cache) return;
            ++_cache->_deferDepth;
            if (_forInput) ++_cache->_inputDepth;
        }
        ~DeferredLoads() {
            if (!_cache) return;
            --_cache->_deferDepth;
            if (_forInput) --_cache->_inputDepth;
        }
        DeferredLoads(const DeferredLoads&) = delete;
        DeferredLoads& operator=(const DeferredLoads&) = delete;

    private:
        TextureCache* _cache;
        bool _forInput;
    };
    bool isDeferringLoads() const { return _deferDepth > 0; }
    // The director's share of each frame: the oldest pending pictures, up to
    // about `pixelBudget` pixels (at least one picture).
    // Gives what it spent of the budget.
    uint64_t uploadPendingTextures(uint64_t pixelBudget);
    // Every pending picture, now.
    void finishPendingLoads() { _loader.finishAll(); }
    size_t getPendingLoadCount() const { return _loader.pendingCount(); }
    // Pictures whose loads have started so far, deferred ones all counted.
    uint64_t getStartedLoadCount() const { return _loader.startedCount(); }
    // Whether uploadPendingTextures waits for a picture still being decoded
    // (a virtual clock: the same frames on every run) or leaves it for the
    // next frame (a real one).
    void setWaitsForDecodes(bool on) { _waitsForDecodes = on; }
    // The upload budget of a frame (see TextureLoader::uploadSome): one new
    // texture of a screen's size or one new atlas page, about 2 ms on this
    // machine, and some copying into storage that is already there.
    static constexpr uint64_t kUploadPixelsPerFrame = 12u << 20;
    // Pictures a scene draws in turn with many others, one over the other (a
    // selection box round each sticker): the newest atlas page and every one
    // that opens from now on hold a copy of them (see TextureAtlas::setCompanions), so each
    // sticker finds its box on its own page and the two batch. An empty list
    // ends it; the scene that set them ends it when it leaves.
    void setPageCompanions(const std::vector<std::string>& paths);
    // The picture of `path` (as addImage loads it), taken from the atlas page
    // of `neighbour` when a companion copy of it is there.
    Texture2D* addImageBeside(const std::string& path, const Texture2D* neighbour);

    // A scene covered by a pushed one draws nothing: the textures of files
    // that only the covered scenes use (`covered`: what their nodes draw
    // with; none of `top`, what the scene on top draws with) give up their
    // pixels, GL storage and atlas pages, until woken (wakeGivenUp). They stay the
    // same Texture2D objects, pending (see TextureLoader::giveUp): one drawn
    // meanwhile loads on the spot. Kept: textures made in code, render
    // targets, pictures the game wrote (they may change), ones changed
    // since they were loaded, every atlas page that a kept picture or anyone
    // else still uses, and the newest page (it takes the pictures loaded
    // from now on). Returns how many gave up their pixels.
    size_t giveUpPixels(const std::vector<Texture2D*>& covered, const std::vector<Texture2D*>& top);
    // Decodes and uploads those of `textures` (what an uncovered scene draws
    // with) that gave up their pixels, as deferred loads (a few a frame); the
    // mark is in once isInUpTo says so (0: none of them had given up).
    uint64_t wakeGivenUp(const std::vector<Texture2D*>& textures) { return _loader.wake(textures); }
    bool isInUpTo(uint64_t mark) const { return _loader.isInUpTo(mark); }
    size_t getGivenUpCount() const { return _loader.givenUpCount(); }

    void setAtlasEnabled(bool on) { _atlasEnabled = on; }
    bool isAtlasEnabled() const { return _atlasEnabled; }
    const TextureAtlas& getAtlas() const { return _atlas; }
    // See TextureAtlas::beginScene (every scene but a transition calls it as it is made).
    void beginScene() { _atlas.beginScene(); }

private:
    std::string keyFor(const std::string& path) const;
    // Packs or uploads a decoded picture and caches it under `key`.
    Texture2D* upload(const Image& image, const std::string& key);
    // The cached texture of `key`, else a texture of its own that `init`
    // fills (null, and nothing cached, when it fails).
    template <typename Init>
    Texture2D* addOwn(const std::string& key, Init init);  // used in TextureCache.cpp only
    // Whether a texture of a file can give up its pixels and load them again.
    bool canGiveUp(const Texture2D* texture) const;
    std::unordered_map<std::string, Texture2D*> _textures;  // retained
    TextureAtlas _atlas;
    TextureLoader _loader{_atlas};
    bool _atlasEnabled = true;
    int _deferDepth = 0;
    int _inputDepth = 0;
    bool _compacting = false;
    bool _waitsForDecodes = true;
    // The companions asked for (see setPageCompanions), and whether the
    // atlas has them yet: it waits until the last of them is loaded.
    void applyCompanionsOnceIn();
    std::vector<RefPtr<Texture2D>> _companions;
    bool _companionsApplied = true;
};

}  // namespace engine
