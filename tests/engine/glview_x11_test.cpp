// The window view on a real X server: its GL ES context comes through GLX
// where GLX can make one (Mesa's software GLX shows frames through shared
// memory), through EGL where it cannot or where EGL is asked for, and either
// way the window holds the same picture as the headless view, to the bit.
// ctest runs these on an Xvfb of their own (engine_window_x11); elsewhere they skip.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine.h"
#include "platform/GLViewSDL.h"
#include "support/CaseName.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

constexpr int kWidth = 120, kHeight = 160;

// A soft disc with colour ramps, so filtering, blending and rotation all show.
Texture2D* discTexture() {
    std::vector<uint8_t> px(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float dx = (static_cast<float>(x) - 15.5f) / 16, dy = (static_cast<float>(y) - 15.5f) / 16;
            uint8_t* p = &px[static_cast<size_t>(y * 32 + x) * 4];
            p[0] = static_cast<uint8_t>(x * 8);
            p[1] = static_cast<uint8_t>(y * 8);
            p[2] = 153;
            p[3] = static_cast<uint8_t>(std::lround(std::max(0.0f, 1 - (dx * dx + dy * dy)) * 255));
        }
    RefPtr<Image> img(new Image());
    img->release();
    img->initWithRawData(px.data(), px.size(), 32, 32);
    return Director::getInstance()->getTextureCache()->addImage(img.get(), "x11-test-disc");
}

// Draws rotated, scaled, overlapping and tinted sprites into `view` and reads
// the frame back just before it is presented.
void drawScene(GLView* view, Image& frame) {
    Director* director = Director::getInstance();
    view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::NO_BORDER);
    director->setOpenGLView(view);
    director->setClearColor(Color4F(0.1f, 0.2f, 0.3f, 1));
    Texture2D* disc = discTexture();
    Scene* scene = Scene::create();
    for (int i = 0; i < 12; ++i) {
        Sprite* s = Sprite::createWithTexture(disc);
        s->setPosition(static_cast<float>(10 + (i * 37) % kWidth), static_cast<float>(12 + (i * 53) % kHeight));
        s->setRotation(static_cast<float>(i * 29));
        s->setScale(0.6f + 0.25f * static_cast<float>(i % 4));
        if (i % 3 == 0) s->setColor(Color3B(255, 180, 90));
        scene->addChild(s);
    }
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60);
    EXPECT_TRUE(view->readPixels(frame));
    Director::destroyInstance();
}

void drawHeadless(Image& frame) {
    GLViewHeadless* view = GLViewHeadless::create("x11-test-reference", kWidth, kHeight);
    if (!view) return;
    view->retain();
    drawScene(view, frame);
    view->release();
}

// The largest difference in red, green or blue over the frame (a window
// without alpha reads alpha as 255), -1 for frames of different sizes.
int largestDifference(const Image& a, const Image& b) {
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight() || !a.getData() || !b.getData()) return -1;
    int largest = 0;
    for (int i = 0; i < a.getWidth() * a.getHeight() * 4; ++i)
        if (i % 4 != 3) largest = std::max(largest, std::abs(a.getData()[i] - b.getData()[i]));
    return largest;
}

struct ContextCase {
    std::string name;
    const char* variable;  // set for the case, or null
    const char* value;
    GLViewSDL::ContextApi expected;
    bool fallsBack;  // the log says GLX failed and EGL was tried
};

const ContextCase kContextCases[] = {
    {"GlxWhenItCanMakeTheContext", nullptr, nullptr, GLViewSDL::ContextApi::GLX, false},
    {"EglWhenTheGlxLibraryIsMissing", "SDL_OPENGL_LIBRARY", "/nonexistent/libGL.so.1", GLViewSDL::ContextApi::EGL,
     true},
    {"EglWhenAskedFor", "SDL_VIDEO_X11_FORCE_EGL", "1", GLViewSDL::ContextApi::EGL, false},
};

class GLViewX11Test : public ::testing::TestWithParam<ContextCase> {
protected:
    void SetUp() override {
        if (!std::getenv("FROSTCUP_TEST_X11") || !std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X server of its own (ctest's engine_window_x11 runs these on an Xvfb of its own)";
        unsetenv("SDL_VIDEODRIVER");
        if (GetParam().variable) setenv(GetParam().variable, GetParam().value, 1);
    }
    void TearDown() override {
        if (GetParam().variable) unsetenv(GetParam().variable);
        SDL_ResetHint(SDL_HINT_VIDEO_X11_FORCE_EGL);
    }
};

TEST_P(GLViewX11Test, ContextComesThroughTheApiThatCanMakeIt) {
    const ContextCase& c = GetParam();
    frosttest::LogCapture log;
    GLViewSDL* view = GLViewSDL::create("x11-test", kWidth, kHeight, false, false);
    ASSERT_NE(view, nullptr) << "no window on the X server";
    view->retain();
    EXPECT_EQ(view->getContextApi(), c.expected);
    EXPECT_EQ(log.contains("through GLX; trying EGL"), c.fallsBack);
    EXPECT_TRUE(log.contains(c.expected == GLViewSDL::ContextApi::GLX ? "on x11 (GLX)" : "on x11 (EGL)"));
    // A 24-bit X screen has no alpha: the frame goes straight into the window.
    EXPECT_TRUE(view->drawsIntoWindow());
    EXPECT_EQ(view->getWindowPixelSize().width, kWidth);
    EXPECT_EQ(view->getWindowPixelSize().height, kHeight);
    Image window, reference;
    drawScene(view, window);
    view->release();
    drawHeadless(reference);
    ASSERT_GT(reference.getWidth(), 0) << "no headless view to compare with";
    // The window's pixels are BGRX, the headless frame's RGBA: llvmpipe's
    // blend may round a rare pixel the other way.
    EXPECT_LE(largestDifference(window, reference), 1);
}

INSTANTIATE_TEST_SUITE_P(Contexts, GLViewX11Test, ::testing::ValuesIn(kContextCases), frosttest::CaseName{});

// The same frame through GLX and through EGL: the same pixels to the bit.
TEST(GLViewX11Picture, GlxAndEglWindowsHoldTheSamePicture) {
    if (!std::getenv("FROSTCUP_TEST_X11") || !std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server of its own (ctest's engine_window_x11 runs these on an Xvfb of its own)";
    unsetenv("SDL_VIDEODRIVER");
    Image pictures[2];
    const GLViewSDL::ContextApi apis[2] = {GLViewSDL::ContextApi::EGL, GLViewSDL::ContextApi::GLX};
    for (int i = 0; i < 2; ++i) {
        // SDL reads the choice when its video starts; each view starts and ends it.
        if (apis[i] == GLViewSDL::ContextApi::EGL)
            SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, "1", SDL_HINT_OVERRIDE);
        else SDL_ResetHint(SDL_HINT_VIDEO_X11_FORCE_EGL);
        GLViewSDL* view = GLViewSDL::create("x11-test", kWidth, kHeight, false, false);
        ASSERT_NE(view, nullptr);
        view->retain();
        EXPECT_EQ(view->getContextApi(), apis[i]);
        drawScene(view, pictures[i]);
        view->release();
    }
    ASSERT_GT(pictures[0].getWidth(), 0);
    EXPECT_EQ(largestDifference(pictures[0], pictures[1]), 0);
}

}  // namespace
