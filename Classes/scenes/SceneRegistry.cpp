#include "scenes/SceneRegistry.h"

#include "frame/GameController.h"
#include "scenes/FavoriteLayer.h"
#include "scenes/HomeLayer.h"
#include "scenes/LoadingLayer.h"
#include "scenes/MiniGameScenes.h"

namespace {

void registerUnlessPresent(SceneId id, GameController::SceneFactory factory) {
    GameController* controller = GameController::getInstance();
    if (!controller->hasSceneFactory(id)) controller->registerSceneFactory(id, std::move(factory));
}

}  // namespace

void registerGameScenes() {
    registerUnlessPresent(SceneId::Loading, [] { return LoadingLayer::createScene(); });
    registerUnlessPresent(SceneId::Home, [] { return HomeLayer::createScene(); });
    registerUnlessPresent(SceneId::Favorite, [] { return FavoriteLayer::createScene(); });
    if (!GameController::getInstance()->hasSceneFactory(SceneId::MiniGame)) registerMiniGameScenes();
}
