/*
 * Registers a factory that builds GameLayer's scene under the MiniGame id.
 */
#include "scenes/MiniGameScenes.h"

#include "frame/GameController.h"
#include "scenes/GameLayer.h"

void registerMiniGameScenes() {
    GameController::getInstance()->registerSceneFactory(SceneId::MiniGame, [] { return GameLayer::createScene(); });
}
