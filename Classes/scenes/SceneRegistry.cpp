/*
 * Fills the scene controller's table of factories, one for each scene id listed here. The
 * factories are small lambdas, so registering them builds no scene; a layer is created only when
 * its factory is run. Ids are tested one by one, so a host may replace a single scene and still
 * get the rest from here.
 */
#include "scenes/SceneRegistry.h"

#include "frame/GameController.h"
#include "scenes/CollectJuiceLayer.h"
#include "scenes/DecorationLayer.h"
#include "scenes/DecorationShareLayer.h"
#include "scenes/FavoriteLayer.h"
#include "scenes/HomeLayer.h"
#include "scenes/LoadingLayer.h"
#include "scenes/MiniGameScenes.h"
#include "scenes/SelectCupLayer.h"
#include "scenes/SelectLidLayer.h"

namespace {

void registerUnlessPresent(SceneId id, GameController::SceneFactory factory) {
    GameController* controller = GameController::getInstance();
    // The factory was taken by value and can be moved on; when the id is already served it is
    // simply dropped.
    if (!controller->hasSceneFactory(id)) controller->registerSceneFactory(id, std::move(factory));
}

}  // namespace

void registerGameScenes() {
    registerUnlessPresent(SceneId::Loading, [] { return LoadingLayer::createScene(); });
    registerUnlessPresent(SceneId::Home, [] { return HomeLayer::createScene(); });
    registerUnlessPresent(SceneId::SelectCup, [] { return SelectCupLayer::createScene(); });
    registerUnlessPresent(SceneId::SelectCupLid, [] { return SelectLidLayer::createScene(); });
    registerUnlessPresent(SceneId::Favorite, [] { return FavoriteLayer::createScene(); });
    registerUnlessPresent(SceneId::CollectJuice, [] { return CollectJuiceLayer::createScene(); });
    registerUnlessPresent(SceneId::Decoration, [] { return DecorationLayer::createScene(); });
    registerUnlessPresent(SceneId::DecorationShare, [] { return DecorationShareLayer::createScene(); });
    // registerMiniGameScenes makes no test of its own, so it is made here.
    if (!GameController::getInstance()->hasSceneFactory(SceneId::MiniGame)) registerMiniGameScenes();
}
