#include "2d/RenderTexture.h"

#include <atomic>
#include <cstring>
#include <new>
#include <vector>

#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/WorkCounters.h"
#include "platform/FileUtils.h"
#include "renderer/GL.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace engine {

namespace {
Renderer* renderer() { return Director::getInstance()->getRenderer(); }

std::atomic<size_t> g_depthStencilBytes{0};

// The binding is asked from GL rather than assumed to be the screen, since another target may be
// current when a render texture is made or read.
GLint boundFramebuffer() {
    GLint fb = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
    return fb;
}
}  // namespace

RenderTexture* RenderTexture::create(int width, int height, PixelFormat format, unsigned depthStencilFormat) {
    return createAutoreleased<RenderTexture>(
        [&](RenderTexture* rt) { return rt->initWithWidthAndHeight(width, height, format, depthStencilFormat); });
}

RenderTexture::~RenderTexture() {
    if (_drawing) {
        // Leave the renderer pointing at a target that still exists.
        renderer()->render();
        renderer()->popTarget();
    }
    if (_sprite) {
        _sprite->setParent(nullptr);
        _sprite->release();
    }
    if (_texture) _texture->release();
    if (_depthStencil) {
        glDeleteRenderbuffers(1, &_depthStencil);
        g_depthStencilBytes -= static_cast<size_t>(_width) * _height * 4;
    }
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, PixelFormat, unsigned depthStencilFormat) {
    if (!Node::init()) return false;
    if (width <= 0 || height <= 0) {
        logWithTag(LogLevel::Error, "rendertexture", "RenderTexture: invalid size %dx%d", width, height);
        return false;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize > 0 && (width > maxSize || height > maxSize)) {
        logWithTag(LogLevel::Error, "rendertexture", "RenderTexture: %dx%d exceeds the GL limit %d", width, height,
                   maxSize);
        return false;
    }
    _width = width;
    _height = height;
    const GLint previous = boundFramebuffer();

    // The driver clears the new texture's and depth buffer's memory.
    WorkTimer blank(workCounters().blankTextures, workCounters().blankMs);
    workCounters().blankPixels += static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    _texture = new Texture2D();
    _texture->initWithName(tex, width, height);
    _texture->setAntiAliasTexParameters();

    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    if (depthStencilFormat) {
        if (depthStencilFormat != DEPTH24_STENCIL8)
            logWithTag(LogLevel::Warning, "rendertexture",
                       "RenderTexture: depth format 0x%04X not supported, using depth 24 / stencil 8",
                       depthStencilFormat);
        attachDepthStencil();
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logWithTag(LogLevel::Error, "rendertexture", "RenderTexture: framebuffer %dx%d incomplete (0x%04X)", width,
                   height, status);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        return false;
    }
    // A new texture's content is undefined: start transparent.
    clearNow(GL_COLOR_BUFFER_BIT | (_depthStencil ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0), 0, 0, 0, 0, 1, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    CHECK_GL_ERROR();

    // Framebuffer rows run bottom-up while texture v = 0 is the top row.
    _sprite = Sprite::createWithTexture(_texture);
    if (!_sprite) return false;
    _sprite->retain();
    _sprite->setFlippedY(true);
    _sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    // Not a child (removeAllChildren must not take it away), but its
    // conversions to and from world space go through this node.
    _sprite->setParent(this);
    return true;
}

Texture2D* RenderTexture::getTexture() const { return _texture; }

void RenderTexture::attachDepthStencil() {
    // With the target's framebuffer bound.
    glGenRenderbuffers(1, &_depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, _width, _height);
    g_depthStencilBytes += static_cast<size_t>(_width) * _height * 4;
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
}

bool RenderTexture::addDepthStencil() {
    if (_depthStencil) return true;
    if (_drawing || !_fbo) return false;
    const GLint previous = boundFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    attachDepthStencil();
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logWithTag(LogLevel::Error, "rendertexture", "RenderTexture: no depth / stencil for %dx%d (0x%04X)", _width,
                   _height, status);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        dropDepthStencil();
        return false;
    }
    // A new buffer's content is undefined: the colour is left as it is.
    clearNow(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, 0, 0, 0, 0, 1, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    CHECK_GL_ERROR();
    return true;
}

void RenderTexture::dropDepthStencil() {
    if (!_depthStencil || _drawing) return;
    const GLint previous = boundFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteRenderbuffers(1, &_depthStencil);
    _depthStencil = 0;
    g_depthStencilBytes -= static_cast<size_t>(_width) * _height * 4;
    CHECK_GL_ERROR();
}

size_t RenderTexture::liveDepthStencilBytes() { return g_depthStencilBytes.load(); }

// A second begin() before end() does nothing, so calls do not nest and the first end() closes the
// pass.
void RenderTexture::begin() {
    if (_drawing) return;
    Renderer* r = renderer();
    // What was queued before belongs to the previous target.
    r->render();
    Renderer::Target t{};
    t.framebuffer = _fbo;
    t.viewport[0] = 0;
    t.viewport[1] = 0;
    t.viewport[2] = _width;
    t.viewport[3] = _height;
    // One unit equals one pixel: in a 256 x 128 texture, x runs from 0 to 256 and y from 0 to 128,
    // upwards from the lower-left corner.
    t.projection = Mat4::orthographic(0, static_cast<float>(_width), 0, static_cast<float>(_height), -1024, 1024);
    r->pushTarget(t);
    _drawing = true;
}

// Because begin() has set _drawing, the clear is queued ahead of the draws that follow. If a pass
// was already open, it lands after what that pass has queued so far and wipes it.
void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    queueClear(GL_COLOR_BUFFER_BIT, r, g, b, a, 1, 0);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth) {
    begin();
    queueClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, r, g, b, a, depth, 0);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth, int stencil) {
    begin();
    queueClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, r, g, b, a, depth, stencil);
}

void RenderTexture::end() {
    if (!_drawing) return;
    Renderer* r = renderer();
    // Must run while this target is still pushed; after popTarget() the queued draws would go to
    // the previous target.
    r->render();
    r->popTarget();
    _drawing = false;
}

// Clears the current framebuffer at once. Callers see to it that this is ours: init binds it
// directly, and queued clears run while begin()'s target is in place. Depth and stencil state is
// touched only when its bit is set.
void RenderTexture::clearNow(unsigned bits, float r, float g, float b, float a, float depth, int stencil) {
    // Clears honour the write masks and the scissor box; open them all.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(r, g, b, a);
    if (bits & GL_DEPTH_BUFFER_BIT) {
        glDepthMask(GL_TRUE);
        glClearDepthf(depth);
    }
    if (bits & GL_STENCIL_BUFFER_BIT) {
        glStencilMask(0xFF);
        glClearStencil(stencil);
    }
    glClear(bits);
}

void RenderTexture::queueClear(unsigned bits, float r, float g, float b, float a, float depth, int stencil) {
    // Without a depth-stencil buffer only the colour bit survives: colour plus depth becomes
    // colour alone, and clearDepth() ends up clearing nothing.
    if (!_depthStencil) bits &= GL_COLOR_BUFFER_BIT;
    if (_drawing) {
        // The command runs later and uses `this`, so the object must outlive the queue; the
        // destructor sees to that by rendering first when a pass is open.
        renderer()->addCommand(
            [this, bits, r, g, b, a, depth, stencil] { clearNow(bits, r, g, b, a, depth, stencil); });
        return;
    }
    // Outside a pass, a short one is opened for the clear alone. This also flushes whatever was
    // queued for the current target.
    begin();
    renderer()->addCommand([this, bits, r, g, b, a, depth, stencil] { clearNow(bits, r, g, b, a, depth, stencil); });
    end();
}

void RenderTexture::clear(float r, float g, float b, float a) { queueClear(GL_COLOR_BUFFER_BIT, r, g, b, a, 1, 0); }
void RenderTexture::clearDepth(float depth) { queueClear(GL_DEPTH_BUFFER_BIT, 0, 0, 0, 0, depth, 0); }
void RenderTexture::clearStencil(int stencil) { queueClear(GL_STENCIL_BUFFER_BIT, 0, 0, 0, 0, 1, stencil); }

bool RenderTexture::readPixels() {
    // Widening to size_t before multiplying keeps the byte count from overflowing int. The
    // buffer's capacity is reused by later reads.
    _readBuffer.resize(static_cast<size_t>(_width) * 4 * _height);
    return readPixelsInto(_readBuffer.data());
}

bool RenderTexture::readPixelsInto(uint8_t* out) { return readRowsInto(0, _height, out); }

bool RenderTexture::readRowsInto(int firstRow, int rows, uint8_t* out) {
    if (!_fbo || !out || firstRow < 0 || rows <= 0 || firstRow + rows > _height) return false;
    // Draws queued for this texture must land before reading.
    if (!_drawing) renderer()->render();
    const GLint previous = boundFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    {
        WorkTimer timer(workCounters().readBacks, workCounters().readBackMs);
        glReadPixels(0, firstRow, _width, rows, GL_RGBA, GL_UNSIGNED_BYTE, out);
    }
    workCounters().readBackPixels += static_cast<uint64_t>(_width) * static_cast<uint64_t>(rows);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    CHECK_GL_ERROR();
    return true;
}

// The rows are turned in place inside _readBuffer, so no second full-size copy is needed for the
// flip. The new image's reference passes to the caller, or is released here if the image rejects
// the data.
Image* RenderTexture::newImage(bool flipImage) {
    if (!readPixels()) return nullptr;
    const size_t rowBytes = static_cast<size_t>(_width) * 4;
    std::vector<uint8_t>& pixels = _readBuffer;
    if (flipImage) {
        // GL returns the bottom row first; images keep the top row first.
        uint8_t row[4096 * 4];
        // Rows of up to 4096 pixels fit the stack buffer; wider ones use a heap buffer, which
        // otherwise stays empty.
        const bool small = rowBytes <= sizeof row;
        std::vector<uint8_t> wide(small ? 0 : rowBytes);
        uint8_t* tmp = small ? row : wide.data();
        // Swaps from the outside inwards until the indices meet. With height 5, rows 0 and 4 then
        // 1 and 3 change places, and row 2 stays.
        for (int top = 0, bottom = _height - 1; top < bottom; ++top, --bottom) {
            uint8_t* a = pixels.data() + rowBytes * top;
            uint8_t* b = pixels.data() + rowBytes * bottom;
            std::memcpy(tmp, a, rowBytes);
            std::memcpy(a, b, rowBytes);
            std::memcpy(b, tmp, rowBytes);
        }
    }
    auto* image = new Image();
    if (!image->initWithRawData(pixels.data(), pixels.size(), _width, _height, 8, true)) {
        image->release();
        return nullptr;
    }
    return image;
}

bool RenderTexture::saveToFile(const std::string& fileName, Image::Format format, bool isRGBA,
                               const std::function<void(RenderTexture*, const std::string&)>& callback) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->isAbsolutePath(fileName) ? fileName : files->getWritablePath() + fileName;
    // Checked before the read-back, so an unsupported format costs no GPU work; the callback does
    // not run in this case.
    if (format != Image::Format::PNG) {
        logWithTag(LogLevel::Error, "rendertexture", "RenderTexture: only PNG can be saved (%s)", path.c_str());
        return false;
    }
    Image* image = newImage(true);
    bool ok = image && image->saveToFile(path, !isRGBA);
    if (image) image->release();
    if (!ok) logWithTag(LogLevel::Error, "rendertexture", "RenderTexture: cannot save %s", path.c_str());
    // Runs after a failed save too and is not told the outcome; only the return value carries it.
    if (callback) callback(this, path);
    return ok;
}

bool RenderTexture::saveToFileAsync(const std::string& fileName, bool isRGBA, PictureWriter::Done done,
                                    bool keepUntilRead) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->isAbsolutePath(fileName) ? fileName : files->getWritablePath() + fileName;
    PictureWriter::Picture picture;
    // Checked up front, which is why the result of readPixelsInto() can be ignored below: a
    // missing framebuffer is its only failure.
    if (!_fbo) {
        logWithTag(LogLevel::Error, "rendertexture", "RenderTexture: cannot save %s: nothing to read", path.c_str());
        return false;
    }
    // Read straight into the writer's own buffer, bottom row first as GL
    // gives it: the encoder and the readers take the rows in either order.
    try {
        // A 4096 x 4096 picture needs 64 MiB, so a failed allocation is turned into a log line and
        // false instead of an exception.
        picture.pixels.resize(static_cast<size_t>(_width) * 4 * _height);
    } catch (const std::bad_alloc&) {
        logWithTag(LogLevel::Error, "rendertexture", "RenderTexture: cannot save %s: out of memory", path.c_str());
        return false;
    }
    readPixelsInto(picture.pixels.data());
    // Tells the writer the row order, replacing the flip that newImage() does for the synchronous
    // path.
    picture.bottomUp = true;
    picture.width = _width;
    picture.height = _height;
    picture.premultiplied = true;
    // The pixels are moved out, so `picture` must not be used after this call. Returning true
    // means the picture was handed over, not that the file is written.
    PictureWriter::getInstance()->write(std::move(picture), path, isRGBA, std::move(done), keepUntilRead);
    return true;
}

void RenderTexture::draw(Renderer* renderer, const AffineTransform& transform, bool transformDirty) {
    if (_drawing) return;  // a texture cannot show itself while being drawn into
    // The sprite is not in the child list, so the normal walk over children would miss it; it is
    // visited from here with this node's transform.
    _sprite->visit(renderer, transform, transformDirty);
}

void RenderTexture::addOwnTextures(std::vector<Texture2D*>& out) const {
    Node::addOwnTextures(out);
    if (_sprite) _sprite->addTexturesOfTree(out);
}

}  // namespace engine
