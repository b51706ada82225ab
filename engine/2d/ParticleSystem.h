#pragma once
// A particle emitter in the common particle-designer property-list format.
// Two emitter kinds: gravity (particles fly off at a speed and angle and are
// pulled by gravity, radial and tangential acceleration) and radius
// (particles circle the emitter while their radius shrinks or grows).
// Particles are born at a rate of maxParticles / particleLifespan per second
// while the system is active; a finite duration stops emission, and a system
// set to remove itself leaves its parent once the last particle has died.
// It is advanced by its own per-frame update, so it pauses with the node.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "base/Value.h"

namespace engine {

class Texture2D;

class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY = 0, RADIUS = 1 };
    // FREE: particles stay where they were born in the world when the emitter
    // moves; RELATIVE: they follow the emitter's parent but not the emitter;
    // GROUPED: they move with the emitter.
    enum class PositionType { FREE, RELATIVE, GROUPED };
    static constexpr float DURATION_INFINITY = -1.0f;

    ~ParticleSystem() override;

    // Reads the settings of a loaded property list; `folder` resolves the
    // texture file name. False when the dictionary is not a particle list.
    bool initWithDictionary(const ValueMap& dict, const std::string& folder, const std::string& fileForLogs);
    virtual bool initWithTotalParticles(int count);

    void update(float dt) override;
    void onEnter() override;
    void addOwnTextures(std::vector<Texture2D*>& out) const override;

    bool isActive() const { return _active; }
    void stopSystem();
    void resetSystem();
    bool isFull() const { return static_cast<int>(_particles.size()) >= _totalParticles; }

    int getParticleCount() const { return static_cast<int>(_particles.size()); }
    int getTotalParticles() const { return _totalParticles; }
    void setTotalParticles(int n);
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float r) { _emissionRate = r; }
    float getLife() const { return _life; }
    Mode getEmitterMode() const { return _mode; }
    const Vec2& getGravity() const { return _gravity; }
    float getStartSize() const { return _startSize; }
    float getEndSize() const { return _endSize; }
    const Color4F& getStartColor() const { return _startColor; }
    const Color4F& getEndColor() const { return _endColor; }

    void setPositionType(PositionType t) { _positionType = t; }
    PositionType getPositionType() const { return _positionType; }
    void setAutoRemoveOnFinish(bool on) { _autoRemoveOnFinish = on; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }
    void setBlendFunc(const BlendFunc& b) { _blendFunc = b; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    // Random numbers come from a generator of this system's own; tests seed it.
    void setRandomSeed(uint32_t seed) { _rng.seed(seed); }

    struct Particle {
        Vec2 pos;       // offset from where it was born, emitter space
        Vec2 startPos;  // emitter position at birth (world for FREE, parent space for RELATIVE)
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        // gravity mode
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // radius mode
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };
    const std::vector<Particle>& getParticles() const { return _particles; }

protected:
    ParticleSystem();
    void addParticle();
    void updateParticle(Particle& p, float dt);
    float random11();  // uniform in [-1, 1]
    // Where a particle of this system is drawn, in this node's space.
    Vec2 particlePositionInNodeSpace(const Particle& p, const AffineTransform& worldToNode) const;

    std::vector<Particle> _particles;
    int _totalParticles = 0;
    bool _active = true;
    float _duration = DURATION_INFINITY;
    float _elapsed = 0;
    float _emitCounter = 0;
    float _emissionRate = 0;
    Mode _mode = Mode::GRAVITY;
    PositionType _positionType = PositionType::FREE;
    bool _autoRemoveOnFinish = false;

    float _life = 1, _lifeVar = 0;
    float _angle = 90, _angleVar = 0;
    Vec2 _posVar;
    Color4F _startColor, _startColorVar{0, 0, 0, 0}, _endColor, _endColorVar{0, 0, 0, 0};
    float _startSize = 8, _startSizeVar = 0, _endSize = -1, _endSizeVar = 0;
    float _startSpin = 0, _startSpinVar = 0, _endSpin = 0, _endSpinVar = 0;
    // gravity mode
    Vec2 _gravity;
    float _speed = 0, _speedVar = 0;
    float _radialAccel = 0, _radialAccelVar = 0, _tangentialAccel = 0, _tangentialAccelVar = 0;
    // radius mode
    float _startRadius = 0, _startRadiusVar = 0, _endRadius = 0, _endRadiusVar = 0;
    float _rotatePerSecond = 0, _rotatePerSecondVar = 0;

    Texture2D* _texture = nullptr;  // retained
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    std::mt19937 _rng;
};

}  // namespace engine
