#include "2d/Transition.h"

#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "event/EventDispatcher.h"
#include "renderer/TextureCache.h"

namespace engine {

TransitionScene::~TransitionScene() {
    if (_inScene) _inScene->release();
    if (_outScene) _outScene->release();
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene || !Scene::init()) return false;
    _duration = duration;
    setRetained(_inScene, scene);
    setRetained(_outScene, Director::getInstance()->getRunningScene());
    if (_outScene == _inScene) setRetained(_outScene, static_cast<Scene*>(nullptr));
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    _eventDispatcher->setEnabled(false);
    if (_outScene) _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    _eventDispatcher->setEnabled(true);
    if (_outScene) _outScene->onExit();
    if (_finished) {
        _inScene->onEnterTransitionDidFinish();
    } else if (_inScene->isRunning()) {
        // Torn down mid-fade (the game is closing): the incoming scene
        // leaves too instead of being left marked as running.
        _inScene->onExitTransitionDidStart();
        _inScene->onExit();
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    // The outgoing scene is replaced for good: stop its actions and schedules.
    if (_outScene) _outScene->cleanup();
    // An unfinished transition never handed the incoming scene to the director.
    if (!_finished) _inScene->cleanup();
}

void TransitionScene::hideOutShowIn() {
    _inScene->setVisible(true);
    if (_outScene) _outScene->setVisible(false);
}

void TransitionScene::visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentDirty) {
    if (_finished) {
        // The frame the transition ends in shows the incoming scene as the
        // next frames do: the outgoing one, visible again for its next use,
        // has left the screen.
        _inScene->visit(renderer, parentTransform, parentDirty);
        return;
    }
    if (_inSceneOnTop) {
        if (_outScene) _outScene->visit(renderer, parentTransform, parentDirty);
        _inScene->visit(renderer, parentTransform, parentDirty);
    } else {
        _inScene->visit(renderer, parentTransform, parentDirty);
        if (_outScene) _outScene->visit(renderer, parentTransform, parentDirty);
    }
    Scene::visit(renderer, parentTransform, parentDirty);
}

void TransitionScene::finish() {
    if (_finished) return;
    _finished = true;
    _inScene->setVisible(true);
    if (_outScene) _outScene->setVisible(true);
    Director::getInstance()->replaceScene(_inScene);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene) { return create(duration, scene, Color3B::BLACK); }

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return createAutoreleased<TransitionFade>([&](TransitionFade* t) {
        if (!t->initWithDuration(duration, scene)) return false;
        t->_color = color;
        return true;
    });
}

void TransitionFade::onEnter() {
    TransitionScene::onEnter();
    _inScene->setVisible(false);
    _curtain = LayerColor::create(Color4B(_color, 0));
    addChild(_curtain, 2);
    _curtain->runAction(
        Sequence::create(FadeIn::create(_duration / 2), CallFunc::create([this] { midpoint(); }), nullptr));
}

void TransitionFade::midpoint() {
    const TextureCache* cache = Director::getInstance()->getTextureCache();
    const bool loading = cache && cache->getPendingLoadCount() > 0;
    if (loading && _heldFrames < kMaxHeldFrames) {
        // The director uploads some of them each frame; look again next frame.
        if (_heldFrames++ == 0) schedule([this](float) { midpoint(); }, "pictures loading");
        return;
    }
    if (_heldFrames > 0) unschedule("pictures loading");
    hideOutShowIn();
    _curtain->runAction(
        Sequence::create(FadeOut::create(_duration / 2), CallFunc::create([this] { finish(); }), nullptr));
}

void TransitionFade::onExit() {
    TransitionScene::onExit();
    if (_curtain) {
        _curtain->removeFromParent();
        _curtain = nullptr;
    }
}

}  // namespace engine
