#pragma once
// The pause menu over the mini-game: reset or play on. Either button first
// posts "gameResume" (reset then also posts "gameReset"), then the layer
// removes itself.
#include "2d/Scene.h"

namespace engine {
class Ref;
}

class GamePauseLayer : public engine::Layer {
public:
    static GamePauseLayer* create();
    bool init() override;
    void btnClicked(engine::Ref* sender, int event);

private:
    GamePauseLayer() = default;
};
