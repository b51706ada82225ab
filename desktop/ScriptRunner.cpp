#include "ScriptRunner.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <typeinfo>

#include "2d/Scene.h"
#include "2d/Transition.h"
#include "LogTap.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/GLView.h"
#include "platform/Image.h"

namespace frostcup {

using namespace engine;

namespace {

enum Phase { kBegan, kMoved, kEnded };

std::string demangledClass(const Node* node) {
    const char* mangled = typeid(*node).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string full = (status == 0 && name) ? name.get() : mangled;
    // "engine::Layer" -> "Layer"; game layers live in the global namespace anyway.
    const size_t colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

}  // namespace

ScriptRunner::ScriptRunner(GLView* view, ScriptGameHooks hooks, LogTap* log, std::string screenshotDir)
    : _view(view), _hooks(std::move(hooks)), _log(log), _screenshotDir(std::move(screenshotDir)) {}

std::string ScriptRunner::runningLayerClass() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (auto* transition = dynamic_cast<TransitionScene*>(scene)) scene = transition->getInScene();
    if (!scene || scene->getChildren().empty()) return "";
    return demangledClass(scene->getChildren().front());
}

void ScriptRunner::frame() {
    Director* director = Director::getInstance();
    if (director->isEnded()) return;
    _view->pollEvents();
    director->mainLoop(kFrame);
    ++_frames;
    if (_hooks.afterFrame) _hooks.afterFrame();
}

void ScriptRunner::frames(float seconds) {
    const long n = std::lround(seconds / kFrame);
    for (long i = 0; i < n && !Director::getInstance()->isEnded(); ++i) frame();
}

void ScriptRunner::touch(int phase, float x, float y) {
    Vec2 p(x, y);
    if (_hooks.placeDesignPoint) p = _hooks.placeDesignPoint(p);
    const Vec2 s = _view->convertToScreen(p);
    const int id = 0;
    switch (phase) {
    case kBegan: _view->handleTouchesBegin(1, &id, &s.x, &s.y); break;
    case kMoved: _view->handleTouchesMove(1, &id, &s.x, &s.y); break;
    default: _view->handleTouchesEnd(1, &id, &s.x, &s.y); break;
    }
}

std::string ScriptRunner::shot(const std::string& name) {
    Image image;
    if (!_view->readPixels(image)) return "the screen could not be read back";
    std::string dir = _screenshotDir.empty() ? "." : _screenshotDir;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const bool hasExtension = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    const std::string path = dir + "/" + name + (hasExtension ? "" : ".png");
    // The screen is opaque; RGB keeps the files small and easy to compare.
    if (!image.saveToFile(path, true)) return "cannot write " + path;
    logWithTag(LogLevel::Info, "script", "shot %s (%dx%d)", path.c_str(), image.getWidth(), image.getHeight());
    return "";
}

std::string ScriptRunner::execute(const ScriptCommand& cmd) {
    const float* n = cmd.numbers;
    switch (cmd.op) {
    case ScriptOp::Wait: frames(n[0]); return "";
    case ScriptOp::Tap:
        touch(kBegan, n[0], n[1]);
        frame();
        touch(kEnded, n[0], n[1]);
        frame();
        return "";
    case ScriptOp::Press:
        touch(kBegan, n[0], n[1]);
        _touchDown = true;
        frame();
        return "";
    case ScriptOp::Move:
        if (!_touchDown) return "move without a press before it";
        touch(kMoved, n[0], n[1]);
        frame();
        return "";
    case ScriptOp::Release:
        if (!_touchDown) return "release without a press before it";
        touch(kEnded, n[0], n[1]);
        _touchDown = false;
        frame();
        return "";
    case ScriptOp::Drag: {
        // One move per frame along the straight line, the last one on the end point.
        const long steps = std::max(1L, std::lround(n[4] / kFrame));
        touch(kBegan, n[0], n[1]);
        frame();
        for (long i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            touch(kMoved, n[0] + (n[2] - n[0]) * t, n[1] + (n[3] - n[1]) * t);
            frame();
        }
        touch(kEnded, n[2], n[3]);
        frame();
        return "";
    }
    case ScriptOp::Hold:
        touch(kBegan, n[0], n[1]);
        frame();
        frames(n[2]);
        touch(kEnded, n[0], n[1]);
        frame();
        return "";
    case ScriptOp::KeyBack:
        _view->handleKey(KeyCode::KEY_BACK, true);
        _view->handleKey(KeyCode::KEY_BACK, false);
        frame();
        return "";
    case ScriptOp::Shot: return shot(cmd.text);
    case ScriptOp::ExpectScene: {
        const std::string actual = runningLayerClass();
        if (_log) _log->clear();
        if (actual == cmd.text) return "";
        return "the running scene's layer is " + (actual.empty() ? std::string("(no scene)") : actual);
    }
    case ScriptOp::ExpectLog: {
        const bool found = _log && _log->contains(cmd.text);
        if (_log) _log->clear();
        return found ? "" : "no log line containing \"" + cmd.text + "\" since the previous expect";
    }
    case ScriptOp::Coins:
        if (!_hooks.setCoins) return "coins cannot be set in this build";
        _hooks.setCoins(cmd.count);
        frame();  // the counter shows it on the next frame, as after a real change
        return "";
    case ScriptOp::Quit: _quit = true; return "";
    }
    return "unknown command";
}

ScriptResult ScriptRunner::run(const std::vector<ScriptCommand>& commands) {
    ScriptResult result;
    Director* director = Director::getInstance();
    for (const ScriptCommand& cmd : commands) {
        if (director->isEnded()) {
            // The game ended itself (its exit dialog); what is left cannot run.
            result.gameEnded = true;
            logWithTag(LogLevel::Info, "script", "the game ended before line %d (%s); the rest is skipped", cmd.line,
                       cmd.source.c_str());
            break;
        }
        const std::string why = execute(cmd);
        if (!why.empty()) {
            result.exitStatus = 1;
            result.failure = std::to_string(cmd.line) + ": " + cmd.source + ": " + why;
            break;
        }
        if (_quit) break;
    }
    result.framesRun = _frames;
    result.virtualSeconds = _frames * static_cast<double>(kFrame);
    return result;
}

}  // namespace frostcup
