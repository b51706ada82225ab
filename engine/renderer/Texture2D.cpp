#include "renderer/Texture2D.h"

#include <vector>

#include "base/Log.h"
#include "platform/Image.h"
#include "renderer/GL.h"

namespace engine {

namespace {
void premultiply(const uint8_t* src, uint8_t* dst, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i) {
        unsigned a = src[i * 4 + 3];
        // (c * a + 127) / 255 rounds to nearest without a division per channel.
        for (int c = 0; c < 3; ++c) {
            unsigned v = src[i * 4 + c] * a + 128;
            dst[i * 4 + c] = static_cast<uint8_t>((v + (v >> 8)) >> 8);
        }
        dst[i * 4 + 3] = static_cast<uint8_t>(a);
    }
}
}  // namespace

Texture2D::~Texture2D() {
    if (_name) glDeleteTextures(1, &_name);
}

bool Texture2D::initWithImage(const Image* image) {
    if (!image || image->isEmpty()) {
        log("Texture2D: no image to upload");
        return false;
    }
    return initWithData(image->getData(), image->getWidth(), image->getHeight(), image->hasPremultipliedAlpha());
}

bool Texture2D::initWithData(const void* rgba, int width, int height, bool premultiplied) {
    if (width <= 0 || height <= 0) return false;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize > 0 && (width > maxSize || height > maxSize)) {
        logWithTag(LogLevel::Error, "texture", "texture %dx%d exceeds the GL limit %d", width, height, maxSize);
        return false;
    }
    std::vector<uint8_t> converted;
    const void* pixels = rgba;
    if (rgba && !premultiplied) {
        converted.resize(static_cast<size_t>(width) * height * 4);
        premultiply(static_cast<const uint8_t*>(rgba), converted.data(), static_cast<size_t>(width) * height);
        pixels = converted.data();
    }
    if (!_name) glGenTextures(1, &_name);
    glBindTexture(GL_TEXTURE_2D, _name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Row 0 of our images is the top row; texture coordinates follow that
    // (v = 0 at the top), so the data goes up unflipped.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    _width = width;
    _height = height;
    if (_antiAlias) setAntiAliasTexParameters();
    else setAliasTexParameters();
    CHECK_GL_ERROR();
    return true;
}

bool Texture2D::initWithName(unsigned glName, int width, int height) {
    if (_name && _name != glName) glDeleteTextures(1, &_name);
    _name = glName;
    _width = width;
    _height = height;
    return glName != 0;
}

void Texture2D::updateWithData(const void* rgba, int x, int y, int width, int height) {
    if (!_name || !rgba) return;
    glBindTexture(GL_TEXTURE_2D, _name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    CHECK_GL_ERROR();
}

void Texture2D::setAntiAliasTexParameters() {
    _antiAlias = true;
    if (!_name) return;
    glBindTexture(GL_TEXTURE_2D, _name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void Texture2D::setAliasTexParameters() {
    _antiAlias = false;
    if (!_name) return;
    glBindTexture(GL_TEXTURE_2D, _name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

}  // namespace engine
