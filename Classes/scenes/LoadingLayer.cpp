/*
 * Shows a background and an animated figure, plays a sound and sets a timer that starts the music
 * and moves on to home. The pictures are optional: if one fails to load, a warning is logged and
 * the timer is still set, so the game gets past this scene.
 */
#include "scenes/LoadingLayer.h"

#include "2d/Sprite.h"
#include "armature/Armature.h"
#include "armature/ArmatureDataManager.h"
#include "base/Log.h"
#include "frame/DaxVisibleRect.h"
#include "frame/GameController.h"
#include "frame/SoundPlayer.h"

using namespace engine;

namespace {
const char* const kArmatureFile = "loading/Export/mimbo/mimbo.ExportJson";
const char* const kArmatureName = "mimbo";
}  // namespace

Scene* LoadingLayer::createScene() {
    Scene* scene = Scene::create();
    if (LoadingLayer* layer = LoadingLayer::create()) scene->addChild(layer);
    return scene;
}

bool LoadingLayer::init() {
    if (!Layer::init()) return false;
    setName("LoadingLayer");

    if (Sprite* bg = Sprite::create("loading/bg.png")) {
        DaxVisibleRect::setPositionAdapted(bg, 320, 480, BorderNone, BorderNone);
        addChild(bg);
    } else {
        logWithTag(LogLevel::Warning, "LoadingLayer", "no loading/bg.png, the loading scene has no background");
    }

    addMascot();
    SoundPlayer::playEffectByFile("sound/loading.mp3", false);
    // This timer is the only call to enterHomeScene() in the class, so without it the scene would
    // stay up.
    scheduleOnce(&LoadingLayer::enterHomeScene, kShowSeconds);
    return true;
}

void LoadingLayer::addMascot() {
    // A missing or broken armature file leaves the background alone on show;
    // the engine has already named the file.
    ArmatureDataManager::getInstance()->addArmatureFileInfo(kArmatureFile);
    // Looks the armature up by name, so the file that defines it has to be registered first.
    Armature* mascot = Armature::create(kArmatureName);
    if (!mascot) {
        logWithTag(LogLevel::Warning, "LoadingLayer", "no %s armature, loading shows without the mascot",
                   kArmatureName);
        return;
    }
    mascot->setName("Mascot");
    mascot->setScale(0.6f);
    DaxVisibleRect::setPositionAdapted(mascot, 320, 630, BorderNone, BorderNone);
    // Index 0 with its own blend and loop settings.
    mascot->getAnimation()->playWithIndex(0, -1, -1);
    addChild(mascot);
}

void LoadingLayer::enterHomeScene(float) {
    log("Home Scene!!!");
    // The looped music starts only now, so this layer never plays it under the jingle begun in
    // init().
    SoundPlayer::playBackgroundMusic("sound/bgmusic.mp3", true);
    GameController::getInstance()->enterHomeScene();
}
