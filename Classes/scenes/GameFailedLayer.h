#pragma once
// Shown when a mini-game ends without a hit: five grey stars, play again
// ("gameReset") or go on ("gameNext"). The layer removes itself after a press.
#include <string>
#include <vector>

#include "2d/Scene.h"
#include "base/Ref.h"

namespace engine {
class Ref;
class Sprite;
}  // namespace engine

class GameFailedLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(GameFailedLayer);
    bool init() override;
    // The pictures the layer shows (full paths): the game loads them ahead.
    static std::vector<std::string> pictureFiles();
    void btnClicked(engine::Ref* sender, int event);

    engine::Sprite* getBanner() const { return banner; }

private:
    GameFailedLayer() = default;
    engine::Sprite* banner = nullptr;
};
