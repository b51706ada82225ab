#include "renderer/TextureCache.h"

#include <limits>
#include <unordered_set>
#include <vector>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "platform/ImageHeader.h"
#include "platform/PictureWriter.h"
#include "renderer/Texture2D.h"

namespace engine {

TextureCache::TextureCache() {
    _loader.onCompleted = [this](Texture2D*) { applyCompanionsOnceIn(); };
    _loader.onFailed = [this](Texture2D* texture, const std::string& key) {
        // Asked for again, the file is tried again. The texture is let go at
        // the end of the frame: whoever finished its load may still use it.
        auto it = _textures.find(key);
        if (it == _textures.end() || it->second != texture) return;
        _textures.erase(it);
        texture->autorelease();
    };
}

// The body runs before the members are destroyed, so the textures are released while the atlas
// still exists.
TextureCache::~TextureCache() { removeAllTextures(); }

uint64_t TextureCache::uploadPendingTextures(uint64_t pixelBudget) {
    return _loader.pendingCount() ? _loader.uploadSome(pixelBudget, _waitsForDecodes) : 0;
}

std::string TextureCache::keyFor(const std::string& path) const {
    return FileUtils::getInstance()->fullPathForFilename(path);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    std::string key = keyFor(path);
    if (auto it = _textures.find(key); it != _textures.end()) {
        // A picture that gave up its pixels, asked for again: loaded as a
        // new one would be.
        Texture2D* tex = it->second;
        if (tex->hasGivenUpPixels()) {
            if (_deferDepth > 0) _loader.wake(tex);
            else tex->finishLoading();
        }
        return tex;
    }

    // A picture still being written is read from memory at once.
    ImageSize size;
    if (_deferDepth > 0 && !key.empty() && key[0] == '/' && !PictureWriter::getInstance()->isPending(key) &&
        readImageSizeOfFile(key, size)) {
        Texture2D* tex = _loader.start(key, size, _atlasEnabled, _inputDepth > 0);
        tex->setPath(key);
        tex->setReloadable(true);
        _textures[key] = tex;  // the cache keeps the initial reference
        return tex;
    }

    RefPtr<Image> image(new Image());
    image->release();  // RefPtr holds the only reference
    if (!image->initWithImageFile(key)) {
        if (firstReportAbout(key)) logWithTag(LogLevel::Warning, "texture", "cannot load texture %s", path.c_str());
        return nullptr;
    }
    Texture2D* tex = upload(*image, key);
    if (tex) tex->setReloadable(true);
    return tex;
}

Texture2D* TextureCache::addDecodedFile(Image* image, const std::string& path) {
    if (!image || path.empty()) return nullptr;
    const std::string key = keyFor(path);
    if (auto it = _textures.find(key); it != _textures.end()) return it->second;
    Texture2D* tex = upload(*image, key);
    if (tex) tex->setReloadable(true);
    return tex;
}

Texture2D* TextureCache::upload(const Image& image, const std::string& key) {
    // Whichever way the texture is made it starts with a reference count of 1, and the map takes
    // over that reference without a retain.
    Texture2D* tex = _atlasEnabled ? _atlas.pack(image) : nullptr;
    if (!tex) {
        tex = new Texture2D();
        if (!tex->initWithImage(&image)) {
            logWithTag(LogLevel::Warning, "texture", "cannot upload texture %s", key.c_str());
            tex->release();
            return nullptr;
        }
    }
    tex->setPath(key);
    _textures[key] = tex;  // the cache keeps the initial reference
    return tex;
}

template <typename Init>
Texture2D* TextureCache::addOwn(const std::string& key, Init init) {
    if (auto it = _textures.find(key); it != _textures.end()) return it->second;
    auto* tex = new Texture2D();
    if (!init(tex)) {
        tex->release();
        return nullptr;
    }
    tex->setPath(key);
    _textures[key] = tex;
    return tex;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (!image) return nullptr;
    return addOwn(key, [image](Texture2D* tex) { return tex->initWithImage(image); });
}

Texture2D* TextureCache::addPixels(const void* rgba, int width, int height, bool opaque, const std::string& key) {
    if (!rgba) return nullptr;
    return addOwn(key, [&](Texture2D* tex) { return tex->initWithPixels(rgba, width, height, opaque); });
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    // The exact key goes first, because a key chosen by a caller need not be a path; only a miss
    // pays for resolving it.
    if (auto it = _textures.find(key); it != _textures.end()) return it->second;
    if (auto it = _textures.find(keyFor(key)); it != _textures.end()) return it->second;
    return nullptr;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = _textures.find(key);
    if (it == _textures.end()) it = _textures.find(keyFor(key));
    if (it == _textures.end()) return;
    it->second->release();
    _textures.erase(it);
    _atlas.purgeEmptyPages();
}

bool TextureCache::removeUnusedTextureForKey(const std::string& key) {
    auto it = _textures.find(key);
    if (it == _textures.end()) it = _textures.find(keyFor(key));
    if (it == _textures.end()) return true;
    if (it->second->getReferenceCount() > 1) return false;
    it->second->release();
    _textures.erase(it);
    _atlas.purgeEmptyPages();
    return true;
}

// Searches by pointer through the whole map. A texture that is not cached here is left alone, not
// released.
void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = _textures.begin(); it != _textures.end(); ++it)
        if (it->second == texture) {
            texture->release();
            _textures.erase(it);
            _atlas.purgeEmptyPages();
            return;
        }
}

void TextureCache::removeUnusedLargeTextures(size_t minBytes) {
    for (auto it = _textures.begin(); it != _textures.end();) {
        Texture2D* tex = it->second;
        // Four bytes per pixel: 1024 x 512 gives 2097152, exactly kLargeTextureBytes, and is large
        // enough to go.
        const size_t bytes = static_cast<size_t>(tex->getPixelsWide()) * tex->getPixelsHigh() * 4;
        // Packed pictures are passed over, so this loop cannot empty a page and needs no purge
        // after it.
        if (!tex->getAtlasPage() && bytes >= minBytes && tex->getReferenceCount() == 1) {
            tex->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeUnusedTextures(bool compactNow) {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
    // What stays of the left scene's pages moves together.
    _atlas.beginCompaction();
    _compacting = true;
    if (compactNow) compactSome(std::numeric_limits<int>::max());
}

void TextureCache::compactSome(int maxMoves) {
    if (!_compacting) return;
    std::vector<Texture2D*> packed;
    for (auto& [key, tex] : _textures)
        if (tex->getAtlasPage()) packed.push_back(tex);
    _compacting = _atlas.compactSome(packed, maxMoves);
}

void TextureCache::removeAllTextures() {
    // Textures still held elsewhere live on, but the cache forgets them: loading the same path
    // again makes a second texture.
    for (auto& [key, tex] : _textures) tex->release();
    _textures.clear();
    _atlas.purgeEmptyPages();
}

void TextureCache::setPageCompanions(const std::vector<std::string>& paths) {
    _companions.clear();
    if (_atlasEnabled)
        for (const std::string& path : paths)
            if (Texture2D* tex = addImage(path)) _companions.emplace_back(tex);
    _companionsApplied = false;
    applyCompanionsOnceIn();
}

void TextureCache::applyCompanionsOnceIn() {
    // Companions still loading have no page yet: the atlas gets them when
    // the last is in (they were asked for first, so they go up before the
    // pictures that want copies of them).
    if (_companionsApplied) return;
    std::vector<Texture2D*> pictures;
    for (const RefPtr<Texture2D>& tex : _companions) {
        if (tex->isPending()) return;
        pictures.push_back(tex.get());
    }
    _atlas.setCompanions(pictures);
    _companionsApplied = true;
}

Texture2D* TextureCache::addImageBeside(const std::string& path, const Texture2D* neighbour) {
    Texture2D* tex = addImage(path);
    if (!neighbour) return tex;
    // Which page the neighbour is on is known once it is in: a small picture
    // asked for by the same tap, finished here rather than drawn apart.
    if (neighbour->isPending()) neighbour->finishLoading();
    if (tex && tex->isPending()) tex->finishLoading();
    return _atlas.companionOn(tex, neighbour->getAtlasPage());
}

size_t TextureCache::getCachedBytes() const {
    size_t bytes = 0;
    for (auto& [key, tex] : _textures)
        if (!tex->hasGivenUpPixels()) bytes += static_cast<size_t>(tex->getPixelsWide()) * tex->getPixelsHigh() * 4;
    return bytes;
}

bool TextureCache::canGiveUp(const Texture2D* texture) const {
    if (texture->isPending() || !texture->isReloadable()) return false;
    const std::string& path = texture->getPath();
    if (path.empty() || path[0] != '/') return false;
    // The pictures the game writes may be written again meanwhile.
    const std::string writable = FileUtils::getInstance()->getWritablePath();
    return writable.empty() || path.compare(0, writable.size(), writable) != 0;
}

size_t TextureCache::giveUpPixels(const std::vector<Texture2D*>& covered, const std::vector<Texture2D*>& top) {
    const std::unordered_set<const Texture2D*> coveredSet(covered.begin(), covered.end());
    const std::unordered_set<const Texture2D*> topSet(top.begin(), top.end());
    size_t given = 0;
    // Pictures of their own: those the covered scenes draw and the top one does not.
    for (auto& [key, tex] : _textures)
        if (!tex->getAtlasPage() && coveredSet.count(tex) && !topSet.count(tex) && canGiveUp(tex)) {
            _loader.giveUp(tex, tex->getPath());
            ++given;
        }
    // Atlas pages whole, so each picture goes back to its place and the
    // scene batches as before: every picture on the page (the cache's,
    // those the covered scenes draw, the companion copies) is the covered
    // scenes' alone or nobody's, and nobody else holds the page.
    // The newest page stays: it takes the pictures loaded from now on (the
    // top scene's), which would otherwise open a page of their own.
    const std::vector<Texture2D*> pages = _atlas.getPages();
    for (Texture2D* page : pages) {
        if (page == pages.back() || _atlas.isGivenUp(page)) continue;
        std::unordered_set<Texture2D*> onPage;
        for (auto& [key, tex] : _textures)
            if (tex->getAtlasPage() == page) onPage.insert(tex);
        for (Texture2D* tex : covered)
            if (tex->getAtlasPage() == page) onPage.insert(tex);
        for (Texture2D* copy : _atlas.getCopiesOn(page)) onPage.insert(copy);
        if (static_cast<size_t>(page->getReferenceCount()) != onPage.size() + 1) continue;
        bool drawnByCovered = false, mayGo = true;
        for (Texture2D* tex : onPage) {
            const bool coveredOnly = coveredSet.count(tex) && !topSet.count(tex);
            drawnByCovered = drawnByCovered || coveredOnly;
            if (!canGiveUp(tex) || !(coveredOnly || (!topSet.count(tex) && tex->getReferenceCount() == 1))) {
                mayGo = false;
                break;
            }
        }
        if (!mayGo || !drawnByCovered) continue;
        for (Texture2D* tex : onPage) _loader.giveUp(tex, tex->getPath());
        _atlas.giveUpPage(page);
        given += onPage.size();
    }
    return given;
}

}  // namespace engine
