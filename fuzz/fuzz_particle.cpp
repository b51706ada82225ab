// Particle lists: load, then run a few frames on stage so the emitter, the
// particle motion and the quad fill all see the values the list gave.
#include "2d/ParticleSystemQuad.h"
#include "FuzzSupport.h"
#include "renderer/TextureCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The seed lists name pictures from config/, beside themselves.
    static bool ready = (frostfuzz::headlessScene(), frostfuzz::copyPictures("config"), true);
    (void)ready;
    engine::Scene* scene = frostfuzz::headlessScene();
    engine::Director* director = engine::Director::getInstance();
    const std::string path = frostfuzz::writeInput("input.plist", data, size);
    if (engine::ParticleSystemQuad* ps = engine::ParticleSystemQuad::create(path)) {
        ps->setPosition(engine::Vec2(32, 32));
        scene->addChild(ps);
        for (float dt : {0.0f, 1.0f / 60, 0.25f, 1.0f / 60}) director->mainLoop(dt);
        ps->removeFromParent();
    }
    director->mainLoop(0);  // drains the autorelease pool
    // The embedded picture is cached under the list's path; each input brings its own.
    director->getTextureCache()->removeUnusedTextures();
    return 0;
}
