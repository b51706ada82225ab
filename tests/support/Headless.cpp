/*
 * Runs the engine for a test without a window. The constructor sets the file paths, creates the
 * view and hands it to the Director, after which each frame() call runs one mainLoop() step.
 * Touches and keys go straight to the view, and captures read its pixels back.
 */
#include "support/Headless.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/Director.h"
#include "base/NotificationCenter.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/Image.h"

namespace frosttest {

using namespace engine;

Headless::Headless(int width, int height) {
    FileUtils::destroyInstance();
    FileUtils* files = FileUtils::getInstance();
    files->setAssetRoot(FROSTCUP_SOURCE_ASSETS);
    files->setWritablePath(_dir.file("writable"));
    _view = GLViewHeadless::create("test", width, height);
    if (!_view) {
        std::fprintf(stderr, "headless GL view could not be created\n");
        std::abort();
    }
    // Takes this object's own reference, which the destructor gives back, so the raw pointer stays
    // valid between the two.
    _view->retain();
    _view->setDesignResolutionSize(static_cast<float>(width), static_cast<float>(height), ResolutionPolicy::NO_BORDER);
    Director::getInstance()->setOpenGLView(_view);
}

Headless::~Headless() {
    // The Director goes first, while the view and the file paths still exist. The temporary
    // directory outlasts them all, since members are destroyed after this body.
    Director::destroyInstance();
    NotificationCenter::destroyInstance();
    if (_view) _view->release();
    FileUtils::destroyInstance();
}

void Headless::frame(float dt) { Director::getInstance()->mainLoop(dt); }

// Rounds because the float quotient can land just under a whole number: 0.5 s gives 30 frames and
// 0.01 s gives 1, but 0.005 s gives 0.
int Headless::framesFor(float seconds) const { return static_cast<int>(std::lround(seconds / kFrame)); }

void Headless::advance(float seconds) {
    int n = framesFor(seconds);
    for (int i = 0; i < n; ++i) frame();
}

namespace {
void touch(GLView* view, void (GLView::*fn)(int, const int*, const float*, const float*), const Vec2& p, int id) {
    Vec2 s = view->convertToScreen(p);
    (view->*fn)(1, &id, &s.x, &s.y);
}
}  // namespace

void Headless::press(const Vec2& p, int id) { touch(_view, &GLView::handleTouchesBegin, p, id); }
void Headless::move(const Vec2& p, int id) { touch(_view, &GLView::handleTouchesMove, p, id); }
void Headless::release(const Vec2& p, int id) { touch(_view, &GLView::handleTouchesEnd, p, id); }
void Headless::cancel(const Vec2& p, int id) { touch(_view, &GLView::handleTouchesCancel, p, id); }

void Headless::tap(const Vec2& p) {
    press(p);
    frame();
    release(p);
    frame();
}

void Headless::key(int code) {
    _view->handleKey(static_cast<KeyCode>(code), true);
    _view->handleKey(static_cast<KeyCode>(code), false);
}

bool Headless::capture(Image& out) const {
    // A test that runs without drawing every frame gets the current state drawn now.
    Director* director = Director::getInstance();
    if (!director->isDrawingEnabled()) director->renderFrame();
    return _view->readPixels(out);
}

Color4B Headless::pixelAt(const Vec2& designPoint) const {
    Image img;
    // A failed read gives transparent black, the same answer as a point outside the picture.
    if (!capture(img)) return Color4B(0, 0, 0, 0);
    Vec2 s = _view->convertToScreen(designPoint);
    int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
    if (x < 0 || y < 0 || x >= img.getWidth() || y >= img.getHeight()) return Color4B(0, 0, 0, 0);
    // Four bytes per pixel: in a picture 640 wide, pixel (10, 2) starts at byte (2 * 640 + 10) * 4
    // = 5160.
    const uint8_t* px = img.getData() + (static_cast<size_t>(y) * img.getWidth() + x) * 4;
    return Color4B(px[0], px[1], px[2], px[3]);
}

bool colorNear(const Color4B& a, const Color4B& b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

std::string describe(const Color4B& c) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "(%d, %d, %d, %d)", c.r, c.g, c.b, c.a);
    return buf;
}

}  // namespace frosttest
