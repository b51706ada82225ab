#pragma once
// The pause menu over the mini-game: reset or play on. Either button first
// posts "gameResume" (reset then also posts "gameReset"), then the layer
// removes itself.
#include "2d/Scene.h"
#include "base/Ref.h"

namespace engine {
class Ref;
}

class GamePauseLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(GamePauseLayer);
    bool init() override;
    void btnClicked(engine::Ref* sender, int event);

private:
    GamePauseLayer() = default;
};
