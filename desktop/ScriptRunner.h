#pragma once
// Plays a parsed script against the game on the headless view, one 1/60 s
// frame of virtual time at a time and as fast as the machine allows. Touches
// are given in design points and placed like the game's centred positions
// (the hooks do the placing), then turned into the screen pixels a window
// would deliver, so one script works on every frame size.
#include <functional>
#include <string>
#include <vector>

#include "Script.h"
#include "base/Types.h"

namespace engine {
class GLView;
class Scene;
}  // namespace engine

namespace frostcup {

class LogTap;

// What the runner needs from the game, so this file knows only the engine.
struct ScriptGameHooks {
    // Design point of the 640 x 960 canvas -> point of the real design area.
    std::function<engine::Vec2(const engine::Vec2&)> placeDesignPoint;
    std::function<void(int)> setCoins;
    std::function<int()> getCoins;
    // Runs after every frame (the audio recorder takes that frame's sound).
    std::function<void()> afterFrame;
};

struct ScriptResult {
    int exitStatus = 0;   // 0 every expect held, 1 a command failed
    std::string failure;  // "LINE: command: why" when exitStatus is 1
    int framesRun = 0;
    double virtualSeconds = 0;
    bool gameEnded = false;  // the game itself ended (exit dialog) before the script did
};

class ScriptRunner {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    ScriptRunner(engine::GLView* view, ScriptGameHooks hooks, LogTap* log, std::string screenshotDir);

    ScriptResult run(const std::vector<ScriptCommand>& commands);

    // The class of the running scene's root layer (its first child), without
    // namespaces; during a transition, that of the incoming scene. "" when no
    // scene runs or the scene has no children.
    static std::string runningLayerClass();
    // The running scene, or the incoming one while a transition plays.
    static engine::Scene* sceneInPlay();

private:
    // Each returns "" when the command did its job, else why it failed.
    std::string execute(const ScriptCommand& cmd);
    void frame();
    void frames(float seconds);
    void touch(int phase, float x, float y);  // at a design point of the canvas
    void touchAtScreen(int phase, const engine::Vec2& pixel);
    std::string tapNode(const std::string& name);
    std::string expectNode(const std::string& name);
    std::string shot(const std::string& name);

    engine::GLView* _view;
    ScriptGameHooks _hooks;
    LogTap* _log;
    std::string _screenshotDir;
    int _frames = 0;
    bool _quit = false;
    bool _touchDown = false;
};

}  // namespace frostcup
