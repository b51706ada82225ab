#pragma once
// The first scene: the background with the animated mascot and a short
// jingle for 4.5 s of play time, then the main music starts and the game
// fades to the home scene. It cannot be skipped: no touches, no back key.
#include "2d/Scene.h"
#include "base/Ref.h"

class LoadingLayer : public engine::Layer {
public:
    // How long the loading scene shows before home is entered.
    static constexpr float kShowSeconds = 4.5f;

    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(LoadingLayer);
    bool init() override;

    // The scheduled end of loading (the elapsed time is ignored).
    void enterHomeScene(float);

private:
    LoadingLayer() = default;
    void addMascot();
};
