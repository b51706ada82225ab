#include "renderer/TextureStoragePool.h"

#include "renderer/GL.h"

namespace engine {

namespace {
size_t bytesOf(int width, int height) { return static_cast<size_t>(width) * static_cast<size_t>(height) * 4; }
}  // namespace

TextureStoragePool& TextureStoragePool::shared() {
    // Never destroyed: textures released during static destruction still
    // give their storage back (and the GL context is gone by then anyway).
    static auto* pool = new TextureStoragePool();
    return *pool;
}

unsigned TextureStoragePool::take(int width, int height) {
    for (size_t i = _kept.size(); i-- > 0;) {
        const Kept& k = _kept[i];
        if (k.width != width || k.height != height) continue;
        const unsigned name = k.name;
        _bytes.fetch_sub(bytesOf(width, height), std::memory_order_relaxed);
        _kept.erase(_kept.begin() + static_cast<std::ptrdiff_t>(i));
        return name;
    }
    return 0;
}

void TextureStoragePool::give(unsigned name, int width, int height) {
    if (!name) return;
    const size_t bytes = width > 0 && height > 0 ? bytesOf(width, height) : 0;
    if (bytes < kMinBytes || bytes > kKeepBytes) {
        glDeleteTextures(1, &name);
        return;
    }
    // Room is made by letting the oldest go.
    while (!_kept.empty() && keptBytes() + bytes > kKeepBytes) drop(0);
    _kept.push_back({name, width, height, 0});
    _bytes.fetch_add(bytes, std::memory_order_relaxed);
}

void TextureStoragePool::endFrame() {
    for (size_t i = _kept.size(); i-- > 0;)
        if (++_kept[i].frames > kKeepFrames) drop(i);
}

void TextureStoragePool::clear() {
    while (!_kept.empty()) drop(_kept.size() - 1);
}

void TextureStoragePool::forget() {
    _kept.clear();
    _bytes.store(0, std::memory_order_relaxed);
}

void TextureStoragePool::drop(size_t index) {
    Kept k = _kept[index];
    _kept.erase(_kept.begin() + static_cast<std::ptrdiff_t>(index));
    _bytes.fetch_sub(bytesOf(k.width, k.height), std::memory_order_relaxed);
    glDeleteTextures(1, &k.name);
}

void TextureStoragePool::clearToTransparent(unsigned name) {
    GLint previousFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    GLfloat previousColor[4] = {0, 0, 0, 0};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, previousColor);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(previousColor[0], previousColor[1], previousColor[2], previousColor[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    glDeleteFramebuffers(1, &fbo);
}

}  // namespace engine
