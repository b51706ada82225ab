#include "StageScene.h"

#include <cstdio>

using namespace engine;

namespace example {

namespace {
const char* kSettleKey = "settle";
}

StageScene* StageScene::create(const std::string& name, const Color4B& background, Action* shapeAction, float delay,
                               std::function<void(int)> onSettled) {
    auto* scene = new StageScene();
    scene->setName(name);
    scene->_delay = delay;
    scene->_onSettled = std::move(onSettled);
    if (!scene->initStage(background, shapeAction)) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool StageScene::initStage(const Color4B& background, Action* shapeAction) {
    if (!Scene::init()) return false;
    Size win = Director::getInstance()->getWinSize();
    addChild(LayerColor::create(background));
    // The shape is a plain colour square: no picture, no text needed.
    auto* shape = LayerColor::create(Color4B(255, 255, 255, 230), 160, 160);
    shape->setIgnoreAnchorPointForPosition(false);
    shape->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    shape->setPosition(win.width / 2, win.height / 2);
    addChild(shape);
    if (shapeAction) shape->runAction(shapeAction);
    return true;
}

void StageScene::report(const char* hook) const {
    auto* d = Director::getInstance();
    std::printf("[frame %4u, %5.2f s] scene %s: %s\n", d->getTotalFrames(), d->getTotalTime(), getName().c_str(), hook);
    std::fflush(stdout);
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
    unschedule(kSettleKey);
    Scene::onExit();
}

}  // namespace example
