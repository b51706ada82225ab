/*
 * Keeps a pointer to the application object and paces its frame loop: poll input, run one director
 * frame, sleep until the next deadline.
 */
#include "platform/Application.h"

#include <chrono>
#include <thread>

#include "base/Director.h"
#include "base/Log.h"
#include "platform/GLView.h"

namespace engine {

namespace {
Application* g_app = nullptr;
}

Application::Application() { g_app = this; }

Application::~Application() {
    // A newer instance may have taken the slot; it must stay.
    if (g_app == this) g_app = nullptr;
}

Application* Application::getInstance() { return g_app; }

void Application::setAnimationInterval(double seconds) { _animationInterval = seconds; }

int Application::run() {
    if (!applicationDidFinishLaunching()) return 1;
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view) {
        log("Application::run: no view to run in");
        return 1;
    }
    // Keeps the view valid for the loop condition even if the director lets go of it during a
    // frame.
    view->retain();
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    while (!view->windowShouldClose() && !director->isEnded()) {
        view->pollEvents();
        director->mainLoop();
        // Vsync normally paces the loop; this keeps a minimised window or a
        // driver without vsync from spinning a core.
        double interval = director->getAnimationInterval();
        next += std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(interval));
        auto now = clock::now();
        // A 10 ms frame at 1/60 s sleeps about 6.7 ms. After a late frame the schedule restarts
        // from now, so no burst of frames follows.
        if (next > now) std::this_thread::sleep_until(next);
        else next = now;
    }
    view->release();
    return 0;
}

}  // namespace engine
