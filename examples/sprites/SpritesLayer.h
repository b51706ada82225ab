#pragma once
// A colour background with a few sprites that move, turn, pulse and fade,
// each animated by actions. A click or tap drops a star where it lands and
// logs the point in design coordinates.
#include "engine.h"

namespace example {

class SpritesLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(SpritesLayer);
    bool init() override;

private:
    void addBalls(const engine::Rect& visible);
    void addStars(const engine::Rect& visible);
    void addSquares(const engine::Rect& visible);
    void dropStarAt(const engine::Vec2& point);
};

}  // namespace example
