// The window view on SDL's offscreen driver (chosen here unless the caller
// picked a driver, so no window opens on a developer's desktop):
// frame size and design resolution, and the SDL events a desktop delivers
// (mouse, fingers, keys, window lifecycle, resizes) turned into the engine's
// touches, keys and callbacks.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine.h"
#include "platform/GLViewSDL.h"
#include "renderer/GL.h"

using namespace engine;

namespace {

struct SeenTouch {
    TouchPhase phase;
    int id;
    Vec2 location;  // design points
};

struct SeenKey {
    KeyCode code;
    bool pressed;
};

class GLViewSDLTest : public ::testing::Test {
protected:
    GLViewSDL* view = nullptr;
    std::vector<SeenTouch> touches;
    std::vector<SeenKey> keys;
    int backgrounds = 0, foregrounds = 0;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // 450x800 in portrait crops the 640x960 design area at the sides (visible x 50..590).
        view = GLViewSDL::create("glview-test", 450, 800, false, true);
        if (!view) GTEST_SKIP() << "no SDL window with a GL ES 2 context on this machine";
        view->retain();
        AutoreleasePool::current()->clear();
        view->setDesignResolutionSize(640, 960, ResolutionPolicy::NO_BORDER);
        view->pollEvents();  // what SDL queued while opening the window
        view->setTouchSink([this](TouchPhase phase, const std::vector<Touch*>& ts) {
            for (Touch* t : ts) touches.push_back({phase, t->getID(), t->getLocation()});
        });
        view->setKeySink([this](KeyCode code, bool pressed) { keys.push_back({code, pressed}); });
        view->setLifecycleCallbacks([this] { ++backgrounds; }, [this] { ++foregrounds; });
    }
    void TearDown() override {
        if (!view) return;
        Director::destroyInstance();
        view->release();
    }

    void deliver(SDL_Event e) {
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        view->pollEvents();
    }
    void mouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(view->getWindow());
        e.button.which = which;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        deliver(e);
    }
    void mouseMotion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(view->getWindow());
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        deliver(e);
    }
    void finger(Uint32 type, SDL_FingerID id, float nx, float ny) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = nx;
        e.tfinger.y = ny;
        deliver(e);
    }
    void key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(view->getWindow());
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        deliver(e);
    }
    void windowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(view->getWindow());
        e.window.event = id;
        deliver(e);
    }
};

void expectNear(const Vec2& actual, const Vec2& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 0.6f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.6f) << what;
}

TEST_F(GLViewSDLTest, FrameIsTheDrawableAndNoBorderCropsTheSides) {
    EXPECT_TRUE(view->isOpenGLReady());
    EXPECT_FALSE(view->isHeadless());
    EXPECT_EQ(view->getFrameSize().width, 450);
    EXPECT_EQ(view->getFrameSize().height, 800);
    EXPECT_NEAR(view->getScaleX(), 800.0f / 960, 1e-4);
    EXPECT_NEAR(view->getVisibleSize().width, 540, 0.01);
    EXPECT_NEAR(view->getVisibleSize().height, 960, 0.01);
    EXPECT_NEAR(view->getVisibleOrigin().x, 50, 0.01);
}

TEST_F(GLViewSDLTest, LeftMouseButtonIsTouchZeroInDesignPoints) {
    struct Case {
        const char* what;
        int x, y, dy;  // dy: the drag, window pixels down
        Vec2 design;
    };
    const Case cases[] = {
        {"window centre", 225, 400, -80, Vec2(320, 480)},
        {"top left corner: the cropped area's edge", 0, 0, 80, Vec2(50, 960)},
        {"bottom right", 450, 800, -80, Vec2(590, 0)},
    };
    for (const Case& c : cases) {
        touches.clear();
        mouseButton(true, c.x, c.y);
        mouseMotion(c.x, c.y + c.dy);
        mouseButton(false, c.x, c.y + c.dy);
        ASSERT_EQ(touches.size(), 3u) << c.what;
        EXPECT_EQ(touches[0].phase, TouchPhase::BEGAN) << c.what;
        EXPECT_EQ(touches[1].phase, TouchPhase::MOVED) << c.what;
        EXPECT_EQ(touches[2].phase, TouchPhase::ENDED) << c.what;
        for (const SeenTouch& t : touches) EXPECT_EQ(t.id, 0) << c.what;
        expectNear(touches[0].location, c.design, c.what);
        // 80 window pixels are 96 design points at this scale (design y runs up).
        expectNear(touches[2].location, Vec2(c.design.x, c.design.y - c.dy * 1.2f), c.what);
    }
    // A drag that leaves the window stays on the picture's edge.
    touches.clear();
    mouseButton(true, 225, 400);
    mouseMotion(225, -300);
    mouseButton(false, 225, -300);
    ASSERT_EQ(touches.size(), 3u);
    expectNear(touches[2].location, Vec2(320, 960), "dragged off the top");
}

TEST_F(GLViewSDLTest, MouseEventsThatAreNotALeftButtonTouchAreIgnored) {
    mouseMotion(100, 100);  // hovering, no button down
    mouseButton(true, 100, 100, SDL_BUTTON_RIGHT);
    mouseButton(false, 100, 100, SDL_BUTTON_RIGHT);
    mouseButton(false, 100, 100);  // a release without a press (pressed outside the window)
    // SDL's mouse copies of a touchscreen finger would double every touch.
    mouseButton(true, 100, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    mouseMotion(120, 120, SDL_TOUCH_MOUSEID);
    mouseButton(false, 120, 120, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    EXPECT_TRUE(touches.empty());
}

TEST_F(GLViewSDLTest, FingersGetSmallIdsAndNormalisedPositions) {
    finger(SDL_FINGERDOWN, 9001, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 42, 0.0f, 1.0f);
    finger(SDL_FINGERMOTION, 9001, 0.5f, 0.25f);
    finger(SDL_FINGERUP, 9001, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 77, 1.0f, 0.0f);  // takes the id the first finger gave back
    finger(SDL_FINGERUP, 42, 0.0f, 1.0f);
    finger(SDL_FINGERUP, 77, 1.0f, 0.0f);
    finger(SDL_FINGERMOTION, 5, 0.1f, 0.1f);  // a finger never seen going down

    struct Expected {
        TouchPhase phase;
        int id;
        Vec2 design;
    };
    const Expected expected[] = {
        {TouchPhase::BEGAN, 1, Vec2(320, 480)}, {TouchPhase::BEGAN, 2, Vec2(50, 0)},
        {TouchPhase::MOVED, 1, Vec2(320, 720)}, {TouchPhase::ENDED, 1, Vec2(320, 720)},
        {TouchPhase::BEGAN, 1, Vec2(590, 960)}, {TouchPhase::ENDED, 2, Vec2(50, 0)},
        {TouchPhase::ENDED, 1, Vec2(590, 960)},
    };
    ASSERT_EQ(touches.size(), std::size(expected));
    for (size_t i = 0; i < touches.size(); ++i) {
        std::string what = "event " + std::to_string(i);
        EXPECT_EQ(touches[i].phase, expected[i].phase) << what;
        EXPECT_EQ(touches[i].id, expected[i].id) << what;
        expectNear(touches[i].location, expected[i].design, what);
    }
}

TEST_F(GLViewSDLTest, EscapeAndBackspaceAreTheBackKey) {
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_ESCAPE, true);  // auto-repeat while held: still one press
    key(SDL_KEYUP, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_BACKSPACE);
    key(SDL_KEYUP, SDLK_BACKSPACE);
    key(SDL_KEYDOWN, SDLK_q);  // no engine key code for letters
    key(SDL_KEYUP, SDLK_RETURN);
    ASSERT_EQ(keys.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(static_cast<int>(keys[i].code), 6) << "event " << i;
        EXPECT_EQ(keys[i].pressed, i % 2 == 0) << "event " << i;
    }
    EXPECT_EQ(keys[4].code, KeyCode::KEY_RETURN);
    EXPECT_FALSE(keys[4].pressed);
}

TEST_F(GLViewSDLTest, LosingTheWindowCancelsTouchesAndGoesToBackgroundOnce) {
    mouseButton(true, 225, 400);
    finger(SDL_FINGERDOWN, 3, 0.2f, 0.2f);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(backgrounds, 1);
    EXPECT_EQ(foregrounds, 0);
    ASSERT_EQ(touches.size(), 4u);
    EXPECT_EQ(touches[2].phase, TouchPhase::CANCELLED);
    EXPECT_EQ(touches[3].phase, TouchPhase::CANCELLED);

    // The button's release and the finger's lift arrive after the cancel: nothing more.
    mouseButton(false, 225, 400);
    finger(SDL_FINGERUP, 3, 0.2f, 0.2f);
    EXPECT_EQ(touches.size(), 4u);

    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(foregrounds, 1);
    windowEvent(SDL_WINDOWEVENT_HIDDEN);
    windowEvent(SDL_WINDOWEVENT_SHOWN);
    EXPECT_EQ(backgrounds, 2);
    EXPECT_EQ(foregrounds, 2);
}

TEST_F(GLViewSDLTest, QuitAndWindowCloseEndTheView) {
    EXPECT_FALSE(view->windowShouldClose());
    windowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(view->windowShouldClose());

    GLViewSDL* other = GLViewSDL::create("glview-test-2", 100, 100);
    ASSERT_NE(other, nullptr);
    other->retain();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    other->pollEvents();
    EXPECT_TRUE(other->windowShouldClose());
    other->release();
}

TEST_F(GLViewSDLTest, ResizeKeepsTheFrameAndItsDesignArea) {
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    SDL_SetWindowSize(view->getWindow(), 960, 960);
    view->pollEvents();
    // The frame keeps its start shape; the window only shows it differently.
    EXPECT_EQ(view->getFrameSize().width, 450);
    EXPECT_EQ(view->getFrameSize().height, 800);
    EXPECT_NEAR(director->getVisibleSize().width, 540, 0.01);
    EXPECT_NEAR(director->getVisibleSize().height, 960, 0.01);
    const FrameFit& fit = view->getFrameFit();
    const Size window = view->getWindowPixelSize();
    EXPECT_NEAR(fit.getShownRect().size.height / fit.getShownRect().size.width, 800.0 / 450, 0.01);
    EXPECT_TRUE(fit.getShownRect().size.width == window.width || fit.getShownRect().size.height == window.height);
    view->setTouchSink([this](TouchPhase phase, const std::vector<Touch*>& ts) {
        for (Touch* t : ts) touches.push_back({phase, t->getID(), t->getLocation()});
    });
    mouseButton(true, static_cast<int>(window.width / 2), static_cast<int>(window.height / 2));
    ASSERT_EQ(touches.size(), 1u);
    expectNear(touches[0].location, Vec2(320, 480), "the window's centre is the design centre");
}

// Reads one pixel of the frame the game draws into (GL rows run bottom-up).
Color4B framePixel(GLViewSDL* view, int x, int y) {
    unsigned char rgba[4] = {};
    glBindFramebuffer(GL_FRAMEBUFFER, view->getDefaultFramebuffer());
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return Color4B(rgba[0], rgba[1], rgba[2], rgba[3]);
}

TEST_F(GLViewSDLTest, AStoppedGameDrawsItsPictureAgainForAnUncoveredWindow) {
    // The window is the frame's size: frames go straight into it.
    if (!view->drawsIntoWindow()) GTEST_SKIP() << "this driver's window has alpha: frames always go through a copy";
    EXPECT_EQ(view->getDefaultFramebuffer(), 0u);
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    director->setClearColor(Color4F(1, 0, 0, 1));
    director->runWithScene(Scene::create());
    director->mainLoop(1.0f / 60);
    director->stopAnimation();  // as when the window loses focus
    const unsigned framesBefore = director->getTotalFrames();

    // Nothing but a new drawing can put the picture back into the window.
    director->setClearColor(Color4F(0, 0, 1, 1));
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(framePixel(view, 225, 400).r, 255) << "a stopped game draws nothing unasked";
    windowEvent(SDL_WINDOWEVENT_EXPOSED);
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(framePixel(view, 225, 400).b, 255) << "the uncovered window got no picture";
    // Drawn, not played: the game's frame count stands still; one drawing per exposure.
    EXPECT_EQ(director->getTotalFrames(), framesBefore);
    EXPECT_FALSE(view->takeRedrawRequest());
}

// Full screen keeps the asked-for frame: it is drawn off-screen and shown
// scaled, centred, with the bars around it.
TEST(GLViewSDLFullscreen, TheFrameIsShownScaledAndCentredWithBarsAround) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GLViewSDL* view = GLViewSDL::create("glview-fullscreen", 90, 160, true, true);
    if (!view) GTEST_SKIP() << "no SDL window with a GL ES 2 context on this machine";
    view->retain();
    view->pollEvents();
    const Size window = view->getWindowPixelSize();
    if (window.width == 90 && window.height == 160) {
        view->release();
        GTEST_SKIP() << "this driver's full screen is the frame's own size";
    }
    EXPECT_FALSE(view->drawsIntoWindow());
    EXPECT_NE(view->getDefaultFramebuffer(), 0u);
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    director->setClearColor(Color4F(0, 0, 0, 1));  // black: never a bar colour
    director->runWithScene(Scene::create());
    director->mainLoop(1.0f / 60);

    // The offscreen driver's window keeps what was presented into it.
    const Rect shown = view->getFrameFit().getShownRect();
    auto windowPixel = [&](float x, float yDown) {
        unsigned char rgba[4] = {};
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadPixels(static_cast<int>(x), static_cast<int>(window.height - 1 - yDown), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba);
        return Color4B(rgba[0], rgba[1], rgba[2], rgba[3]);
    };
    auto isBar = [](Color4B c) { return c.r > 170 && c.g > 170 && c.b > 200; };
    auto isFrame = [](Color4B c) { return c.r == 0 && c.g == 0 && c.b == 0; };
    const float left = shown.origin.x, right = shown.origin.x + shown.size.width - 1;
    const float top = shown.origin.y, bottom = shown.origin.y + shown.size.height - 1;
    const float middleY = shown.origin.y + shown.size.height / 2, middleX = shown.origin.x + shown.size.width / 2;
    EXPECT_TRUE(isFrame(windowPixel(middleX, middleY)));
    EXPECT_TRUE(isFrame(windowPixel(left, middleY)));
    EXPECT_TRUE(isFrame(windowPixel(right, middleY)));
    EXPECT_TRUE(isFrame(windowPixel(middleX, top)));
    EXPECT_TRUE(isFrame(windowPixel(middleX, bottom)));
    // Wider than the frame's shape: bars on the left and the right, touching the picture.
    ASSERT_GT(left, 0);
    EXPECT_TRUE(isBar(windowPixel(0, middleY)));
    EXPECT_TRUE(isBar(windowPixel(window.width - 1, middleY)));
    const Color4B nextToPicture = windowPixel(left - 1, middleY);
    EXPECT_FALSE(isFrame(nextToPicture));
    EXPECT_GT(nextToPicture.b, 150) << "the bar beside the picture lies in its soft shadow";
    Director::destroyInstance();
    view->release();
}

TEST(GLViewSDLDisplay, OffscreenDriverIsNoDisplay) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EXPECT_FALSE(GLViewSDL::isDisplayAvailable());
}

TEST(GLViewSDLDisplay, BadSizeGivesNullAndALogLine) {
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&lines](LogLevel, const std::string&, const std::string& l) { lines.push_back(l); });
    GLViewSDL* v = GLViewSDL::create("bad", 0, 600);
    setLogSink(previous);
    EXPECT_EQ(v, nullptr);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("0x600"), std::string::npos) << lines.back();
}

}  // namespace
