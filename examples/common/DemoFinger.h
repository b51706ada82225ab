#pragma once
// A pretend finger for examples that wait for touches: it plays a short
// list of taps and drags through the view, exactly as a real finger's
// touches arrive, and shows where it is as a translucent dot. So a headless
// run shows buttons being pressed and lists being dragged. The first real
// touch stops it for good, leaving the example to the user.
#include <vector>

#include "engine.h"

namespace example {

class DemoFinger : public engine::Node {
public:
    ENGINE_CREATE_FUNC(DemoFinger);
    ~DemoFinger() override;
    bool init() override;

    // Each step starts `delay` seconds after the previous one ended (points
    // in design coordinates). A tap holds still for `hold` seconds.
    DemoFinger* tap(const engine::Vec2& point, float delay, float hold = 0.3f);
    DemoFinger* drag(const engine::Vec2& from, const engine::Vec2& to, float seconds, float delay);
    // Starts the list again from the top once it is done.
    DemoFinger* repeat(bool on) {
        _repeat = on;
        return this;
    }

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

private:
    struct Step {
        engine::Vec2 from, to;
        float delay, seconds;
    };
    enum class Phase { WAITING, DOWN, STOPPED };
    using TouchFn = void (engine::GLView::*)(int, const int*, const float*, const float*);

    void send(TouchFn fn, const engine::Vec2& point);
    void stop();

    std::vector<Step> _steps;
    size_t _next = 0;
    Phase _phase = Phase::WAITING;
    float _clock = 0;
    bool _repeat = false;
    bool _sending = false;  // our own touches pass the real-touch watch
    engine::Vec2 _at;
    engine::Sprite* _dot = nullptr;                        // child
    engine::EventListenerTouchOneByOne* _watch = nullptr;  // retained
};

}  // namespace example
