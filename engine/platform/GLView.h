#pragma once
// The surface the engine draws into and the source of its input. Two
// back-ends share this interface: a desktop window (SDL2, GL ES 2 through
// GLX on X11 where it can, else EGL) and a headless off-screen framebuffer
// (EGL surfaceless on Mesa) with input injected by the caller. Both deliver touches and keys through the same
// handle* calls, so tests inject exactly what a window would.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"
#include "event/KeyCode.h"
#include "event/Touch.h"

namespace engine {

class Image;

enum class ResolutionPolicy {
    EXACT_FIT = 0,
    NO_BORDER = 1,  // uniform scale so the design area covers the frame
    SHOW_ALL = 2,
    FIXED_HEIGHT = 3,
    FIXED_WIDTH = 4,
    UNKNOWN = 5,
};

class GLView : public Ref {
public:
    using TouchSink = std::function<void(TouchPhase, const std::vector<Touch*>&)>;
    using KeySink = std::function<void(KeyCode, bool pressed)>;

    ~GLView() override;

    virtual bool isOpenGLReady() const = 0;
    virtual void makeCurrent() = 0;
    virtual void swapBuffers() = 0;
    // Reads the platform's pending events and turns them into handle* calls.
    virtual void pollEvents() {}
    virtual bool windowShouldClose() const { return _shouldClose; }
    virtual void end() { _shouldClose = true; }
    virtual bool isHeadless() const = 0;
    // The framebuffer a frame draws into (0 for a window, an FBO headless).
    // A window may change it between frames (see GLViewSDL).
    virtual unsigned getDefaultFramebuffer() const { return 0; }
    // True once when the view must show its picture again (a window
    // uncovered or resized) and no frame has been drawn for it since: the
    // director then draws one even while the game is stopped.
    bool takeRedrawRequest() {
        const bool requested = _redrawRequested;
        _redrawRequested = false;
        return requested;
    }

    const std::string& getViewName() const { return _viewName; }
    void setViewName(const std::string& name) { _viewName = name; }

    // Frame size in pixels.
    Size getFrameSize() const { return _frameSize; }
    virtual void setFrameSize(float width, float height);

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return _designResolutionSize; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Rect getVisibleRect() const { return {getVisibleOrigin(), getVisibleSize()}; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // The rectangle of the frame (pixels) the design area maps onto.
    const Rect& getViewPortRect() const { return _viewPortRect; }

    // Viewport and scissor given in design points.
    void setViewPortInPoints(float x, float y, float w, float h);
    void setScissorInPoints(float x, float y, float w, float h);
    bool isScissorEnabled() const;
    Rect getScissorRect() const;

    // Reads the current frame back (rows top-down). Used for screenshots.
    bool readPixels(Image& out) const;

    // Input in screen pixels (origin top left, y down).
    void handleTouchesBegin(int num, const int ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int num, const int ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int num, const int ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int num, const int ids[], const float xs[], const float ys[]);
    void handleKey(KeyCode code, bool pressed);
    // Ends every touch still down (focus loss, scene teardown).
    void cancelAllTouches();

    // Design point <-> screen pixel (origin top left).
    Vec2 convertToGL(const Vec2& screenPixel) const;
    Vec2 convertToScreen(const Vec2& glPoint) const;

    // Where input goes; the director installs these.
    void setTouchSink(TouchSink sink) { _touchSink = std::move(sink); }
    void setKeySink(KeySink sink) { _keySink = std::move(sink); }

    // Window lifecycle (focus lost/minimised, restored), hooked by the host.
    void setLifecycleCallbacks(std::function<void()> onBackground, std::function<void()> onForeground) {
        _onBackground = std::move(onBackground);
        _onForeground = std::move(onForeground);
    }

protected:
    GLView() = default;
    void updateDesignResolution();
    void notifyBackground() {
        if (_onBackground) _onBackground();
    }
    void notifyForeground() {
        if (_onForeground) _onForeground();
    }
    void requestRedraw() { _redrawRequested = true; }

    std::string _viewName = "engine";
    Size _frameSize;
    Size _designResolutionSize;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNKNOWN;
    Rect _viewPortRect;
    float _scaleX = 1, _scaleY = 1;
    bool _shouldClose = false;
    bool _redrawRequested = false;

private:
    void dispatchTouches(TouchPhase phase, int num, const int ids[], const float xs[], const float ys[]);

    std::map<int, Touch*> _activeTouches;
    TouchSink _touchSink;
    KeySink _keySink;
    std::function<void()> _onBackground, _onForeground;
};

// Off-screen view: an EGL surfaceless context on Mesa rendering into an FBO
// with a colour and a depth-stencil attachment.
class GLViewHeadless : public GLView {
public:
    static GLViewHeadless* create(const std::string& name, int width, int height);
    ~GLViewHeadless() override;

    bool isOpenGLReady() const override { return _ready; }
    void makeCurrent() override;
    void swapBuffers() override;
    bool isHeadless() const override { return true; }
    unsigned getDefaultFramebuffer() const override { return _fbo; }
    void setFrameSize(float width, float height) override;

private:
    bool init(const std::string& name, int width, int height);
    bool createFramebuffer(int width, int height);
    void destroyFramebuffer();

    void* _display = nullptr;
    void* _context = nullptr;
    unsigned _fbo = 0, _colorRb = 0, _depthStencilRb = 0;
    void* _frameInFlight = nullptr;  // EGL fence of the frame handed over last
    // Waits for the fence of the frame in flight, if any, and forgets it.
    void waitForFrameInFlight();
    bool _ready = false;
};

}  // namespace engine
