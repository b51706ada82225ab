#pragma once
// One stage of the scenes example: a coloured scene with one moving shape
// that prints its lifecycle hooks as the director calls them (in the terminal
// and on screen), and after a while hands over to the next stage (replace
// with a fade, push, or pop).
#include <functional>
#include <string>

#include "engine.h"

namespace example {

class StageScene : public engine::Scene {
public:
    // `onSettled` runs `delay` seconds after the scene has fully entered
    // (again after every return to it), with the number of times it has.
    // `next` says on screen what comes after this scene.
    static StageScene* create(const std::string& name, const std::string& next, const engine::Color4B& background,
                              engine::Action* shapeAction, float delay, std::function<void(int visits)> onSettled);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

private:
    bool initStage(const std::string& next, const engine::Color4B& background, engine::Action* shapeAction);
    void report(const char* hook);

    float _delay = 1;
    int _visits = 0;
    std::function<void(int)> _onSettled;
    engine::Label* _journal = nullptr;  // child; the latest hook calls
};

}  // namespace example
