#pragma once
// Particle systems from the content pack's particle lists. Above, the coin
// sparkle made endless and carried round a circle twice: FREE particles
// stay where they were born and draw a trail, GROUPED ones travel with the
// emitter. Below, the lists as the game uses them, as short bursts
// restarted with resetSystem(): coin sparkles and crumbs off a bitten fruit.
#include "engine.h"

namespace example {

class ParticlesLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(ParticlesLayer);
    bool init() override;

private:
    void addCirclingEmitter(engine::ParticleSystem::PositionType type, const engine::Vec2& centre, const char* caption);
    void addBurst(const char* plist, const char* picture, const engine::Vec2& at, float every, const char* caption);
};

}  // namespace example
