#pragma once
// The mini-game's instructions. It swallows touches from the moment the game
// creates it; the dimmer and the instructions picture appear only when the
// game calls addTips() during its intro, and the game removes the layer
// when play starts.
#include <string>

#include "2d/Scene.h"
#include "base/Ref.h"

class GameTipLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(GameTipLayer);
    bool init() override;
    void addTips();
    // The instructions picture (full path): the game loads it ahead.
    static std::string pictureFile();

private:
    GameTipLayer() = default;
    bool tipsAdded = false;
};
