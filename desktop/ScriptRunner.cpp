#include "ScriptRunner.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "2d/Scene.h"
#include "2d/Transition.h"
#include "LogTap.h"
#include "NodeFinder.h"
#include "base/Director.h"
#include "base/Log.h"
#include "event/EventDispatcher.h"
#include "platform/GLView.h"
#include "platform/Image.h"
#include "platform/ImageLoadJob.h"
#include "platform/PictureWriter.h"

namespace frostcup {

using namespace engine;

namespace {

enum Phase { kBegan, kMoved, kEnded, kCancelled };

}  // namespace

ScriptRunner::ScriptRunner(GLView* view, ScriptGameHooks hooks, LogTap* log, std::string screenshotDir)
    : _view(view), _hooks(std::move(hooks)), _log(log), _screenshotDir(std::move(screenshotDir)) {}

Scene* ScriptRunner::sceneInPlay() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (auto* transition = dynamic_cast<TransitionScene*>(scene)) scene = transition->getInScene();
    return scene;
}

std::string ScriptRunner::runningLayerClass() {
    Scene* scene = sceneInPlay();
    if (!scene || scene->getChildren().empty()) return "";
    return nodeClassName(scene->getChildren().front());
}

void ScriptRunner::frame() {
    Director* director = Director::getInstance();
    if (director->isEnded()) return;
    _view->pollEvents();
    director->mainLoop(kFrame);
    // Virtual time runs far faster than the clock: a frame lasts at least as
    // long as the pictures being written or decoded in the background, so
    // what a script sees does not depend on the machine's speed.
    PictureWriter::getInstance()->waitAll();
    ImageLoadJob::waitAll();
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
    touchAtScreen(phase, _view->convertToScreen(p));
}

void ScriptRunner::touchAtScreen(int phase, const Vec2& s) {
    const int id = 0;
    switch (phase) {
    case kBegan: _view->handleTouchesBegin(1, &id, &s.x, &s.y); break;
    case kMoved: _view->handleTouchesMove(1, &id, &s.x, &s.y); break;
    case kCancelled: _view->handleTouchesCancel(1, &id, &s.x, &s.y); break;
    default: _view->handleTouchesEnd(1, &id, &s.x, &s.y); break;
    }
}

std::string ScriptRunner::tapNode(const std::string& name) {
    if (_touchDown) return "a press is still held (release it first)";
    if (dynamic_cast<TransitionScene*>(Director::getInstance()->getRunningScene()))
        return "a scene change is running and takes no touches (wait for it to end)";
    const NodeSearch found = findFrontmostVisible(sceneInPlay(), name);
    if (!found.node) return found.why;
    const Vec2 centre = worldCentre(found.node);
    const Vec2 at = _view->convertToScreen(centre);
    const Size frameSize = _view->getFrameSize();
    if (at.x < 0 || at.y < 0 || at.x >= frameSize.width || at.y >= frameSize.height)
        return "its centre (" + std::to_string(std::lround(centre.x)) + ", " + std::to_string(std::lround(centre.y)) +
               ") is off the screen";

    // Which listener takes a touch is for the listeners to say, so the touch
    // really goes down and its claim is looked at. A swallowing listener
    // asked before the target's own (fixed priority below zero, or a node off
    // the target's branch drawn in front of it: an overlay, a modal blocker)
    // that took the touch hides it from the target. That touch is cancelled,
    // so the overlay sees no tap either. One drawn behind the target took
    // it only because nothing of the target's did: the tap goes on.
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    Touch* seen = nullptr;
    auto* probe = EventListenerTouchOneByOne::create();
    probe->onTouchBegan = [&seen](Touch* t, Event*) {
        seen = t;
        return false;
    };
    dispatcher->addEventListenerWithFixedPriority(probe, INT_MIN);
    touchAtScreen(kBegan, at);
    dispatcher->removeEventListener(probe);
    if (!seen) {
        touchAtScreen(kCancelled, at);
        return "touches are switched off";
    }
    for (EventListenerTouchOneByOne* l : dispatcher->getClaimants(seen)) {
        if (!l->isSwallowTouches()) continue;
        const Node* owner = l->getAssociatedNode();
        const bool before = owner ? !onOneBranch(owner, found.node) && drawnInFront(sceneInPlay(), owner, found.node)
                                  : l->getFixedPriority() < 0;
        if (!before) break;
        touchAtScreen(kCancelled, at);
        frame();
        return "covered: " +
               (owner ? describeNode(owner) : "a listener of fixed priority " + std::to_string(l->getFixedPriority())) +
               " took the touch at its centre first";
    }
    frame();
    touchAtScreen(kEnded, at);
    frame();
    return "";
}

std::string ScriptRunner::expectNode(const std::string& name) {
    if (_log) _log->clear();
    return findFrontmostVisible(sceneInPlay(), name).why;
}

std::string ScriptRunner::shot(const std::string& name) {
    // A run that does not draw every frame draws the current one now.
    Director* director = Director::getInstance();
    if (!director->isDrawingEnabled()) director->renderFrame();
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
        return "the running scene's layer is " + (actual.empty() ? std::string("(no scene)") : quoteForMessage(actual));
    }
    case ScriptOp::TapNode: return tapNode(cmd.text);
    case ScriptOp::ExpectNode: return expectNode(cmd.text);
    case ScriptOp::ExpectLog: {
        const bool found = _log && _log->contains(cmd.text);
        if (_log) _log->clear();
        return found ? "" : "no log line containing \"" + quoteForMessage(cmd.text) + "\" since the previous expect";
    }
    case ScriptOp::Coins:
        if (!_hooks.setCoins) return "coins cannot be set in this build";
        _hooks.setCoins(cmd.count);
        frame();  // the counter shows it on the next frame, as after a real change
        return "";
    case ScriptOp::ExpectCoins: {
        if (!_hooks.getCoins) return "coins cannot be read in this build";
        if (_log) _log->clear();
        const int coins = _hooks.getCoins();
        return coins == cmd.count ? "" : "the balance is " + std::to_string(coins);
    }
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
                       quoteForMessage(cmd.source).c_str());
            break;
        }
        const std::string why = execute(cmd);
        if (!why.empty()) {
            result.exitStatus = 1;
            result.failure = std::to_string(cmd.line) + ": " + quoteForMessage(cmd.source) + ": " + why;
            break;
        }
        if (_quit) break;
    }
    result.framesRun = _frames;
    result.virtualSeconds = _frames * static_cast<double>(kFrame);
    return result;
}

}  // namespace frostcup
