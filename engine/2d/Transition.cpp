#include "2d/Transition.h"

#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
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

bool TransitionScene::initWithMaker(float duration, SceneMaker maker) {
    if (!maker || !Scene::init()) return false;
    _duration = duration;
    _maker = std::move(maker);
    setRetained(_outScene, Director::getInstance()->getRunningScene());
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    _eventDispatcher->setEnabled(false);
    if (_outScene) _outScene->onExitTransitionDidStart();
    if (_inScene) _inScene->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    // Touches come back with the scene handed over to; a transition that a
    // later one replaced leaves while that one still fades.
    if (Director::getInstance()->getRunningScene() == this) _eventDispatcher->setEnabled(true);
    if (_outScene) _outScene->onExit();
    if (_finished) {
        _inScene->onEnterTransitionDidFinish();
    } else if (_inScene && _inScene->isRunning()) {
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
    if (!_finished && _inScene) _inScene->cleanup();
}

void TransitionScene::hideOutShowIn() {
    if (_inScene) _inScene->setVisible(true);
    if (_outScene) _outScene->setVisible(false);
}

void TransitionScene::makeInScene() {
    if (!_maker) return;
    const SceneMaker maker = std::move(_maker);
    _maker = nullptr;
    Director* director = Director::getInstance();
    if (Scene* out = _outScene) {
        // Already told at the start that it is leaving; now it goes for good,
        // and with it whatever only it held.
        _outScene = nullptr;
        out->onExit();
        out->cleanup();
        out->release();
    }
    director->releaseUnusedMemory();
    TextureCache::DeferredLoads deferred(director->getTextureCache());
    Scene* scene = maker();
    if (!scene) {
        logWithTag(LogLevel::Error, "Transition", "the incoming scene could not be made; showing an empty one");
        scene = Scene::create();
    }
    setRetained(_inScene, scene);
    _inScene->setVisible(false);
    if (isRunning()) _inScene->onEnter();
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
        if (_inScene) _inScene->visit(renderer, parentTransform, parentDirty);
    } else {
        if (_inScene) _inScene->visit(renderer, parentTransform, parentDirty);
        if (_outScene) _outScene->visit(renderer, parentTransform, parentDirty);
    }
    Scene::visit(renderer, parentTransform, parentDirty);
}

void TransitionScene::finish() {
    if (_finished || !_inScene) return;
    // Replaced by a later change while running: the later one hands over.
    if (Director::getInstance()->getRunningScene() != this) return;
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

TransitionFade* TransitionFade::createWithMaker(float duration, SceneMaker maker, const Color3B& color) {
    return createAutoreleased<TransitionFade>([&](TransitionFade* t) {
        if (!t->initWithMaker(duration, std::move(maker))) return false;
        t->_color = color;
        return true;
    });
}

void TransitionFade::onEnter() {
    TransitionScene::onEnter();
    if (_inScene) _inScene->setVisible(false);
    _curtain = LayerColor::create(Color4B(_color, 0));
    addChild(_curtain, 2);
    _curtain->runAction(
        Sequence::create(FadeIn::create(_duration / 2), CallFunc::create([this] { midpoint(); }), nullptr));
}

void TransitionFade::midpoint() {
    // The screen is all colour: the scene coming in is built now, if it is
    // to be made, once the one going out has gone.
    makeInScene();
    const TextureCache* cache = Director::getInstance()->getTextureCache();
    // Held one look more after the last of them went up (the frame that
    // shows the scene should not upload too), and while new ones are asked
    // for (a scene just built asks for some in its first updates).
    const size_t pending = cache ? cache->getPendingLoadCount() : 0;
    const uint64_t started = cache ? cache->getStartedLoadCount() : 0;
    const bool loading = pending > 0 || (_heldFrames > 0 && (_pendingAtLastLook > 0 || started != _startedAtLastLook));
    _pendingAtLastLook = pending;
    _startedAtLastLook = started;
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
