#include "platform/GLViewSDL.h"

#include <EGL/egl.h>
#include <SDL.h>

#include <cstdlib>
#include <cstring>

// The GL driver that SDL loads keeps one-time allocations that the leak
// checker cannot see through once SDL unloads it; they are not ours.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define DRIVER_ALLOCATIONS_ARE_NOT_LEAKS() __lsan::ScopedDisabler driverAllocations
#else
#define DRIVER_ALLOCATIONS_ARE_NOT_LEAKS() ((void)0)
#endif

#include "base/Log.h"
#include "platform/Image.h"
#include "renderer/GL.h"

namespace engine {

namespace {

bool initVideo() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logWithTag(LogLevel::Error, "glview", "window: SDL video did not start: %s", SDL_GetError());
        return false;
    }
    return true;
}

// GLX's query of a drawable's real size, looked up through SDL once a GLX
// context is current (the program does not link libGL itself).
using GlxGetCurrentDisplay = void* (*)();
using GlxGetCurrentDrawable = unsigned long (*)();
using GlxQueryDrawable = void (*)(void* display, unsigned long drawable, int attribute, unsigned int* value);
constexpr int kGlxWidth = 0x801D, kGlxHeight = 0x801E;

// SDL picks GLX or EGL for X11 when its video starts, so making the window
// through EGL after GLX failed means starting video again, as often as it
// was started (the host may hold it too).
bool restartVideoWithEGL() {
    int holds = 0;
    while (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ++holds;
    }
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, "1", SDL_HINT_OVERRIDE);
    bool started = true;
    for (int i = 0; i < holds; ++i) started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && started;
    if (!started) logWithTag(LogLevel::Error, "glview", "window: SDL video did not start again: %s", SDL_GetError());
    return started;
}

void setContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

int liveWindows = 0;  // GLViewSDL windows open in this process

bool isVirtualDriver(const char* driver) {
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

KeyCode mapKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK: return KeyCode::KEY_BACK;
    case SDLK_PAUSE: return KeyCode::KEY_PAUSE;
    case SDLK_SCROLLLOCK: return KeyCode::KEY_SCROLL_LOCK;
    case SDLK_PRINTSCREEN: return KeyCode::KEY_PRINT;
    case SDLK_SYSREQ: return KeyCode::KEY_SYSREQ;
    case SDLK_TAB: return KeyCode::KEY_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::KEY_RETURN;
    case SDLK_SPACE: return KeyCode::KEY_SPACE;
    case SDLK_F11: return KeyCode::KEY_F11;
    case SDLK_MENU:
    case SDLK_APPLICATION: return KeyCode::KEY_MENU;
    case SDLK_LEFT: return KeyCode::KEY_LEFT_ARROW;
    case SDLK_RIGHT: return KeyCode::KEY_RIGHT_ARROW;
    case SDLK_UP: return KeyCode::KEY_UP_ARROW;
    case SDLK_DOWN: return KeyCode::KEY_DOWN_ARROW;
    default: return KeyCode::KEY_NONE;
    }
}

}  // namespace

bool GLViewSDL::isDisplayAvailable() {
    // With no display named and no driver asked for, probing would only make
    // the Wayland and X11 client libraries print errors of their own.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
    if (!initVideo()) return false;
    const bool real = !isVirtualDriver(SDL_GetCurrentVideoDriver()) && SDL_GetNumVideoDisplays() > 0;
    // A real display stays open for the window that comes next: starting
    // SDL's video again would connect to the display a second time.
    if (!real) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
}

GLViewSDL* GLViewSDL::create(const std::string& title, int width, int height, bool fullscreen, bool resizable) {
    DRIVER_ALLOCATIONS_ARE_NOT_LEAKS();
    return createAutoreleased<GLViewSDL>(
        [&](GLViewSDL* v) { return v->init(title, width, height, fullscreen, resizable); });
}

bool GLViewSDL::init(const std::string& title, int width, int height, bool fullscreen, bool resizable) {
    _viewName = title;
    if (width <= 0 || height <= 0) {
        logWithTag(LogLevel::Error, "glview", "window: invalid size %dx%d", width, height);
        return false;
    }
    if (!initVideo()) return false;
    _videoInitialised = true;
    // With no display SDL falls back to its offscreen driver: a window nobody
    // sees. Only take it when it was asked for (tests set SDL_VIDEODRIVER).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    if (isVirtualDriver(driver) && !(wanted && driver && SDL_strcasecmp(wanted, driver) == 0)) {
        logWithTag(LogLevel::Error, "glview", "window: no display to open a window on (SDL video driver: %s)",
                   driver ? driver : "none");
        return false;
    }

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // On X11 SDL makes the context through GLX unless told to use EGL. GLX
    // comes first: Mesa's software GLX hands each frame to the X server in
    // shared memory, its EGL over the socket (about a millisecond of the main
    // thread a frame at 640x960). Where GLX cannot make it, EGL is tried.
    // Other windows would close with the restart, so only the first one falls back.
    const bool x11 = driver && std::strcmp(driver, "x11") == 0;
    const bool canFallBack = x11 && !SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE) && liveWindows == 0;
    setContextAttributes();
    if (!openWindow(title, width, height, flags, canFallBack ? LogLevel::Info : LogLevel::Error)) {
        if (!canFallBack) return false;
        logWithTag(LogLevel::Info, "glview", "window: no OpenGL ES context through GLX; trying EGL");
        if (!restartVideoWithEGL()) {
            _videoInitialised = false;  // nothing of video is held any more
            return false;
        }
        setContextAttributes();
        if (!openWindow(title, width, height, flags, LogLevel::Error)) return false;
    }
    ++liveWindows;
    SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context));
    // Through EGL SDL's context is the EGLContext itself.
    _contextApi =
        x11 && eglGetCurrentContext() != static_cast<EGLContext>(_context) ? ContextApi::GLX : ContextApi::EGL;
    if (_contextApi == ContextApi::GLX) {
        _glxCurrentDisplay = SDL_GL_GetProcAddress("glXGetCurrentDisplay");
        _glxCurrentDrawable = SDL_GL_GetProcAddress("glXGetCurrentDrawable");
        _glxQueryDrawable = SDL_GL_GetProcAddress("glXQueryDrawable");
    }
    // Vsync paces the frame loop; without it the application's timer does.
    if (SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    _fullscreen = fullscreen;
    if (fullscreen) {
        // Leaving full screen later opens a window of the asked-for size, centred;
        // a start without a window manager is covered by hand like F11.
        _windowedWidth = width;
        _windowedHeight = height;
        _windowedX = _windowedY = static_cast<int>(SDL_WINDOWPOS_CENTERED);
        _fullscreenCheckFrames = kFullscreenCheckFrames;
    }
    updateWindowPixels();
    // A window's frame is its drawable, so high-DPI screens get every pixel;
    // a full screen start keeps the asked-for shape instead of the display's.
    int frameW = width, frameH = height;
    if (!fullscreen && _windowPixels.width > 0) {
        frameW = static_cast<int>(_windowPixels.width);
        frameH = static_cast<int>(_windowPixels.height);
    }
    // The game's frames carry alpha; a window whose pixels have alpha too
    // would show them see-through under a compositor, so such a window always
    // gets the presented (opaque) copy.
    GLint alphaBits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    _windowHasAlpha = alphaBits > 0;
    GLView::setFrameSize(static_cast<float>(frameW), static_cast<float>(frameH));
    _fit = FrameFit(_frameSize, _windowPixels);
    if (!chooseFramebuffer()) return false;
    logWithTag(LogLevel::Info, "glview", "window: %dx%d frame in a %dx%d window on %s (%s), %s", frameW, frameH,
               static_cast<int>(_windowPixels.width), static_cast<int>(_windowPixels.height),
               SDL_GetCurrentVideoDriver(), _contextApi == ContextApi::GLX ? "GLX" : "EGL",
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

bool GLViewSDL::openWindow(const std::string& title, int width, int height, uint32_t flags, LogLevel failure) {
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!_window) {
        logWithTag(failure, "glview", "window: cannot open a %dx%d window (%s): %s", width, height,
                   SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "no video driver", SDL_GetError());
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        logWithTag(failure, "glview", "window: cannot create an OpenGL ES 2.0 context: %s", SDL_GetError());
        SDL_DestroyWindow(_window);
        _window = nullptr;
        return false;
    }
    return true;
}

bool GLViewSDL::readSurfaceSize(int& width, int& height) const {
    if (_contextApi == ContextApi::GLX) {
        if (!_glxCurrentDisplay || !_glxCurrentDrawable || !_glxQueryDrawable) return false;
        void* display = reinterpret_cast<GlxGetCurrentDisplay>(_glxCurrentDisplay)();
        const unsigned long drawable = reinterpret_cast<GlxGetCurrentDrawable>(_glxCurrentDrawable)();
        if (!display || !drawable) return false;
        unsigned int w = 0, h = 0;
        const auto query = reinterpret_cast<GlxQueryDrawable>(_glxQueryDrawable);
        query(display, drawable, kGlxWidth, &w);
        query(display, drawable, kGlxHeight, &h);
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        return w > 0 && h > 0;
    }
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    EGLint ew = 0, eh = 0;
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE || !eglQuerySurface(display, surface, EGL_WIDTH, &ew) ||
        !eglQuerySurface(display, surface, EGL_HEIGHT, &eh) || ew <= 0 || eh <= 0)
        return false;
    width = ew;
    height = eh;
    return true;
}

bool GLViewSDL::chooseFramebuffer() {
    const bool frameSized = _windowPixels.width == _frameSize.width && _windowPixels.height == _frameSize.height;
    if ((frameSized && !_windowHasAlpha) || _frameSize.width <= 0) {
        _drawsIntoWindow = true;
        return true;
    }
    // The off-screen frame and its two small programs are made the first
    // time the window differs from the frame, and kept from then on.
    makeCurrent();
    if (!_presenter.isReady() &&
        !_presenter.init(static_cast<int>(_frameSize.width), static_cast<int>(_frameSize.height))) {
        _drawsIntoWindow = true;  // the frame shows unscaled in the window's corner: better than nothing
        return false;
    }
    if (_drawsIntoWindow) _frameInPresenter = false;  // what it holds is older than the window's picture
    _drawsIntoWindow = false;
    return true;
}

GLViewSDL::~GLViewSDL() {
    if (_context) {
        makeCurrent();
        _presenter.destroy();
    }
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) {
        SDL_DestroyWindow(_window);
        --liveWindows;
    }
    if (_videoInitialised) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GLViewSDL::makeCurrent() {
    if (_context && SDL_GL_GetCurrentContext() != _context)
        SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context));
}

void GLViewSDL::swapBuffers() {
    if (!_window) return;
    if (_beforeSwap) _beforeSwap();
    // The window's size was read by pollEvents() before this frame was drawn,
    // so the frame went where the current fit says.
    _presentedSinceRefit = true;
    _redrawRequested = false;
    _frameInPresenter = !_drawsIntoWindow;
    if (!_drawsIntoWindow)
        _presenter.present(_fit, static_cast<int>(_windowPixels.width), static_cast<int>(_windowPixels.height));
    SDL_GL_SwapWindow(_window);
    if (!_presented) {
        _presented = true;
        logWithTag(LogLevel::Info, "glview", "window: first frame presented");
    }
}

void GLViewSDL::setFrameSize(float width, float height) {
    // Only the size made at start is kept: the frame's shape never follows the window.
    if (_presenter.getFrameSize().width > 0 && (width != _frameSize.width || height != _frameSize.height))
        logWithTag(LogLevel::Warning, "glview", "window: the frame stays %dx%d (asked for %dx%d)",
                   static_cast<int>(_frameSize.width), static_cast<int>(_frameSize.height), static_cast<int>(width),
                   static_cast<int>(height));
}

void GLViewSDL::setIcon(const Image& icon) {
    if (!_window || icon.getWidth() <= 0 || icon.getData() == nullptr) return;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(icon.getData()), icon.getWidth(),
                                           icon.getHeight(), 32, icon.getWidth() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(_window, surface);
    SDL_FreeSurface(surface);
}

Size GLViewSDL::getWindowSize() const {
    int w = 0, h = 0;
    if (_window) SDL_GetWindowSize(_window, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

void GLViewSDL::updateWindowPixels() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    // What the surface really measures wins over what SDL believes: with no
    // window manager, full screen changes SDL's idea of the size but not the
    // window. Through GLX asking is a round trip to the X server, so it is
    // asked only when SDL's idea differs from the size in use (the X server's
    // own size changes reach SDL as events).
    const bool asInUse = w == static_cast<int>(_windowPixels.width) && h == static_cast<int>(_windowPixels.height);
    int sw = 0, sh = 0;
    if ((_contextApi == ContextApi::EGL || !asInUse) && readSurfaceSize(sw, sh)) {
        w = sw;
        h = sh;
    }
    if (w <= 0 || h <= 0) return;  // minimised windows report 0x0; keep the last size
    const Size pixels(static_cast<float>(w), static_cast<float>(h));
    if (pixels.width == _windowPixels.width && pixels.height == _windowPixels.height) return;
    _windowPixels = pixels;
    _fit = FrameFit(_frameSize, _windowPixels);
    _presentedSinceRefit = false;
    if (_frameSize.width > 0 && !chooseFramebuffer())
        logWithTag(LogLevel::Error, "glview", "window: the frame is shown unscaled in the %dx%d window", w, h);
    if (_frameSize.width > 0)
        logWithTag(LogLevel::Info, "glview", "window: %dx%d pixels, the frame shown at %.3fx in %d,%d %dx%d", w, h,
                   _fit.getScale(), static_cast<int>(_fit.getShownRect().origin.x),
                   static_cast<int>(_fit.getShownRect().origin.y), static_cast<int>(_fit.getShownRect().size.width),
                   static_cast<int>(_fit.getShownRect().size.height));
}

Vec2 GLViewSDL::windowToPixels(float x, float y) const {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(_window, &dw, &dh);
    SDL_GetWindowSize(_window, &ww, &wh);
    Vec2 p(x, y);
    if (ww > 0 && wh > 0 && dw > 0 && dh > 0) p = Vec2(x * dw / ww, y * dh / wh);
    return p;
}

bool GLViewSDL::touchInFrame(TouchPhase phase, Vec2& p) const {
    if (_fit.isEmpty()) return true;
    if (phase == TouchPhase::BEGAN && !_fit.showsFrameAt(p)) return false;
    p = _fit.windowToFrame(_fit.clampToShown(p));
    return true;
}

void GLViewSDL::setFullscreen(bool on) {
    if (!_window || on == _fullscreen) return;
    if (on) {
        SDL_GetWindowSize(_window, &_windowedWidth, &_windowedHeight);
        SDL_GetWindowPosition(_window, &_windowedX, &_windowedY);
    }
    if (_coveringByHand) {
        // Undo the hand-made full screen: frame, size and place as before.
        _coveringByHand = false;
        SDL_SetWindowBordered(_window, SDL_TRUE);
        SDL_SetWindowSize(_window, _windowedWidth, _windowedHeight);
        SDL_SetWindowPosition(_window, _windowedX, _windowedY);
        _fullscreen = false;
        logWithTag(LogLevel::Info, "glview", "window: left fullscreen");
        return;
    }
    if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logWithTag(LogLevel::Warning, "glview", "window: cannot %s fullscreen: %s", on ? "enter" : "leave",
                   SDL_GetError());
        return;
    }
    _fullscreen = on;
    // Without a window manager nobody acts on the request; a few frames on,
    // the window is checked and, if it did not grow, made to cover the display.
    _fullscreenCheckFrames = on ? kFullscreenCheckFrames : 0;
    // Without a window manager SDL keeps the display's size after leaving
    // fullscreen; asking for the old size again puts the window back.
    if (!on && _windowedWidth > 0) {
        int w = 0, h = 0;
        SDL_GetWindowSize(_window, &w, &h);
        if (w != _windowedWidth || h != _windowedHeight) SDL_SetWindowSize(_window, _windowedWidth, _windowedHeight);
    }
    logWithTag(LogLevel::Info, "glview", "window: %s fullscreen", on ? "entered" : "left");
}

void GLViewSDL::checkFullscreenTookEffect() {
    if (_fullscreenCheckFrames <= 0 || --_fullscreenCheckFrames > 0 || !_fullscreen) return;
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(_window), &display) != 0) return;
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(_window, &dw, &dh);
    SDL_GetWindowSize(_window, &ww, &wh);
    // The drawable's pixels per window coordinate (high-DPI) scale the display's size.
    const float ratio = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
    if (_windowPixels.width >= display.w * ratio && _windowPixels.height >= display.h * ratio) return;
    logWithTag(LogLevel::Info, "glview",
               "window: full screen was not granted (no window manager?); covering the %dx%d display instead",
               display.w, display.h);
    SDL_SetWindowFullscreen(_window, 0);
    SDL_SetWindowBordered(_window, SDL_FALSE);
    SDL_SetWindowPosition(_window, display.x, display.y);
    SDL_SetWindowSize(_window, display.w, display.h);
    _coveringByHand = true;
}

void GLViewSDL::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    // Runs while the game is paused too, when no frame comes to refit the window.
    checkFullscreenTookEffect();
    updateWindowPixels();
    if (!_presentedSinceRefit && _window) {
        if (_frameInPresenter) {
            // The last frame is still in the off-screen frame: show it in the new shape.
            makeCurrent();
            _presenter.present(_fit, static_cast<int>(_windowPixels.width), static_cast<int>(_windowPixels.height));
            SDL_GL_SwapWindow(_window);
            _presentedSinceRefit = true;
        } else {
            // It went straight into the window (or none was drawn yet): the
            // next frame shows it, drawn even while the game is stopped.
            requestRedraw();
        }
    }
}

void GLViewSDL::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: end(); break;
    case SDL_WINDOWEVENT:
        if (_window && event.window.windowID == SDL_GetWindowID(_window)) handleWindowEvent(event);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touchscreens arrive as finger events; SDL's mouse copies of them would be doubles.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            _mouseDown = true;
            mouseTouch(TouchPhase::BEGAN, event.button.x, event.button.y);
        } else if (_mouseDown) {
            _mouseDown = false;
            mouseTouch(TouchPhase::ENDED, event.button.x, event.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID || !_mouseDown) break;
        mouseTouch(TouchPhase::MOVED, event.motion.x, event.motion.y);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: handleFingerEvent(event); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: handleKeyEvent(event); break;
    default: break;
    }
}

void GLViewSDL::mouseTouch(TouchPhase phase, int windowX, int windowY) {
    const int id = 0;
    Vec2 p = windowToPixels(static_cast<float>(windowX), static_cast<float>(windowY));
    if (!touchInFrame(phase, p)) {
        _mouseDown = false;  // a press on a bar is no touch; its release must not be one either
        return;
    }
    switch (phase) {
    case TouchPhase::BEGAN: handleTouchesBegin(1, &id, &p.x, &p.y); break;
    case TouchPhase::MOVED: handleTouchesMove(1, &id, &p.x, &p.y); break;
    case TouchPhase::ENDED: handleTouchesEnd(1, &id, &p.x, &p.y); break;
    case TouchPhase::CANCELLED: handleTouchesCancel(1, &id, &p.x, &p.y); break;
    }
}

void GLViewSDL::handleFingerEvent(const SDL_Event& event) {
    const SDL_TouchFingerEvent& f = event.tfinger;
    // Finger positions are normalised to the window; the fit maps its pixels to the frame's.
    Vec2 p(f.x * _windowPixels.width, f.y * _windowPixels.height);
    const TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::BEGAN : TouchPhase::MOVED;
    if (!touchInFrame(phase, p)) return;
    float x = p.x, y = p.y;
    int id = 0;
    auto it = _fingerIds.find(f.fingerId);
    if (event.type == SDL_FINGERDOWN) {
        if (it != _fingerIds.end()) return;
        // The smallest free id, so ids stay small and reusable like a phone's.
        id = 1;
        for (bool taken = true; taken;) {
            taken = false;
            for (auto& [finger, used] : _fingerIds)
                if (used == id) {
                    taken = true;
                    ++id;
                    break;
                }
        }
        _fingerIds[f.fingerId] = id;
        handleTouchesBegin(1, &id, &x, &y);
        return;
    }
    if (it == _fingerIds.end()) return;
    id = it->second;
    if (event.type == SDL_FINGERMOTION) {
        handleTouchesMove(1, &id, &x, &y);
    } else {
        _fingerIds.erase(it);
        handleTouchesEnd(1, &id, &x, &y);
    }
}

void GLViewSDL::handleKeyEvent(const SDL_Event& event) {
    const bool pressed = event.type == SDL_KEYDOWN;
    if (pressed && event.key.repeat) return;  // a held key is one press
    const SDL_Keycode sym = event.key.keysym.sym;
    if (sym == SDLK_F11 && pressed) toggleFullscreen();
    KeyCode code = mapKey(sym);
    if (code != KeyCode::KEY_NONE) handleKey(code, pressed);
}

void GLViewSDL::handleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE: end(); break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_FOCUS_LOST: enterBackground(); break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_FOCUS_GAINED: enterForeground(); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: updateWindowPixels(); break;
    case SDL_WINDOWEVENT_EXPOSED: _presentedSinceRefit = false; break;
    default: break;
    }
}

void GLViewSDL::enterBackground() {
    if (_inBackground) return;
    _inBackground = true;
    // A finger or button held while the window goes away never sees its release.
    _mouseDown = false;
    _fingerIds.clear();
    cancelAllTouches();
    notifyBackground();
}

void GLViewSDL::enterForeground() {
    if (!_inBackground) return;
    _inBackground = false;
    notifyForeground();
}

}  // namespace engine
