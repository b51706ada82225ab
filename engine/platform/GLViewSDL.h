#pragma once
// Desktop window view: an SDL2 window with an OpenGL ES 2.0 context (through
// EGL, also on X11). pollEvents() turns SDL's mouse, finger, key and window
// events into the GLView's touch, key and lifecycle calls, so everything above
// it behaves as with the headless view.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/GLView.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

class GLViewSDL : public GLView {
public:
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

    // Desktop fullscreen (the display's own mode, no mode switch).
    void setFullscreen(bool on);
    bool isFullscreen() const { return _fullscreen; }
    void toggleFullscreen() { setFullscreen(!_fullscreen); }

    // Runs just before a frame is presented, while the back buffer still
    // holds it: the place to read a window's frame back (screenshots).
    void setBeforeSwapCallback(std::function<void()> callback) { _beforeSwap = std::move(callback); }

    SDL_Window* getWindow() const { return _window; }
    // Window size in screen coordinates (differs from the frame size on high-DPI).
    Size getWindowSize() const;

    // One SDL event, as pollEvents() handles it (tests feed synthetic events).
    void handleEvent(const SDL_Event& event);

private:
    GLViewSDL() = default;
    bool init(const std::string& title, int width, int height, bool fullscreen, bool resizable);
    void handleWindowEvent(const SDL_Event& event);
    void handleKeyEvent(const SDL_Event& event);
    void handleFingerEvent(const SDL_Event& event);
    void mouseTouch(TouchPhase phase, int windowX, int windowY);
    void updateFrameSizeFromDrawable();
    void enterBackground();
    void enterForeground();
    // Window coordinates -> drawable pixels (high-DPI windows have more pixels than coordinates).
    Vec2 windowToPixels(float x, float y) const;

    SDL_Window* _window = nullptr;
    void* _context = nullptr;  // SDL_GLContext
    bool _videoInitialised = false;
    bool _fullscreen = false;
    int _windowedWidth = 0, _windowedHeight = 0;  // restored when leaving fullscreen
    bool _mouseDown = false;
    bool _inBackground = false;
    bool _presented = false;
    std::map<int64_t, int> _fingerIds;  // SDL finger id -> touch id (1, 2, ...; 0 is the mouse)
    std::function<void()> _beforeSwap;
};

}  // namespace engine
