/*
 * Builds one scene with a moving shape and a panel that lists lifecycle hooks. The hook overrides
 * pass through report(), which prints a line and adds it to a journal shared by all stages, so the
 * list carries over from scene to scene. Once entering has finished, a timer starts that calls the
 * creator's callback, and leaving the scene cancels it.
 */
#include "StageScene.h"

#include <cstdio>
#include <deque>

#include "../common/ExampleUi.h"
#include "../common/ProceduralTextures.h"

using namespace engine;

namespace example {

namespace {
const char* kSettleKey = "settle";
constexpr size_t kJournalLines = 8;

// The latest hook calls of every stage, newest last; each stage shows them.
std::deque<std::string>& journal() {
    static std::deque<std::string> lines;
    return lines;
}

std::string journalText() {
    std::string text;
    for (const std::string& line : journal()) text += line + "\n";
    return text;
}
}  // namespace

StageScene* StageScene::create(const std::string& name, const std::string& next, const Color4B& background,
                               Action* shapeAction, float delay, std::function<void(int)> onSettled) {
    return createAutoreleased<StageScene>([&](StageScene* scene) {
        // The name has to be set before initStage(), whose header text reads getName().
        scene->setName(name);
        scene->_delay = delay;
        scene->_onSettled = std::move(onSettled);
        return scene->initStage(next, background, shapeAction);
    });
}

bool StageScene::initStage(const std::string& next, const Color4B& background, Action* shapeAction) {
    if (!Scene::init()) return false;
    Size win = Director::getInstance()->getWinSize();
    addHeader(this, background, "Scene " + getName(), "next: " + next);
    // The shape is a rounded square drawn in code, a lighter shade of the background.
    if (Texture2D* tex = roundedSquareTexture(200, 40)) {
        auto* shape = Sprite::createWithTexture(tex);
        // Halfway to white: a background channel of 90 becomes 172.
        shape->setColor(Color3B((background.r + 255) / 2, (background.g + 255) / 2, (background.b + 255) / 2));
        shape->setPosition(win.width / 2, win.height / 2 + 100);
        addChild(shape);
        if (shapeAction) shape->runAction(shapeAction);
    }
    auto* panel = LayerColor::create(Color4B(0, 0, 0, 60), win.width - 40, 300);
    panel->setPosition(20, 20);
    addChild(panel);
    addLabel(this, "lifecycle hooks, newest last", 24, Vec2(win.width / 2, 345));
    // The hooks as the director calls them, the newest at the bottom.
    _journal = addLabel(this, journalText(), 24, Vec2(win.width / 2, 36), Color4B(255, 255, 230, 255));
    if (_journal) {
        // Anchoring the bottom edge at y = 36 makes the text grow upwards as lines arrive.
        _journal->setAnchorPoint(Vec2(0.5f, 0));
        _journal->setDimensions(win.width - 60, 0);
    }
    return true;
}

void StageScene::report(const char* hook) {
    auto* d = Director::getInstance();
    std::printf("[frame %4u, %5.2f s] scene %s: %s\n", d->getTotalFrames(), d->getTotalTime(), getName().c_str(), hook);
    std::fflush(stdout);
    char line[128];
    std::snprintf(line, sizeof line, "%5.2f s   %s  %s", d->getTotalTime(), getName().c_str(), hook);
    journal().push_back(line);
    while (journal().size() > kJournalLines) journal().pop_front();
    // Only this scene's label is rewritten; another stage picks up the new lines at its own next
    // report.
    if (_journal) _journal->setString(journalText());
}

void StageScene::onEnter() {
    Scene::onEnter();
    report("onEnter");
}

void StageScene::onEnterTransitionDidFinish() {
    Scene::onEnterTransitionDidFinish();
    report("onEnterTransitionDidFinish");
    // Timed from here, so a fade-in does not eat into the scene's time.
    const int visit = ++_visits;
    // The count is captured by value, so the callback gets this entry's number: 1 the first time,
    // 2 after one return. It rises even when the timer is cancelled before firing.
    scheduleOnce(
        [this, visit](float) {
            if (_onSettled) _onSettled(visit);
        },
        _delay, kSettleKey);
}

void StageScene::onExitTransitionDidStart() {
    report("onExitTransitionDidStart");
    unschedule(kSettleKey);
    Scene::onExitTransitionDidStart();
}

void StageScene::onExit() {
    report("onExit");
    // Cancelled in both exit hooks, so either one is enough to keep the callback from firing on a
    // scene that has left.
    unschedule(kSettleKey);
    Scene::onExit();
}

}  // namespace example
