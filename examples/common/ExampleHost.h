#pragma once
// What every example shares: the command line, the view (window or
// headless), the frame loop and the screenshot. An example only says which
// scene (run) or which layer (runLayer) to start with.
//
//   example                      a window until it is closed (Escape closes too)
//   example --frames N           a window for N frames
//   example --headless [--frames N] [--screenshot out.png]
//                                N frames (default 60) of 1/60 s off-screen
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "engine.h"
#include "platform/GLViewSDL.h"

namespace example {

struct Options {
    bool headless = false;
    int frames = -1;  // -1: until the window closes (60 headless)
    std::string screenshot;
};

inline void printUsage(const char* name) {
    std::printf("usage: %s [--headless] [--frames N] [--screenshot out.png]\n", name);
}

// False (after printing why) when the command line makes no sense.
inline bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--headless") == 0) {
            o.headless = true;
        } else if (std::strcmp(a, "--frames") == 0 && i + 1 < argc) {
            char* end = nullptr;
            long n = std::strtol(argv[++i], &end, 10);
            if (!end || *end || n <= 0) {
                std::fprintf(stderr, "--frames wants a positive number, not '%s'\n", argv[i]);
                return false;
            }
            o.frames = static_cast<int>(n);
        } else if (std::strcmp(a, "--screenshot") == 0 && i + 1 < argc) {
            o.screenshot = argv[++i];
        } else {
            std::fprintf(stderr, "unknown or incomplete option '%s'\n", a);
            return false;
        }
    }
    return true;
}

// The options this run was started with (for an example that behaves
// differently headless, e.g. pulling its sound mix itself).
inline Options& options() {
    static Options current;
    return current;
}

// Reads the frame the view holds and writes it as a PNG.
inline bool saveScreenshot(engine::GLView* view, const std::string& path) {
    engine::Image image;
    if (!view->readPixels(image) || !image.saveToFile(path, false)) {
        std::fprintf(stderr, "could not write the screenshot %s\n", path.c_str());
        return false;
    }
    std::printf("screenshot: %s (%dx%d)\n", path.c_str(), image.getWidth(), image.getHeight());
    return true;
}

class App : public engine::Application {
public:
    App(std::function<engine::Scene*()> firstScene) : _firstScene(std::move(firstScene)) {}

    bool applicationDidFinishLaunching() override {
        auto* director = engine::Director::getInstance();
#ifdef FROSTCUP_SOURCE_ASSETS
        // Pictures, fonts, sounds and lists come from the content pack in the source tree.
        engine::FileUtils::getInstance()->setAssetRoot(FROSTCUP_SOURCE_ASSETS);
#endif
        // The whole 640 x 960 design shows in any window (bars fill the rest), so
        // the examples can lay out on fixed points.
        director->getOpenGLView()->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::SHOW_ALL);
        director->updateViewport();
        // The back key (Escape) closes an example, whatever scene is showing.
        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyReleased = [](engine::KeyCode code, engine::Event*) {
            if (code == engine::KeyCode::KEY_BACK) engine::Director::getInstance()->end();
        };
        director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
        engine::Scene* scene = _firstScene();
        if (!scene) return false;
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        std::printf("background: animation stopped\n");
        engine::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        std::printf("foreground: animation running\n");
        engine::Director::getInstance()->startAnimation();
    }

private:
    std::function<engine::Scene*()> _firstScene;
};

inline int runHeadless(const char* name, const Options& o, App& app) {
    auto* view = engine::GLViewHeadless::create(name, 640, 960);
    if (!view) {
        std::fprintf(stderr, "%s: no off-screen OpenGL ES context (is Mesa installed?)\n", name);
        return 1;
    }
    auto* director = engine::Director::getInstance();
    director->setOpenGLView(view);
    if (!app.applicationDidFinishLaunching()) return 1;
    const int frames = o.frames > 0 ? o.frames : 60;
    for (int i = 0; i < frames && !director->isEnded(); ++i) director->mainLoop(1.0f / 60);
    if (!o.screenshot.empty() && !saveScreenshot(view, o.screenshot)) return 1;
    return 0;
}

inline int runWindow(const char* name, const Options& o, App& app) {
    auto* view = engine::GLViewSDL::create(name, 480, 720);
    if (!view) {
        std::fprintf(stderr, "%s: no display to open a window on; use --headless\n", name);
        return 1;
    }
    auto* director = engine::Director::getInstance();
    director->setOpenGLView(view);
    view->setLifecycleCallbacks([&app] { app.applicationDidEnterBackground(); },
                                [&app] { app.applicationWillEnterForeground(); });
    int drawn = 0;
    bool shotOk = true;
    if (o.frames > 0) {
        // Counted in the scheduler, so the frame that ends the run is still drawn.
        director->getScheduler()->scheduleUpdate(
            [&drawn, &o](float) {
                if (++drawn >= o.frames) engine::Director::getInstance()->end();
            },
            &drawn, engine::Scheduler::PRIORITY_SYSTEM, false);
    }
    // The back buffer is only certain to hold the frame before it is shown.
    if (!o.screenshot.empty())
        view->setBeforeSwapCallback([view, director, &o, &shotOk] {
            if (director->isEnded() || view->windowShouldClose()) shotOk = saveScreenshot(view, o.screenshot);
        });
    int rc = app.run();
    if (o.frames > 0) director->getScheduler()->unscheduleUpdate(&drawn);
    view->setBeforeSwapCallback(nullptr);
    return rc != 0 ? rc : (shotOk ? 0 : 1);
}

// The whole program of an example.
inline int run(const char* name, int argc, char** argv, std::function<engine::Scene*()> firstScene) {
    Options& o = options();
    if (!parseOptions(argc, argv, o)) {
        printUsage(name);
        return 2;
    }
    App app(std::move(firstScene));
    int rc = o.headless ? runHeadless(name, o, app) : runWindow(name, o, app);
    if (rc == 0) {
        auto* director = engine::Director::getInstance();
        std::printf("%u frames; last frame: %u draw calls, %u quads\n", director->getTotalFrames(),
                    director->getRenderer()->getDrawCalls(), director->getRenderer()->getDrawnQuads());
    }
    engine::Director::destroyInstance();
    return rc;
}

// The same for an example that shows one layer: a scene holding T::create().
template <typename T>
int runLayer(const char* name, int argc, char** argv) {
    return run(name, argc, argv, []() -> engine::Scene* {
        auto* layer = T::create();
        if (!layer) return nullptr;
        auto* scene = engine::Scene::create();
        scene->addChild(layer);
        return scene;
    });
}

}  // namespace example
