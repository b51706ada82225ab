#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "platform/GLView.h"
#include "renderer/GL.h"

namespace engine {

namespace {
// One EGL display and context for the whole process: tests create and drop
// views many times, and Mesa is happier when the context outlives them.
struct HeadlessContext {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    bool tried = false;
};

// Mesa's llvmpipe (seen on 22.3) can free a rendering fence in glFinish while
// one of its rasterizer threads is still signalling it, so that thread writes
// into freed memory: in rare runs the heap is corrupted or glReadPixels waits
// for ever. With no rasterizer threads llvmpipe draws on the calling thread
// and no fence crosses threads. Must be set before the display starts; a
// value set by the caller is kept, with a warning when it brings threads back.
void keepLlvmpipeOnThisThread() {
    const char* set = std::getenv("LP_NUM_THREADS");
    if (!set) {
        setenv("LP_NUM_THREADS", "0", 0);
        logWithTag(LogLevel::Info, "glview", "headless: llvmpipe draws on the calling thread (LP_NUM_THREADS=0)");
        return;
    }
    if (std::atoi(set) > 0)
        logWithTag(LogLevel::Warning, "glview",
                   "headless: LP_NUM_THREADS=%s gives llvmpipe rasterizer threads, which can corrupt the heap in "
                   "rare runs (Mesa frees a fence they still signal); unset it for test runs",
                   set);
}

HeadlessContext& sharedContext() {
    static HeadlessContext ctx;
    if (ctx.tried) return ctx;
    ctx.tried = true;
    keepLlvmpipeOnThisThread();
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        logWithTag(LogLevel::Error, "glview", "headless: eglGetPlatformDisplayEXT is not available");
        return ctx;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        logWithTag(LogLevel::Error, "glview", "headless: no surfaceless EGL display (is Mesa installed?)");
        return ctx;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_ES2_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_ALPHA_SIZE,
                                    8,
                                    EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
        logWithTag(LogLevel::Error, "glview", "headless: no GL ES 2 config");
        return ctx;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        logWithTag(LogLevel::Error, "glview", "headless: cannot create a GL ES 2 context");
        return ctx;
    }
    ctx.display = display;
    ctx.context = context;
    return ctx;
}
}  // namespace

GLViewHeadless* GLViewHeadless::create(const std::string& name, int width, int height) {
    return createAutoreleased<GLViewHeadless>([&](GLViewHeadless* v) { return v->init(name, width, height); });
}

bool GLViewHeadless::init(const std::string& name, int width, int height) {
    _viewName = name;
    HeadlessContext& ctx = sharedContext();
    if (ctx.context == EGL_NO_CONTEXT) return false;
    _display = ctx.display;
    _context = ctx.context;
    if (!eglMakeCurrent(ctx.display, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx.context)) {
        logWithTag(LogLevel::Error, "glview", "headless: cannot make the context current");
        return false;
    }
    if (!createFramebuffer(width, height)) return false;
    GLView::setFrameSize(static_cast<float>(width), static_cast<float>(height));
    _ready = true;
    return true;
}

GLViewHeadless::~GLViewHeadless() {
    if (_ready) {
        makeCurrent();
        waitForFrameInFlight();
        destroyFramebuffer();
    }
}

void GLViewHeadless::makeCurrent() {
    if (_context) eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context);
}

namespace {
struct FenceCalls {
    PFNEGLCREATESYNCKHRPROC create = nullptr;
    PFNEGLCLIENTWAITSYNCKHRPROC wait = nullptr;
    PFNEGLDESTROYSYNCKHRPROC destroy = nullptr;
    bool available() const { return create && wait && destroy; }
};
const FenceCalls& fenceCalls(EGLDisplay display) {
    static FenceCalls calls = [display] {
        FenceCalls c;
        const char* ext = eglQueryString(display, EGL_EXTENSIONS);
        if (ext && std::strstr(ext, "EGL_KHR_fence_sync")) {
            c.create = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
            c.wait = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
            c.destroy = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
        }
        return c;
    }();
    return calls;
}
}  // namespace

void GLViewHeadless::waitForFrameInFlight() {
    if (!_frameInFlight) return;
    const FenceCalls& f = fenceCalls(_display);
    f.wait(_display, _frameInFlight, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
    f.destroy(_display, _frameInFlight);
    _frameInFlight = nullptr;
}

void GLViewHeadless::swapBuffers() {
    // Nothing to present. Like a swap chain of two buffers, one frame may
    // still be rasterising while the next is built: the frame is handed to
    // the driver and this returns once the frame before it is finished, so
    // the driver's threads draw one frame while the game prepares the next
    // and timings include every frame's rasterisation. Reading the picture
    // back waits for the frame it reads. Without fences: finish the frame.
    const FenceCalls& f = fenceCalls(_display);
    if (!f.available()) {
        glFinish();
        return;
    }
    void* fence = f.create(_display, EGL_SYNC_FENCE_KHR, nullptr);
    glFlush();
    waitForFrameInFlight();
    _frameInFlight = fence;
    if (!fence) glFinish();
}

bool GLViewHeadless::createFramebuffer(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glGenRenderbuffers(1, &_colorRb);
    glBindRenderbuffer(GL_RENDERBUFFER, _colorRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colorRb);
    glGenRenderbuffers(1, &_depthStencilRb);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthStencilRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthStencilRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencilRb);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logWithTag(LogLevel::Error, "glview", "headless: framebuffer incomplete (0x%04x)", status);
        destroyFramebuffer();
        return false;
    }
    return true;
}

void GLViewHeadless::destroyFramebuffer() {
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
    if (_colorRb) glDeleteRenderbuffers(1, &_colorRb);
    if (_depthStencilRb) glDeleteRenderbuffers(1, &_depthStencilRb);
    _fbo = _colorRb = _depthStencilRb = 0;
}

void GLViewHeadless::setFrameSize(float width, float height) {
    makeCurrent();
    waitForFrameInFlight();
    destroyFramebuffer();
    createFramebuffer(static_cast<int>(width), static_cast<int>(height));
    GLView::setFrameSize(width, height);
}

}  // namespace engine
