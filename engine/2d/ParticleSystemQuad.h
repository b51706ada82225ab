#pragma once
// A particle system drawn as one textured quad per particle, all particles
// in a single batch.
#include <string>
#include <vector>

#include "2d/ParticleSystem.h"
#include "renderer/Renderer.h"

namespace engine {

class ParticleSystemQuad : public ParticleSystem {
public:
    // From a particle-designer property list (asset path or absolute). A
    // missing or malformed list gives a log line naming the file and null.
    static ParticleSystemQuad* create(const std::string& plistFile);
    // An empty system for code that sets its parameters itself.
    static ParticleSystemQuad* createWithTotalParticles(int count);

    void draw(Renderer* renderer, const AffineTransform& transform, bool transformDirty) override;

private:
    ENGINE_CREATE_ACCESS;
    ParticleSystemQuad() = default;
    std::vector<V3F_C4B_T2F_Quad> _quads;
};

}  // namespace engine
