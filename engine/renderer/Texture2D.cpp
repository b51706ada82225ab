#include "renderer/Texture2D.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "base/Log.h"
#include "base/WorkCounters.h"
#include "platform/Image.h"
#include "renderer/GL.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureLoader.h"
#include "renderer/TextureStoragePool.h"

namespace engine {

// Stops at the first pixel that is not opaque (most pictures have a
// transparent corner in their first row), two pixels a step.
bool Texture2D::allOpaque(const uint8_t* rgba, size_t pixels) {
    const uint8_t alphaBytes[8] = {0, 0, 0, 255, 0, 0, 0, 255};
    uint64_t alphas;  // the alpha bytes of two pixels, whatever the byte order
    std::memcpy(&alphas, alphaBytes, sizeof alphas);
    size_t i = 0;
    for (; i + 2 <= pixels; i += 2) {
        uint64_t pair;
        std::memcpy(&pair, rgba + i * 4, sizeof pair);
        if ((pair & alphas) != alphas) return false;
    }
    return i == pixels || rgba[i * 4 + 3] == 255;
}

void Texture2D::premultiplyImage(Image& image) {
    if (image.hasPremultipliedAlpha()) return;
    premultiply(image.getData(), image.getData(), image.getDataLen() / 4);
    image.setPremultipliedAlpha(true);
}

void Texture2D::premultiply(const uint8_t* src, uint8_t* dst, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i) {
        unsigned a = src[i * 4 + 3];
        // (c * a + 127) / 255 rounds to nearest without a division per channel.
        for (int c = 0; c < 3; ++c) {
            // Dividing by 255 is done with shifts: for c = 255 and a = 255, v is 65153, v >> 8 is
            // 254, and 65407 >> 8 gives 255 again. A plain shift of the product by 8 would darken
            // opaque pixels to 254.
            unsigned v = src[i * 4 + c] * a + 128;
            dst[i * 4 + c] = static_cast<uint8_t>((v + (v >> 8)) >> 8);
        }
        // Alpha is read before the pixel is written and stored unchanged, so src and dst may be
        // the same buffer.
        dst[i * 4 + 3] = static_cast<uint8_t>(a);
    }
}

namespace {
std::atomic<size_t> g_liveTextureBytes{0};
}  // namespace

size_t Texture2D::liveTextureBytes() { return g_liveTextureBytes.load(std::memory_order_relaxed); }

void Texture2D::setOwnBytes(size_t bytes) {
    g_liveTextureBytes.fetch_add(bytes - _ownBytes, std::memory_order_relaxed);  // wraps down when smaller
    _ownBytes = bytes;
}

Texture2D::~Texture2D() {
    if (_loader) _loader->forget(this);
    if (_page) leavePage();
    else releaseOwnStorage();
    setOwnBytes(0);
}

void Texture2D::leavePage() {
    if (!_page) return;
    if (_ownsCell && _page->_atlas) {
        // The cell: the stored part (all of the picture unless trimmed) and its border.
        const int sx = _trimmed ? _storedX : 0, sy = _trimmed ? _storedY : 0;
        const int sw = _trimmed ? _storedW : _width, sh = _trimmed ? _storedH : _height;
        constexpr int b = TextureAtlas::kBorder;
        _page->_atlas->cellLeft(_page, static_cast<int>(_offsetX) + sx - b, static_cast<int>(_offsetY) + sy - b,
                                sw + 2 * b, sh + 2 * b);
    }
    _ownsCell = false;
    _page->release();
    _page = nullptr;
}

void Texture2D::releaseOwnStorage() {
    if (!_name) return;
    if (_storageWidth > 0) TextureStoragePool::shared().give(_name, _storageWidth, _storageHeight);
    else glDeleteTextures(1, &_name);
    _name = 0;
    _storageWidth = _storageHeight = 0;
}

void Texture2D::finishLoading() const {
    if (_loader) _loader->finish(const_cast<Texture2D*>(this));
}

bool Texture2D::initAsBlank(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    const uint8_t clear[4] = {0, 0, 0, 0};
    if (!initWithData(clear, 1, 1, true)) return false;
    // The one texel covers the whole picture: texture coordinates stay in 0..1.
    _width = width;
    _height = height;
    _glWidth = static_cast<float>(width);
    _glHeight = static_cast<float>(height);
    return true;
}

bool Texture2D::initWithPixels(const void* rgba, int width, int height, bool opaque) {
    return uploadPixels(rgba, width, height, true, &opaque);
}

bool Texture2D::initAsRegion(Texture2D* page, int x, int y, int width, int height) {
    if (_loader) finishLoading();
    if (!page || _name || width <= 0 || height <= 0) return false;
    page->retain();
    _page = page;
    _name = page->getName();
    _width = width;
    _height = height;
    _offsetX = static_cast<float>(x);
    _offsetY = static_cast<float>(y);
    _glWidth = static_cast<float>(page->getPixelsWide());
    _glHeight = static_cast<float>(page->getPixelsHigh());
    _antiAlias = page->isAntiAlias();
    return true;
}

void Texture2D::moveToAtlasPage(Texture2D* page, int x, int y) {
    if (!_page || !page || page == _page) return;
    page->retain();
    const bool ownsCell = _ownsCell;
    leavePage();
    _ownsCell = ownsCell;
    _page = page;
    _name = page->getName();
    _offsetX = static_cast<float>(x);
    _offsetY = static_cast<float>(y);
    _glWidth = static_cast<float>(page->getPixelsWide());
    _glHeight = static_cast<float>(page->getPixelsHigh());
    ++_placement;
}

bool Texture2D::initAsTrimmedRegion(Texture2D* page, int x, int y, int width, int height, const Rect& stored) {
    const int sx = static_cast<int>(stored.origin.x), sy = static_cast<int>(stored.origin.y);
    const int sw = static_cast<int>(stored.size.width), sh = static_cast<int>(stored.size.height);
    if (sx < 0 || sy < 0 || sw <= 0 || sh <= 0 || sx + sw > width || sy + sh > height) return false;
    // The offset is that of the whole picture's corner, not of the stored part. With stored origin
    // (10, 5) placed at (101, 51) the offset is (91, 46), so position 10 in the picture maps to
    // 101 in the page. The offset may be negative.
    if (!initAsRegion(page, x - sx, y - sy, width, height)) return false;
    _trimmed = sx != 0 || sy != 0 || sw != width || sh != height;
    _storedX = sx;
    _storedY = sy;
    _storedW = sw;
    _storedH = sh;
    return true;
}

Rect Texture2D::getStoredRect() const {
    if (_loader) finishLoading();
    if (!_trimmed) return Rect(0, 0, static_cast<float>(_width), static_cast<float>(_height));
    return Rect(static_cast<float>(_storedX), static_cast<float>(_storedY), static_cast<float>(_storedW),
                static_cast<float>(_storedH));
}

void Texture2D::detachFromAtlas() {
    if (_loader) finishLoading();
    if (!_page) return;
    // Read the picture back from its page through a framebuffer; rows come
    // in the order they were uploaded (top-down). A trimmed picture's
    // margins are transparent.
    const int sx = _trimmed ? _storedX : 0, sy = _trimmed ? _storedY : 0;
    const int sw = _trimmed ? _storedW : _width, sh = _trimmed ? _storedH : _height;
    std::vector<uint8_t> stored(static_cast<size_t>(sw) * sh * 4);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _name, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(static_cast<GLint>(_offsetX) + sx, static_cast<GLint>(_offsetY) + sy, sw, sh, GL_RGBA,
                 GL_UNSIGNED_BYTE, stored.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &fbo);
    std::vector<uint8_t> px;
    if (_trimmed) {
        px.assign(static_cast<size_t>(_width) * _height * 4, 0);
        for (int row = 0; row < sh; ++row)
            std::copy_n(&stored[static_cast<size_t>(row) * sw * 4], static_cast<size_t>(sw) * 4,
                        &px[(static_cast<size_t>(sy + row) * _width + sx) * 4]);
    } else {
        px.swap(stored);
    }
    leavePage();
    _name = 0;
    _offsetX = _offsetY = 0;
    _trimmed = false;
    initWithData(px.data(), _width, _height, true);
    ++_placement;
}

void Texture2D::releaseStorage() {
    if (!_name || _page) return;
    const uint8_t clear[4] = {0, 0, 0, 0};
    glBindTexture(GL_TEXTURE_2D, _name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
    // Not storage worth keeping for another texture (TextureStoragePool),
    // nor of the size the pixels come back in (they need new storage).
    _storageWidth = _storageHeight = 0;
    setOwnBytes(0);
    CHECK_GL_ERROR();
}

bool Texture2D::initWithImage(const Image* image) {
    if (!image || image->isEmpty()) {
        log("Texture2D: no image to upload");
        return false;
    }
    return initWithData(image->getData(), image->getWidth(), image->getHeight(), image->hasPremultipliedAlpha());
}

bool Texture2D::initWithData(const void* rgba, int width, int height, bool premultiplied) {
    if (_loader) finishLoading();
    _reloadable = false;
    return uploadPixels(rgba, width, height, premultiplied, nullptr);
}

bool Texture2D::uploadPixels(const void* rgba, int width, int height, bool premultiplied, const bool* opaque) {
    if (width <= 0 || height <= 0) return false;
    if (_page) {  // new pixels of its own: leave the page
        leavePage();
        _name = 0;
        _offsetX = _offsetY = 0;
        _trimmed = false;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize > 0 && (width > maxSize || height > maxSize)) {
        logWithTag(LogLevel::Error, "texture", "texture %dx%d exceeds the GL limit %d", width, height, maxSize);
        return false;
    }
    _opaque =
        rgba && (opaque ? *opaque : allOpaque(static_cast<const uint8_t*>(rgba), static_cast<size_t>(width) * height));
    // Opaque pixels are their own premultiplied form: no copy (a background
    // would take as much again as its texture while it goes up).
    std::vector<uint8_t> converted;
    const void* pixels = rgba;
    if (rgba && !premultiplied && !_opaque) {
        converted.resize(static_cast<size_t>(width) * height * 4);
        premultiply(static_cast<const uint8_t*>(rgba), converted.data(), static_cast<size_t>(width) * height);
        pixels = converted.data();
    }
    // Storage of this size kept from a texture that went away takes only
    // the copy; new storage is zeroed by the driver first.
    bool reused = false;
    if (!_name) {
        _name = TextureStoragePool::shared().take(width, height);
        reused = _name != 0;
        if (!_name) glGenTextures(1, &_name);
    } else {
        reused = width == _storageWidth && height == _storageHeight;
    }
    glBindTexture(GL_TEXTURE_2D, _name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Row 0 of our images is the top row; texture coordinates follow that
    // (v = 0 at the top), so the data goes up unflipped.
    const double started = threadCpuMs();
    if (reused && pixels) glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    else if (reused) TextureStoragePool::clearToTransparent(_name);  // a blank texture starts transparent
    else glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    _storageWidth = width;
    _storageHeight = height;
    setOwnBytes(static_cast<size_t>(width) * height * 4);
    WorkCounters& work = workCounters();
    if (rgba) {
        ++work.uploads;
        work.uploadedPixels += static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    } else {
        ++work.blankTextures;
        work.blankPixels += static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
        work.blankMs += threadCpuMs() - started;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    _width = width;
    _height = height;
    _glWidth = static_cast<float>(width);
    _glHeight = static_cast<float>(height);
    if (_antiAlias) setAntiAliasTexParameters();
    else setAliasTexParameters();
    CHECK_GL_ERROR();
    return true;
}

bool Texture2D::initWithName(unsigned glName, int width, int height) {
    if (_loader) finishLoading();
    _reloadable = false;
    detachFromAtlas();
    _opaque = false;
    if (_name != glName) releaseOwnStorage();
    _storageWidth = _storageHeight = 0;  // the wrapped name's storage is not ours to keep
    _name = glName;
    setOwnBytes(glName ? static_cast<size_t>(width) * height * 4 : 0);
    _width = width;
    _height = height;
    _glWidth = static_cast<float>(width);
    _glHeight = static_cast<float>(height);
    return glName != 0;
}

void Texture2D::updateWithData(const void* rgba, int x, int y, int width, int height) {
    if (_loader) finishLoading();
    if (!_name || !rgba) return;
    _reloadable = false;
    if (_trimmed) detachFromAtlas();  // the new pixels may fall in the left-out margins
    _opaque = false;                  // not worth a scan of the whole texture
    glBindTexture(GL_TEXTURE_2D, _name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x + static_cast<int>(_offsetX), y + static_cast<int>(_offsetY), width, height,
                    GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    ++workCounters().uploads;
    workCounters().uploadedPixels += static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    CHECK_GL_ERROR();
}

void Texture2D::setAntiAliasTexParameters() {
    if (_loader) finishLoading();
    if (_page && !_page->isAntiAlias()) detachFromAtlas();
    _antiAlias = true;
    if (_page) return;
    if (!_name) return;
    glBindTexture(GL_TEXTURE_2D, _name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void Texture2D::setAliasTexParameters() {
    if (_loader) finishLoading();
    _reloadable = false;
    detachFromAtlas();  // the page's other pictures keep their filtering
    _antiAlias = false;
    if (!_name) return;
    glBindTexture(GL_TEXTURE_2D, _name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

}  // namespace engine
