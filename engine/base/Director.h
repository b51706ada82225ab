#pragma once
// Owns the running scene and the scene stack, the frame loop and the shared
// services (scheduler, action manager, event dispatcher, renderer, texture
// cache). Scene changes requested during a frame take effect at the start of
// the next frame.
#include <chrono>
#include <cstdint>
#include <vector>

#include "base/Types.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

class Director {
public:
    static Director* getInstance();
    // Tears down everything (scenes, caches, the view); tests call it between cases.
    static void destroyInstance();

    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _view; }

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    Renderer* getRenderer() const { return _renderer; }
    TextureCache* getTextureCache() const { return _textureCache; }

    // Design resolution size (points).
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    // --- Scenes ---------------------------------------------------------------
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    // Ends the game: the loop stops at the next frame and the view closes.
    void end();
    bool isEnded() const { return _ended; }

    Scene* getRunningScene() const { return _runningScene; }
    Scene* getNextScene() const { return _nextScene; }
    const std::vector<Scene*>& getSceneStack() const { return _scenes; }
    // The scene that is on top once pending changes apply.
    Scene* getTopScene() const { return _scenes.empty() ? nullptr : _scenes.back(); }
    // Gives back what scenes that have left held: the textures only the
    // cache still holds (the atlas pages they leave nearly empty compact over
    // the next frames) and the allocator's free memory. Done after every
    // frame a scene left in, and by a fade before it builds its next scene.
    void releaseUnusedMemory();

    // A scene covered by a pushed one gives up the pictures only it uses
    // at the end of the frame the pushed scene entered in (see
    // TextureCache::giveUpPixels). A pop brings them back as deferred loads
    // while the scene on top stays on screen, drawing and running as
    // before but taking no new touches or keys (as during a fade); the
    // uncovered scene comes back once its pictures are in, a few frames
    // later, never half loaded.
    bool isWaitingForUncoveredPictures() const { return _uncovering; }

    // --- Loop -----------------------------------------------------------------
    // One frame timed by the wall clock (windowed hosts).
    void mainLoop();
    // One frame of exactly `dt` seconds (headless, tests).
    void mainLoop(float dt);
    void drawScene();
    // Draws the running scene into the view now, without advancing time.
    void renderFrame();
    // Off: frames still advance time, actions and schedules but draw nothing
    // (long scripted tests that look at pixels only now and then).
    void setDrawingEnabled(bool on) { _drawingEnabled = on; }
    bool isDrawingEnabled() const { return _drawingEnabled; }

    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return _animating; }
    void setAnimationInterval(double seconds) { _animationInterval = seconds; }
    double getAnimationInterval() const { return _animationInterval; }
    // Pauses the scheduler but keeps drawing.
    void pause() { _paused = true; }
    void resume() { _paused = false; }
    bool isPaused() const { return _paused; }

    void setDisplayStats(bool on) { _displayStats = on; }
    bool isDisplayStats() const { return _displayStats; }
    float getDeltaTime() const { return _deltaTime; }
    unsigned getTotalFrames() const { return _totalFrames; }
    double getTotalTime() const { return _totalTime; }
    void setClearColor(const Color4F& c) { _clearColor = c; }

    // The projection of the design area.
    Mat4 getProjection() const;
    // Re-applies viewport and projection after the view's design resolution changed.
    void updateViewport();

private:
    Director();
    ~Director();
    void setNextScene();
    void purge();
    // The pictures of the scenes beneath the running one (see getTopScene).
    void giveUpCoveredPictures();
    // A pop: the scene now on top of the stack comes back (see beginUncover).
    void uncoverTop();
    // Another change replaces a pop not applied yet, or the wait for one.
    void cancelUncover();
    // A pop: the uncovered scene's pictures load; the change waits for them.
    void beginUncover();
    void endUncoverWait();
    // Whether the pending change still waits for the uncovered scene's pictures.
    bool uncoveredPicturesLoading();

    GLView* _view = nullptr;
    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    Renderer* _renderer = nullptr;
    TextureCache* _textureCache = nullptr;

    std::vector<Scene*> _scenes;     // retained
    Scene* _runningScene = nullptr;  // retained
    Scene* _nextScene = nullptr;     // weak: held by the stack
    bool _sendCleanupToScene = false;
    // A scene left this frame: once the frame's autoreleased objects are gone,
    // the textures only the cache still holds are dropped.
    bool _sceneLeft = false;
    // A pushed scene entered this frame: the covered scenes' pictures go.
    bool _giveUpCovered = false;
    bool _uncoverPending = false;  // a pop to apply: its scene's pictures are woken then
    // A pop waits for the uncovered pictures queued up to this mark.
    bool _uncovering = false;
    uint64_t _uncoverMark = 0;

    bool _animating = true;
    bool _paused = false;
    bool _ended = false;
    bool _displayStats = false;
    bool _glReady = false;
    uint64_t _uploadSpent = 0;  // of this frame's upload budget
    bool _drawingEnabled = true;
    double _animationInterval = 1.0 / 60;
    float _deltaTime = 0;
    double _totalTime = 0;
    unsigned _totalFrames = 0;
    Color4F _clearColor{0, 0, 0, 1};
    std::chrono::steady_clock::time_point _lastFrame;
    bool _resetClock = true;
    double _statsClock = 0;
    unsigned _statsFrames = 0;
};

}  // namespace engine
