#pragma once
// Scene transitions: a temporary scene that shows the outgoing scene, then
// the incoming one, and hands over to the incoming scene when it is done.
// The incoming scene gets onEnter when the transition starts and
// onEnterTransitionDidFinish when it ends; touches are off meanwhile.
//
// A transition can also be given a maker of the incoming scene instead of
// the scene itself: then the outgoing scene leaves for good (and the memory
// it held goes back) before the maker builds the incoming one, so the two
// never take memory at once. The incoming scene enters when it is made.
#include <functional>

#include "2d/Scene.h"

namespace engine {

class LayerColor;

class TransitionScene : public Scene {
public:
    // Builds the incoming scene; null gets an empty scene and a log line.
    using SceneMaker = std::function<Scene*()>;

    ~TransitionScene() override;
    // Null while a maker's scene is still to be made.
    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentDirty) override;

    // Ends the transition: the director replaces it by the incoming scene.
    // A transition another one has replaced meanwhile (it is that one's
    // outgoing scene) does not: the later change wins.
    void finish();

protected:
    bool initWithDuration(float duration, Scene* scene);
    bool initWithMaker(float duration, SceneMaker maker);
    void hideOutShowIn();
    // With a maker: the outgoing scene leaves (exit, cleanup, released), the
    // director gives back the memory nothing holds any more, then the maker
    // builds the incoming scene (its pictures decode on workers) and it
    // enters, hidden. Nothing to do without a maker or once done.
    void makeInScene();

    Scene* _inScene = nullptr;   // retained
    Scene* _outScene = nullptr;  // retained
    SceneMaker _maker;           // until the incoming scene is made
    float _duration = 0;
    bool _inSceneOnTop = true;
    bool _finished = false;
};

// Fades the outgoing scene to a colour (black by default) in half the
// duration, then the incoming scene up from it in the other half. At the
// midpoint the colour holds until the pictures still loading are in (the
// incoming scene's, asked for while it was built), at most kMaxHeldFrames.
// Made with a maker, the outgoing scene leaves at the midpoint, once the
// screen is all colour, and the incoming scene is built then.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    static TransitionFade* createWithMaker(float duration, SceneMaker maker, const Color3B& color = Color3B::BLACK);
    void onEnter() override;
    void onExit() override;
    static constexpr int kMaxHeldFrames = 60;
    // Frames the colour was held at the midpoint (diagnostics, tests).
    int getHeldFrames() const { return _heldFrames; }

private:
    // The curtain is up: show the incoming scene once its pictures are in.
    void midpoint();
    Color3B _color;
    int _heldFrames = 0;
    // What the cache had at the last look: pictures pending, loads started.
    size_t _pendingAtLastLook = 0;
    uint64_t _startedAtLastLook = 0;
    LayerColor* _curtain = nullptr;
};

}  // namespace engine
