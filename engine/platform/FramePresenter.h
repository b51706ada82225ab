#pragma once
// The window's frame buffer when the window is not the frame's size: the game
// draws into an off-screen frame of a fixed size (a colour texture with depth
// and stencil), and present() shows that picture in the window scaled to fit
// and centred (FrameFit), with calm bars around it: a soft lavender-to-ice
// gradient with faint snow dots and a light shadow under the picture.
// Captures read the frame, so they keep its size whatever the window does.
// (A window of the frame's own size needs none of this: the game draws
// straight into it.)
#include "base/Ref.h"
#include "base/Types.h"
#include "platform/FrameFit.h"
#include "renderer/GLProgram.h"

namespace engine {

class FramePresenter {
public:
    FramePresenter() = default;
    FramePresenter(const FramePresenter&) = delete;
    FramePresenter& operator=(const FramePresenter&) = delete;
    ~FramePresenter();

    // Needs the window's context current. False with a log line when the
    // driver cannot make the frame buffer or compile the two small programs.
    bool init(int frameWidth, int frameHeight);
    void destroy();

    bool isReady() const { return _fbo != 0; }
    unsigned getFramebuffer() const { return _fbo; }
    Size getFrameSize() const { return _frameSize; }

    // Draws the frame into its shown rectangle and the bars around it (only
    // there: each window pixel is written once) into the window's own
    // framebuffer (0) of the given size in pixels. GL state the engine relies
    // on is put back.
    void present(const FrameFit& fit, int windowWidth, int windowHeight);

private:
    unsigned _fbo = 0, _texture = 0, _depthStencil = 0;
    RefPtr<GLProgram> _barsProgram, _frameProgram;
    // Uniform locations, looked up once.
    int _barsQuad = -1, _barsSize = -1, _barsCell = -1, _barsShown = -1, _frameQuad = -1;
    Size _frameSize;
};

}  // namespace engine
