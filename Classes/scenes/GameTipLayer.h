#pragma once
// The mini-game's instructions. It swallows touches from the moment the game
// creates it; the dimmer and the instructions picture appear only when the
// game calls addTips() during its intro, and the game removes the layer
// when play starts.
#include "2d/Scene.h"
#include "base/Ref.h"

class GameTipLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(GameTipLayer);
    bool init() override;
    void addTips();

private:
    GameTipLayer() = default;
    bool tipsAdded = false;
};
