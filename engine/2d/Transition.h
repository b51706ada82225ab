#pragma once
// Scene transitions: a temporary scene that shows the outgoing scene, then
// the incoming one, and hands over to the incoming scene when it is done.
// The incoming scene gets onEnter when the transition starts and
// onEnterTransitionDidFinish when it ends; touches are off meanwhile.
#include "2d/Scene.h"

namespace engine {

class LayerColor;

class TransitionScene : public Scene {
public:
    ~TransitionScene() override;
    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentDirty) override;

    // Ends the transition: the director replaces it by the incoming scene.
    void finish();

protected:
    bool initWithDuration(float duration, Scene* scene);
    void hideOutShowIn();

    Scene* _inScene = nullptr;   // retained
    Scene* _outScene = nullptr;  // retained
    float _duration = 0;
    bool _inSceneOnTop = true;
    bool _finished = false;
};

// Fades the outgoing scene to a colour (black by default) in half the
// duration, then the incoming scene up from it in the other half. At the
// midpoint the colour holds until the pictures still loading are in (the
// incoming scene's, asked for while it was built), at most kMaxHeldFrames.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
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
    LayerColor* _curtain = nullptr;
};

}  // namespace engine
