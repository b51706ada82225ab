#include "2d/ParticleSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "2d/ParticleSystemTexture.h"
#include "base/Log.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"

namespace engine {

namespace {
constexpr uint32_t kGL_ONE = 1, kGL_SRC_ALPHA = 0x0302;
// Far above any effect a list was made for; the pool is reserved up front,
// so a list asking for billions must not be believed.
constexpr int kMaxTotalParticles = 10000;

// A key that is absent and a key present with a null value are treated alike: both give the
// fallback.
float num(const ValueMap& d, const char* key, float fallback = 0) {
    auto it = d.find(key);
    return it == d.end() || it->second.isNull() ? fallback : it->second.asFloat();
}

// A whole number from the list, clamped to [lo, hi]; NaN gives the fallback.
// Lists are outside input, and casting an out-of-range float straight to an
// integer is undefined.
int wholeNumber(const ValueMap& d, const char* key, int fallback, int lo, int hi) {
    // Clamping happens in float, so both bounds must be exactly representable there. The ones used
    // here, up to 0xFFFF, are; INT_MAX would round up to 2^31 and make the cast overflow.
    const float v = num(d, key, static_cast<float>(fallback));
    if (std::isnan(v)) return fallback;
    return static_cast<int>(std::clamp(v, static_cast<float>(lo), static_cast<float>(hi)));
}

// The blend factors glBlendFunc accepts; anything else would only raise a GL
// error at every draw.
bool isBlendFactor(int v) { return v == 0 || v == 1 || (v >= 0x0300 && v <= 0x0308) || (v >= 0x8001 && v <= 0x8004); }

// Each system draws its own sequence; seeds differ so two bursts differ.
uint32_t nextSeed() {
    // The atomic counter gives distinct seeds even when systems are created on several threads.
    // The step is odd, so a seed repeats only after all 2^32 values have been used; unsigned
    // wrap-around is well defined.
    static std::atomic<uint32_t> counter{0x9E3779B9u};
    return counter.fetch_add(0x6C8E9CF5u);
}

Color4F clampColor(Color4F c) { return {clampf(c.r, 0, 1), clampf(c.g, 0, 1), clampf(c.b, 0, 1), clampf(c.a, 0, 1)}; }
}  // namespace

ParticleSystem::ParticleSystem() : _rng(nextSeed()) {}

ParticleSystem::~ParticleSystem() {
    if (_texture) _texture->release();
}

// Leaves the system active and scheduled but with no emission rate of its own; initWithDictionary
// derives that afterwards. Returns false when the shader state cannot be obtained, before any
// update is scheduled.
bool ParticleSystem::initWithTotalParticles(int count) {
    if (!Node::init()) return false;
    setTotalParticles(count);
    _active = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _positionType = PositionType::FREE;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP));
    if (!_glProgramState) return false;
    scheduleUpdate();
    return true;
}

// Negative counts become 0. Reserving here means addParticle's push_back does not reallocate while
// the pool is below its limit. Lowering the limit drops live particles from the tail of the vector
// at once.
void ParticleSystem::setTotalParticles(int n) {
    if (n > kMaxTotalParticles)
        logWithTag(LogLevel::Warning, "particle", "ParticleSystem: %d particles asked for, capped at %d", n,
                   kMaxTotalParticles);
    _totalParticles = std::clamp(n, 0, kMaxTotalParticles);
    _particles.reserve(static_cast<size_t>(_totalParticles));
    if (static_cast<int>(_particles.size()) > _totalParticles) _particles.resize(static_cast<size_t>(_totalParticles));
}

bool ParticleSystem::initWithDictionary(const ValueMap& d, const std::string& folder, const std::string& file) {
    // maxParticles marks a dictionary as a particle list, so its absence fails the call before any
    // member is changed.
    if (d.find("maxParticles") == d.end()) {
        logWithTag(LogLevel::Error, "particle", "ParticleSystem: %s is not a particle list (no maxParticles)",
                   file.c_str());
        return false;
    }
    // The warning is needed here as well: wholeNumber clamps the count on the next step, so
    // setTotalParticles never sees the excess.
    if (num(d, "maxParticles") > kMaxTotalParticles)
        logWithTag(LogLevel::Warning, "particle", "ParticleSystem: %s asks for %g particles, capped at %d",
                   file.c_str(), num(d, "maxParticles"), kMaxTotalParticles);
    int maxParticles = wholeNumber(d, "maxParticles", 0, 0, kMaxTotalParticles);
    if (!initWithTotalParticles(maxParticles)) return false;

    _duration = num(d, "duration", DURATION_INFINITY);
    // Only a value that truncates to 1 selects RADIUS; everything else, including a missing key,
    // means GRAVITY.
    _mode = wholeNumber(d, "emitterType", 0, 0, 2) == 1 ? Mode::RADIUS : Mode::GRAVITY;
    _life = num(d, "particleLifespan", 1);
    _lifeVar = num(d, "particleLifespanVariance");
    // Spreads the whole pool over one mean lifetime, so new particles replace those dying. 200
    // particles living 2 seconds give 100 per second; with a lifespan of zero or less the rate is
    // the pool size per second.
    _emissionRate = _life > 0 ? _totalParticles / _life : static_cast<float>(_totalParticles);
    _angle = num(d, "angle");
    _angleVar = num(d, "angleVariance");
    _posVar = Vec2(num(d, "sourcePositionVariancex"), num(d, "sourcePositionVariancey"));

    _startColor = {num(d, "startColorRed"), num(d, "startColorGreen"), num(d, "startColorBlue"),
                   num(d, "startColorAlpha")};
    _startColorVar = {num(d, "startColorVarianceRed"), num(d, "startColorVarianceGreen"),
                      num(d, "startColorVarianceBlue"), num(d, "startColorVarianceAlpha")};
    _endColor = {num(d, "finishColorRed"), num(d, "finishColorGreen"), num(d, "finishColorBlue"),
                 num(d, "finishColorAlpha")};
    _endColorVar = {num(d, "finishColorVarianceRed"), num(d, "finishColorVarianceGreen"),
                    num(d, "finishColorVarianceBlue"), num(d, "finishColorVarianceAlpha")};

    _startSize = num(d, "startParticleSize");
    _startSizeVar = num(d, "startParticleSizeVariance");
    // A missing end size becomes -1, which addParticle reads as "do not change size".
    _endSize = num(d, "finishParticleSize", -1);
    _endSizeVar = num(d, "finishParticleSizeVariance");
    _startSpin = num(d, "rotationStart");
    _startSpinVar = num(d, "rotationStartVariance");
    _endSpin = num(d, "rotationEnd");
    _endSpinVar = num(d, "rotationEndVariance");

    _gravity = Vec2(num(d, "gravityx"), num(d, "gravityy"));
    _speed = num(d, "speed");
    _speedVar = num(d, "speedVariance");
    _radialAccel = num(d, "radialAcceleration");
    _radialAccelVar = num(d, "radialAccelVariance");
    _tangentialAccel = num(d, "tangentialAcceleration");
    _tangentialAccelVar = num(d, "tangentialAccelVariance");

    // Radius mode starts at maxRadius and ends at minRadius, so with the larger value first the
    // particles spiral inwards.
    _startRadius = num(d, "maxRadius");
    _startRadiusVar = num(d, "maxRadiusVariance");
    _endRadius = num(d, "minRadius");
    _endRadiusVar = num(d, "minRadiusVariance");
    _rotatePerSecond = num(d, "rotatePerSecond");
    _rotatePerSecondVar = num(d, "rotatePerSecondVariance");

    constexpr int kDefaultSrc = kGL_ONE, kDefaultDst = 0x0303;  // ONE, ONE_MINUS_SRC_ALPHA
    // The bounds lie outside the valid factors on purpose. A listed -5 becomes -1 and is rejected
    // below, whereas a lower bound of 0 would have turned it into a valid factor.
    int src = wholeNumber(d, "blendFuncSource", kDefaultSrc, -1, 0xFFFF);
    int dst = wholeNumber(d, "blendFuncDestination", kDefaultDst, -1, 0xFFFF);
    if (!isBlendFactor(src) || !isBlendFactor(dst)) {
        logWithTag(LogLevel::Warning, "particle",
                   "ParticleSystem: %s: blend factors %d/%d are not GL ones, using %d/%d", file.c_str(), src, dst,
                   kDefaultSrc, kDefaultDst);
        src = kDefaultSrc;
        dst = kDefaultDst;
    }
    BlendFunc blend{static_cast<uint32_t>(src), static_cast<uint32_t>(dst)};
    // Our textures and vertex colours are premultiplied, so "source alpha"
    // is already in the colour.
    if (blend.src == kGL_SRC_ALPHA) blend.src = kGL_ONE;
    _blendFunc = blend;

    Texture2D* tex = loadParticleTexture(d, folder, file);
    setTexture(tex);
    return true;
}

void ParticleSystem::setTexture(Texture2D* texture) { setRetained(_texture, texture); }

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Back on stage after cleanup (removed and re-added): keep updating.
    scheduleUpdate();
}

// Scales a variance: base + var * random11() spreads evenly from base - var to base + var. Every
// call advances this system's own generator.
float ParticleSystem::random11() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(_rng); }

// Ends emission only. Living particles go on moving and ageing in update() until they run out, and
// only then can automatic removal happen.
void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _duration;
    _emitCounter = 0;
}

// Restarts from nothing: living particles vanish at once, while the vector keeps its reserved
// capacity.
void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
}

// Does not check the pool limit; update() does so before each call. Random values are fixed here
// once, so a particle's later path depends only on its own fields, the mode and the gravity.
void ParticleSystem::addParticle() {
    Particle p;
    p.timeToLive = std::max(0.0f, _life + _lifeVar * random11());
    p.pos = Vec2(_posVar.x * random11(), _posVar.y * random11());
    // FREE remembers the node's origin in world space, RELATIVE the node's position in its parent.
    // GROUPED needs neither, as its particles follow the node.
    if (_positionType == PositionType::FREE) p.startPos = convertToWorldSpace(Vec2());
    else if (_positionType == PositionType::RELATIVE) p.startPos = _position;

    Color4F start =
        clampColor({_startColor.r + _startColorVar.r * random11(), _startColor.g + _startColorVar.g * random11(),
                    _startColor.b + _startColorVar.b * random11(), _startColor.a + _startColorVar.a * random11()});
    Color4F end = clampColor({_endColor.r + _endColorVar.r * random11(), _endColor.g + _endColorVar.g * random11(),
                              _endColor.b + _endColorVar.b * random11(), _endColor.a + _endColorVar.a * random11()});
    // Divisor for all the per-second rates. A lifetime of 0 would divide by zero, so 1 stands in;
    // such a particle is dropped in the same update anyway.
    const float life = p.timeToLive > 0 ? p.timeToLive : 1.0f;
    p.color = start;
    // Both ends were clamped first, so the fade lands on the end colour as life runs out. Alpha 1
    // to 0 over 2 seconds gives -0.5 per second.
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};

    const float startSize = std::max(0.0f, _startSize + _startSizeVar * random11());
    p.size = startSize;
    if (_endSize < 0) p.deltaSize = 0;  // -1: keep the start size
    else p.deltaSize = (std::max(0.0f, _endSize + _endSizeVar * random11()) - startSize) / life;

    const float startSpin = _startSpin + _startSpinVar * random11();
    const float endSpin = _endSpin + _endSpinVar * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    const float angle = degreesToRadians(_angle + _angleVar * random11());
    if (_mode == Mode::GRAVITY) {
        const float speed = _speed + _speedVar * random11();
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = _radialAccel + _radialAccelVar * random11();
        p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * random11();
    } else {
        const float startRadius = _startRadius + _startRadiusVar * random11();
        const float endRadius = _endRadius + _endRadiusVar * random11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = angle;
        // Stored in radians per second, since updateParticle adds it straight to an angle in
        // radians.
        p.degreesPerSecond = degreesToRadians(_rotatePerSecond + _rotatePerSecondVar * random11());
        // Replaces the random source offset set above. The minus signs put a particle with angle 0
        // and radius 100 at (-100, 0); updateParticle uses the same formula, so there is no jump
        // on the first step.
        p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    _particles.push_back(p);
}

void ParticleSystem::updateParticle(Particle& p, float dt) {
    if (_mode == Mode::GRAVITY) {
        Vec2 radial = p.pos.getNormalized();
        // The radial direction turned a quarter counter-clockwise. At offset (3, 4) radial is
        // (0.6, 0.8) and tangential (-0.8, 0.6).
        Vec2 tangential(-radial.y, radial.x);
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + _gravity;
        // dir is a velocity, not a unit vector. It is updated before the position, so the
        // acceleration already acts in this step.
        p.dir += accel * dt;
        p.pos += p.dir * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.color = clampColor(p.color);
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

// Emits first and ages afterwards, so a particle born in this call also loses the full dt and
// moves once before it is drawn.
void ParticleSystem::update(float dt) {
    if (_active && _emissionRate > 0) {
        const float rate = 1.0f / _emissionRate;
        // Time is banked only while there is room, so a full pool builds up no backlog to burst
        // out later. At 100 per second and dt 0.035 the loop emits three particles and carries
        // about 0.005 over.
        if (_particles.size() < static_cast<size_t>(_totalParticles)) _emitCounter += dt;
        while (_particles.size() < static_cast<size_t>(_totalParticles) && _emitCounter > rate) {
            addParticle();
            _emitCounter -= rate;
        }
        _elapsed += dt;
        // A negative duration never ends emission by itself.
        if (_duration >= 0 && _elapsed > _duration) stopSystem();
    }

    // The index stays put after a removal, because the particle swapped into the slot has not been
    // aged yet.
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            updateParticle(p, dt);
            ++i;
        } else {
            // Order among particles does not matter: swap the last one in.
            _particles[i] = _particles.back();
            _particles.pop_back();
        }
    }

    // Runs after the ageing loop, so the system can leave in the same frame its last particle
    // dies. A system without a parent stays as it is.
    if (!_active && _particles.empty() && _autoRemoveOnFinish && _parent) {
        unscheduleUpdate();
        RefPtr<ParticleSystem> keep(this);  // the parent may hold the last reference
        removeFromParentAndCleanup(true);
    }
}

// FREE particles stay where they were emitted in the world when the node moves. RELATIVE ones
// ignore only the node's own movement within its parent: emitted at (10, 0) with the node now at
// (30, 0), offset (0, 5) gives (-20, 5).
Vec2 ParticleSystem::particlePositionInNodeSpace(const Particle& p, const AffineTransform& worldToNode) const {
    switch (_positionType) {
    case PositionType::FREE: return worldToNode.apply(p.startPos + p.pos);
    case PositionType::RELATIVE: return p.pos + (p.startPos - _position);
    case PositionType::GROUPED:
    default: return p.pos;
    }
}

void ParticleSystem::addOwnTextures(std::vector<Texture2D*>& out) const {
    Node::addOwnTextures(out);
    if (_texture) out.push_back(_texture);
}

}  // namespace engine
