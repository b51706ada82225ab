#pragma once
// Desktop window view: an SDL2 window with an OpenGL ES 2.0 context (on X11
// through GLX where it can make one, else EGL). The game draws a frame of
// fixed size chosen at start (the frame keeps its shape). While the window is the frame's size the game draws
// straight into the window; otherwise into an off-screen frame that each
// present shows scaled to fit and centred, with soft bars around it, so
// resizing or full screen never crops the game. pollEvents() turns SDL's mouse, finger, key and
// window events into the GLView's touch, key and lifecycle calls, mapped
// through the same fit, so everything above it behaves as with the headless view.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "base/Log.h"
#include "platform/FramePresenter.h"
#include "platform/GLView.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

class GLViewSDL : public GLView {
public:
    // A window showing a frame of width x height. In a window it opens at that
    // size, and the frame is the window's drawable (more pixels on high-DPI);
    // full screen keeps the frame at width x height, shown scaled to fit.
    // Null with a log line when no window or GL ES 2 context can be made
    // (no display, no driver); the host can then point to --headless.
    static GLViewSDL* create(const std::string& title, int width, int height, bool fullscreen = false,
                             bool resizable = true);
    // True when SDL's video starts on a real display (not offscreen or dummy);
    // then video stays initialised for the window to come.
    static bool isDisplayAvailable();
    ~GLViewSDL() override;

    bool isOpenGLReady() const override { return _context != nullptr; }
    void makeCurrent() override;
    void swapBuffers() override;
    void pollEvents() override;
    bool isHeadless() const override { return false; }
    // Where the game draws: the window itself (0) while it is the frame's
    // size, else the off-screen frame; captures read either at the frame's size.
    unsigned getDefaultFramebuffer() const override { return _drawsIntoWindow ? 0 : _presenter.getFramebuffer(); }
    // True while frames go straight into the window (no present pass).
    bool drawsIntoWindow() const { return _drawsIntoWindow; }
    // The frame keeps the size it was made with; a resized window only shows it differently.
    void setFrameSize(float width, float height) override;

    // The window's drawing area in pixels and how the frame is shown in it.
    Size getWindowPixelSize() const { return _windowPixels; }
    const FrameFit& getFrameFit() const { return _fit; }
    // The picture window managers show for the window (RGBA, straight alpha).
    void setIcon(const Image& icon);

    // Desktop fullscreen (the display's own mode, no mode switch).
    void setFullscreen(bool on);
    bool isFullscreen() const { return _fullscreen; }
    void toggleFullscreen() { setFullscreen(!_fullscreen); }

    // Runs just before a frame is presented, while the back buffer still
    // holds it: the place to read a window's frame back (screenshots).
    void setBeforeSwapCallback(std::function<void()> callback) { _beforeSwap = std::move(callback); }

    SDL_Window* getWindow() const { return _window; }
    // How the context was made: GLX on X11 when it can (Mesa's software GLX
    // shows frames through shared memory), else EGL.
    enum class ContextApi { EGL, GLX };
    ContextApi getContextApi() const { return _contextApi; }
    // Window size in screen coordinates (differs from the frame size on high-DPI).
    Size getWindowSize() const;

    // One SDL event, as pollEvents() handles it (tests feed synthetic events).
    void handleEvent(const SDL_Event& event);

private:
    ENGINE_CREATE_ACCESS;
    GLViewSDL() = default;
    bool init(const std::string& title, int width, int height, bool fullscreen, bool resizable);
    // SDL_CreateWindow and SDL_GL_CreateContext; false (nothing left open) when either fails.
    bool openWindow(const std::string& title, int width, int height, uint32_t flags, LogLevel failure);
    // The current surface's real size (EGL or GLX), whatever SDL believes it is.
    bool readSurfaceSize(int& width, int& height) const;
    void handleWindowEvent(const SDL_Event& event);
    void handleKeyEvent(const SDL_Event& event);
    void handleFingerEvent(const SDL_Event& event);
    void mouseTouch(TouchPhase phase, int windowX, int windowY);
    // Re-reads the window's real drawing size and refits the frame into it.
    void updateWindowPixels();
    // Draws straight into the window when it is the frame's size, else
    // through the presenter (made the first time it is needed). False when
    // the presenter cannot be made.
    bool chooseFramebuffer();
    // Covers the display by hand when a full screen request was not granted.
    void checkFullscreenTookEffect();
    void enterBackground();
    void enterForeground();
    // Window coordinates -> the drawable's pixels (high-DPI windows have more pixels than coordinates).
    Vec2 windowToPixels(float x, float y) const;
    // Touches start only on the shown picture; a held one that strays onto a bar stays on its edge.
    bool touchInFrame(TouchPhase phase, Vec2& windowPixel) const;

    SDL_Window* _window = nullptr;
    void* _context = nullptr;  // SDL_GLContext
    ContextApi _contextApi = ContextApi::EGL;
    void* _glxCurrentDisplay = nullptr;  // GLX entry points, found once a GLX context is current
    void* _glxCurrentDrawable = nullptr;
    void* _glxQueryDrawable = nullptr;
    bool _videoInitialised = false;
    bool _fullscreen = false;
    int _windowedWidth = 0, _windowedHeight = 0;  // restored when leaving fullscreen
    int _windowedX = 0, _windowedY = 0;
    static constexpr int kFullscreenCheckFrames = 20;
    int _fullscreenCheckFrames = 0;
    bool _coveringByHand = false;      // full screen made by moving and sizing the window
    bool _presentedSinceRefit = true;  // false: the window changed and shows no frame of its new shape yet
    bool _drawsIntoWindow = false;
    bool _windowHasAlpha = false;    // the window's pixels have an alpha channel
    bool _frameInPresenter = false;  // the presenter's frame holds the frame presented last
    bool _mouseDown = false;
    bool _inBackground = false;
    bool _presented = false;
    std::map<int64_t, int> _fingerIds;  // SDL finger id -> touch id (1, 2, ...; 0 is the mouse)
    std::function<void()> _beforeSwap;
    FramePresenter _presenter;
    Size _windowPixels;
    FrameFit _fit;
};

}  // namespace engine
