#include "base/Director.h"

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "2d/Scene.h"
#include "2d/Transition.h"
#include "actions/ActionManager.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "base/Scheduler.h"
#include "event/EventDispatcher.h"
#include "platform/GLView.h"
#include "platform/WorkerPool.h"
#include "renderer/DriverWarmUp.h"
#include "renderer/GL.h"
#include "renderer/GLProgramCache.h"
#include "renderer/Renderer.h"
#include "renderer/TextureCache.h"
#include "renderer/TextureStoragePool.h"

namespace engine {

namespace {
Director* g_director = nullptr;
// dynamic_cast of a null pointer gives null, so "no scene running" counts as no transition.
bool isTransition(const Scene* s) { return dynamic_cast<const TransitionScene*>(s) != nullptr; }
}  // namespace

Director* Director::getInstance() {
    if (!g_director) g_director = new Director();
    return g_director;
}

void Director::destroyInstance() {
    if (!g_director) return;
    // g_director stays set during purge(), so scene callbacks that call getInstance() reach this
    // director instead of creating another.
    g_director->purge();
    delete g_director;
    g_director = nullptr;
}

Director::Director() {
    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    _eventDispatcher = new EventDispatcher();
    _renderer = new Renderer();
    _textureCache = new TextureCache();
    // Actions advance before any game callback of the frame.
    ActionManager* am = _actionManager;
    _scheduler->scheduleUpdate([am](float dt) { am->update(dt); }, am, Scheduler::PRIORITY_SYSTEM, false);
}

Director::~Director() {
    // The scheduled lambda holds a bare pointer to the action manager, so it is taken out before
    // that object is released.
    _scheduler->unscheduleUpdate(_actionManager);
    _actionManager->release();
    _scheduler->release();
    _eventDispatcher->release();
    delete _renderer;
}

void Director::purge() {
    // Leave scenes in the order they would have left the screen.
    if (_runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene->release();
        _runningScene = nullptr;
    }
    _nextScene = nullptr;
    for (auto it = _scenes.rbegin(); it != _scenes.rend(); ++it) {
        (*it)->cleanup();
        (*it)->release();
    }
    _scenes.clear();
    AutoreleasePool::current()->clear();
    _actionManager->removeAllActions();
    _scheduler->unscheduleAll();
    _eventDispatcher->setSceneGraphRoot(nullptr);
    if (_textureCache) {
        _textureCache->release();
        _textureCache = nullptr;
    }
    TextureStoragePool::shared().clear();
    GLProgramCache::destroyInstance();
    if (_view) {
        _view->setTouchSink(nullptr);
        _view->setKeySink(nullptr);
        _view->release();
        _view = nullptr;
    }
}

void Director::setOpenGLView(GLView* view) {
    if (view == _view) return;
    setRetained(_view, view);
    if (!_view) return;
    _view->makeCurrent();
    const bool firstView = !_glReady;
    if (!_glReady) {
        // Storage given back after an earlier director's purge belonged to its context.
        TextureStoragePool::shared().forget();
        _renderer->initGL();
        _glReady = true;
    }
    // What the game loads in answer to input is decoded off the main thread.
    EventDispatcher* dispatcher = _eventDispatcher;
    _view->setTouchSink([this, dispatcher](TouchPhase phase, const std::vector<Touch*>& touches) {
        TextureCache::DeferredLoads deferred(_textureCache, true);
        EventTouch event(phase, touches);
        dispatcher->dispatchTouchEvent(&event);
    });
    _view->setKeySink([this, dispatcher](KeyCode code, bool pressed) {
        // Keys, like new touches, do not reach a scene that is leaving.
        if (_uncovering) return;
        TextureCache::DeferredLoads deferred(_textureCache, true);
        EventKeyboard event(code, pressed);
        dispatcher->dispatchKeyboardEvent(&event);
    });
    updateViewport();
    if (firstView) warmUpDriver(_renderer);
}

Size Director::getWinSize() const {
    if (!_view) return Size(640, 960);
    Size d = _view->getDesignResolutionSize();
    // Without a design resolution one point is one pixel: a frame of 800 x 600 gives a size of 800
    // x 600.
    return d.width > 0 ? d : _view->getFrameSize();
}

Size Director::getWinSizeInPixels() const { return _view ? _view->getFrameSize() : getWinSize(); }
Size Director::getVisibleSize() const { return _view ? _view->getVisibleSize() : getWinSize(); }
Vec2 Director::getVisibleOrigin() const { return _view ? _view->getVisibleOrigin() : Vec2(); }

Mat4 Director::getProjection() const {
    Size w = getWinSize();
    return Mat4::orthographic(0, w.width, 0, w.height, -1024, 1024);
}

void Director::updateViewport() {
    if (!_view) return;
    Renderer::Target t{};
    t.framebuffer = _view->getDefaultFramebuffer();
    const Rect& vp = _view->getViewPortRect();
    if (vp.size.width > 0) {
        // The casts drop fractions: an origin of 106.7 becomes 106.
        t.viewport[0] = static_cast<int>(vp.origin.x);
        t.viewport[1] = static_cast<int>(vp.origin.y);
        t.viewport[2] = static_cast<int>(vp.size.width);
        t.viewport[3] = static_cast<int>(vp.size.height);
    } else {
        Size f = _view->getFrameSize();
        t.viewport[2] = static_cast<int>(f.width);
        t.viewport[3] = static_cast<int>(f.height);
    }
    t.projection = getProjection();
    // renderFrame() returns to the default target at each frame; setTarget() makes the change
    // count at once as well.
    _renderer->setDefaultTarget(t);
    _renderer->setTarget(t);
}

// --- Scenes --------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (_runningScene || !_scenes.empty()) {
        replaceScene(scene);
        return;
    }
    pushScene(scene);
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (_scenes.empty()) {
        runWithScene(scene);
        return;
    }
    if (_nextScene && _nextScene != scene) {
        // A change already pending this frame is overridden. A scene that
        // was to be uncovered (by a pop) is leaving for good.
        if (_nextScene->isRunning()) {
            _nextScene->onExitTransitionDidStart();
            _nextScene->onExit();
        }
        if (_nextScene != _runningScene) _nextScene->cleanup();
    }
    cancelUncover();
    scene->retain();
    _scenes.back()->release();
    _scenes.back() = scene;
    _sendCleanupToScene = true;
    _nextScene = scene;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    cancelUncover();
    _sendCleanupToScene = false;
    scene->retain();
    _scenes.push_back(scene);
    _nextScene = scene;
}

void Director::popScene() {
    if (_scenes.empty()) return;
    _scenes.back()->release();
    _scenes.pop_back();
    if (_scenes.empty()) {
        end();
        return;
    }
    uncoverTop();
}

void Director::popToRootScene() {
    if (_scenes.size() <= 1) return;
    while (_scenes.size() > 1) {
        Scene* s = _scenes.back();
        _scenes.pop_back();
        if (s != _runningScene) s->cleanup();
        s->release();
    }
    uncoverTop();
}

void Director::uncoverTop() {
    _sendCleanupToScene = true;
    _nextScene = _scenes.back();
    // Woken when the frame applies the change: a change made after the pop
    // in the same handler (home from the share scene) means the uncovered
    // scene is leaving, and its pictures need not come back.
    _uncoverPending = true;
}

void Director::cancelUncover() {
    _uncoverPending = false;
    endUncoverWait();
}

void Director::beginUncover() {
    // What the uncovered scene draws with; the pictures of scenes still
    // covered stay given up.
    std::vector<Texture2D*> uncovered;
    if (!_scenes.empty()) _scenes.back()->addTexturesOfTree(uncovered);
    const uint64_t mark = _textureCache->wakeGivenUp(uncovered);
    if (!_uncovering && (mark == 0 || _textureCache->isInUpTo(mark))) return;
    if (mark) _uncoverMark = mark;
    _uncovering = true;
    _eventDispatcher->setEnabled(false);
}

void Director::endUncoverWait() {
    if (!_uncovering) return;
    _uncovering = false;
    _eventDispatcher->setEnabled(true);
}

bool Director::uncoveredPicturesLoading() {
    if (!_uncovering) return false;
    if (!_textureCache->isInUpTo(_uncoverMark)) return true;
    endUncoverWait();
    return false;
}

void Director::giveUpCoveredPictures() {
    if (_scenes.size() < 2 || _runningScene != _scenes.back() || isTransition(_runningScene)) return;
    std::vector<Texture2D*> covered, top;
    for (size_t i = 0; i + 1 < _scenes.size(); ++i) _scenes[i]->addTexturesOfTree(covered);
    _runningScene->addTexturesOfTree(top);
    _textureCache->giveUpPixels(covered, top);
}

void Director::releaseUnusedMemory() {
    // The pictures of the scenes that left, unless the scenes now on the
    // stage (or stacked below) use them too.
    _textureCache->removeUnusedTextures(false);
#if defined(__GLIBC__)
    // Their memory goes back to the system, not only to the allocator's free
    // lists (where the next scene's differently sized blocks would leave
    // much of it unused). On a worker: handing pages back makes every
    // thread's CPU drop them from its TLB, a millisecond or more the frame
    // need not wait for.
    WorkerPool::shared().submit([] { malloc_trim(0); });
#endif
}

void Director::end() {
    // Only raises the flag; scenes and services stay until destroyInstance().
    _ended = true;
    if (_view) _view->end();
}

void Director::setNextScene() {
    Scene* next = _nextScene;
    _nextScene = nullptr;
    if (!next || next == _runningScene) return;
    const bool nextIsTransition = isTransition(next);
    // The scene a transition hands over to has already entered; any other
    // (a later change that replaced the transition) enters now.
    const auto* handingOver = dynamic_cast<const TransitionScene*>(_runningScene);
    const bool alreadyEntered = handingOver && handingOver->getInScene() == next;

    // A transition keeps the outgoing scene on screen; it leaves when the
    // transition finishes.
    if (!nextIsTransition && _runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        if (_sendCleanupToScene) _runningScene->cleanup();
    }
    Scene* old = _runningScene;
    _runningScene = next;
    _runningScene->retain();
    if (old) {
        old->release();
        _sceneLeft = true;
    }
    _eventDispatcher->setSceneGraphRoot(_runningScene);

    if (!alreadyEntered) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
    // Over other scenes (pushed, or uncovered with more beneath): theirs go
    // once this frame is done.
    _giveUpCovered = _scenes.size() > 1 && _runningScene == _scenes.back() && !nextIsTransition;
}

// --- Loop ----------------------------------------------------------------------

void Director::renderFrame() {
    if (!_view) return;
    _view->makeCurrent();
    // A window draws straight into itself or into its frame buffer, as its size asks.
    if (_renderer->getDefaultTarget().framebuffer != _view->getDefaultFramebuffer()) updateViewport();
    _renderer->beginFrame();
    _renderer->setTarget(_renderer->getDefaultTarget());
    // Clear the whole frame, not only the viewport.
    glDisable(GL_SCISSOR_TEST);
    _renderer->clear(_clearColor);
    if (_runningScene) _runningScene->visit(_renderer, AffineTransform::IDENTITY, false);
    _renderer->render();
    _view->swapBuffers();
}

void Director::stopAnimation() { _animating = false; }

void Director::startAnimation() {
    _animating = true;
    _resetClock = true;  // no giant delta after a pause
}

void Director::mainLoop() {
    auto now = std::chrono::steady_clock::now();
    float dt = 0;
    if (!_resetClock) dt = std::chrono::duration<float>(now - _lastFrame).count();
    _resetClock = false;
    _lastFrame = now;
    // A stall (debugger, window drag) must not fast-forward the game.
    dt = std::clamp(dt, 0.0f, 0.25f);
    // A real clock: a picture not decoded yet is uploaded a frame later.
    _textureCache->setWaitsForDecodes(false);
    mainLoop(dt);
    _textureCache->setWaitsForDecodes(true);
}

void Director::mainLoop(float dt) {
    if (_ended) {
        return;
    }
    if (!_animating) {
        // Stopped, the picture still has to be there when the window shows it again.
        if (_view && _view->takeRedrawRequest()) renderFrame();
        AutoreleasePool::current()->clear();
        return;
    }
    _deltaTime = dt;
    drawScene();
    AutoreleasePool::current()->clear();
    if (_sceneLeft) {
        _sceneLeft = false;
        // A pushed scene has entered: what only the scenes beneath draw gives
        // up its pixels before the memory goes back.
        if (_giveUpCovered) giveUpCoveredPictures();
        _giveUpCovered = false;
        releaseUnusedMemory();
    } else {
        _textureCache->removeUnusedLargeTextures(TextureCache::kLargeTextureBytes);
        // Atlas moves (which may open a page) give way to a frame whose
        // uploads took most of its budget; they go on in the next.
        if (_uploadSpent * 2 <= TextureCache::kUploadPixelsPerFrame)
            _textureCache->compactSome(TextureCache::kAtlasMovesPerFrame);
    }
    TextureStoragePool::shared().endFrame();
}

void Director::drawScene() {
    // The pictures asked for in earlier frames go up a few at a time; the
    // ones this frame asks for are decoded meanwhile. A picture drawn before
    // its turn finishes loading there (see Texture2D). An uncovered scene
    // comes back on the frame after its last picture went up: the uploads
    // and the scene change do not share a frame.
    if (_uncoverPending) {
        _uncoverPending = false;
        beginUncover();
    }
    const bool uncoveredReady = !uncoveredPicturesLoading();
    _uploadSpent = _textureCache->uploadPendingTextures(TextureCache::kUploadPixelsPerFrame);
    {
        TextureCache::DeferredLoads deferred(_textureCache);
        if (_nextScene && uncoveredReady) setNextScene();
        if (!_paused) {
            _scheduler->update(_deltaTime);
            _totalTime += _deltaTime;
        }
    }
    if (_drawingEnabled) renderFrame();
    ++_totalFrames;
    if (_displayStats) {
        _statsClock += _deltaTime;
        ++_statsFrames;
        if (_statsClock >= 1.0) {
            logWithTag(LogLevel::Info, "stats", "%.1f fps, %u draw calls, %u quads", _statsFrames / _statsClock,
                       _renderer->getDrawCalls(), _renderer->getDrawnQuads());
            _statsClock = 0;
            _statsFrames = 0;
        }
    }
}

}  // namespace engine
