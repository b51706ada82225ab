#pragma once
// Shown when a mini-game ends with at least one hit: a banner with five
// grey stars and, over them, up to five gold stars for the score; play again
// ("gameReset") or go on ("gameNext"). The layer removes itself after a press.
#include <string>
#include <vector>

#include "2d/Scene.h"
#include "base/Ref.h"

namespace engine {
class Ref;
class Sprite;
}  // namespace engine

class GameSuccessfulLayer : public engine::Layer {
public:
    static constexpr float kStarInterval = 0.5f;

    ENGINE_CREATE_FUNC(GameSuccessfulLayer);
    ~GameSuccessfulLayer() override;
    bool init() override;
    // The pictures the layer shows (full paths): the game loads them ahead.
    static std::vector<std::string> pictureFiles();
    void btnClicked(engine::Ref* sender, int event);

    // Gold stars earned by `score` nails hit: 0 below 1, then 1 up to 7,
    // 2 for 8 and 9, 3 for 10 to 19, 4 for 20 to 29, 5 from 30.
    static int starsForScore(int score);
    // Shows the earned gold stars one by one, half a second apart, each with
    // the star sound.
    void showStarNumberByScore(int score);

    const std::vector<engine::Sprite*>& getStars() const { return starsVector; }
    engine::Sprite* getBanner() const { return banner; }

private:
    GameSuccessfulLayer() = default;
    engine::Sprite* banner = nullptr;
    std::vector<engine::Sprite*> starsVector;  // retained
};
