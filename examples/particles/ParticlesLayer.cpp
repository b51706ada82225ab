#include "ParticlesLayer.h"

#include <cmath>

#include "../common/ExampleUi.h"

using namespace engine;

namespace example {

namespace {

// A point moving round a circle of `radius` about where it starts from, once in `seconds`.
ActionInterval* circle(float radius, float seconds) {
    std::vector<FiniteTimeAction*> legs;
    constexpr int kLegs = 24;
    for (int i = 0; i < kLegs; ++i) {
        const float a0 = 6.2831853f * i / kLegs, a1 = 6.2831853f * (i + 1) / kLegs;
        legs.push_back(MoveBy::create(
            seconds / kLegs, Vec2(radius * (std::cos(a1) - std::cos(a0)), radius * (std::sin(a1) - std::sin(a0)))));
    }
    return RepeatForever::create(Sequence::create(legs));
}

// A soft panel behind one demo, so each reads as its own picture.
void addPanel(Node* parent, const Vec2& centre, const Color4B& color) {
    auto* panel = LayerColor::create(color, 290, 330);
    panel->setPosition(centre.x - 145, centre.y - 200);
    parent->addChild(panel, -1);
}

}  // namespace

bool ParticlesLayer::init() {
    if (!Layer::init()) return false;
    addHeader(this, Color4B(40, 50, 110, 255), "Particles", "ParticleSystemQuad from the pack's particle lists");
    addCirclingEmitter(ParticleSystem::PositionType::FREE, Vec2(170, 620), "FREE: a trail");
    addCirclingEmitter(ParticleSystem::PositionType::GROUPED, Vec2(470, 620), "GROUPED: moves along");
    addBurst("config/cointparticle.plist", "config/jinbi.png", Vec2(170, 270), 0.7f, "coin sparkle bursts");
    addBurst("config/biting.plist", "deco/fruits/free/fruits1.png", Vec2(470, 270), 0.45f, "crumbs of a bite");
    return true;
}

void ParticlesLayer::addCirclingEmitter(ParticleSystem::PositionType type, const Vec2& centre, const char* caption) {
    auto* ps = ParticleSystemQuad::create("config/cointparticle.plist");
    if (!ps) return;                                     // the engine logged which file and why
    ps->setDuration(ParticleSystem::DURATION_INFINITY);  // the list's burst, made endless
    ps->setPositionType(type);
    // More of them than the list's burst, so the path shows.
    ps->setTotalParticles(240);
    ps->setEmissionRate(120);
    const float radius = 80;
    const Vec2 start(centre.x + radius, centre.y);  // on the circle's right edge
    addPanel(this, centre, Color4B(90, 110, 200, 120));
    ps->setPosition(start);
    ps->runAction(circle(radius, 1.4f));
    addChild(ps);
    // A coin rides on the emitter, so it is plain where the particles are born.
    if (auto* coin = Sprite::create("config/jinbi.png")) {
        coin->setScale(0.6f);
        coin->setPosition(start);
        coin->runAction(circle(radius, 1.4f));
        addChild(coin, 1);
    }
    addLabel(this, caption, 26, Vec2(centre.x, centre.y - 170));
}

void ParticlesLayer::addBurst(const char* plist, const char* picture, const Vec2& at, float every,
                              const char* caption) {
    addPanel(this, at, Color4B(150, 90, 190, 120));
    if (auto* sprite = Sprite::create(picture)) {
        sprite->setPosition(at);
        sprite->setScale(64.0f < sprite->getContentSize().width ? 0.7f : 2.0f);
        addChild(sprite);
        // A little squash with every burst.
        sprite->runAction(RepeatForever::create(Sequence::create(std::vector<FiniteTimeAction*>{
            ScaleBy::create(0.08f, 1.12f, 0.9f), ScaleBy::create(0.12f, 1 / 1.12f, 1 / 0.9f),
            DelayTime::create(every - 0.2f)})));
    }
    auto* ps = ParticleSystemQuad::create(plist);
    if (!ps) return;
    ps->setPosition(at.x, at.y + 30);
    ps->setScale(2.0f);
    addChild(ps, 1);
    // The lists are short bursts (a finite duration): start each one again.
    ps->schedule([ps](float) { ps->resetSystem(); }, every, "burst");
    addLabel(this, caption, 26, Vec2(at.x, at.y - 170));
}

}  // namespace example
