#include "frame/GameController.h"

#include "2d/Scene.h"
#include "2d/Transition.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/UserDefault.h"
#include "scenes/PlaceholderLayer.h"

using engine::Director;
using engine::Scene;

namespace {
const char* const kCoinsKey = "coincount";
const char* const kTag = "GameController";
}  // namespace

GameController* GameController::getInstance() {
    static GameController* instance = new GameController();
    return instance;
}

int GameController::getCoinsCount() const { return engine::UserDefault::getInstance()->getIntegerForKey(kCoinsKey, 0); }

void GameController::setCoinsCount(int coins) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(kCoinsKey, coins);
    store->flush();
}

const char* GameController::sceneName(SceneId id) {
    switch (id) {
    case SceneId::Loading: return "loading";
    case SceneId::Home: return "home";
    case SceneId::Favorite: return "favourites";
    case SceneId::SelectCup: return "cup selection";
    case SceneId::SelectCupLid: return "lid selection";
    case SceneId::CollectJuice: return "juice collection";
    case SceneId::MiniGame: return "mini-game";
    case SceneId::Decoration: return "decoration";
    case SceneId::DecorationShare: return "share and eat";
    }
    return "unknown";
}

void GameController::registerSceneFactory(SceneId id, SceneFactory factory) {
    // An empty function removes the entry instead of being stored, so whatever createScene finds
    // in the map can be called; calling an empty std::function would throw.
    if (factory) factories[id] = std::move(factory);
    else factories.erase(id);
}

bool GameController::hasSceneFactory(SceneId id) const { return factories.count(id) != 0; }

Scene* GameController::createScene(SceneId id) const {
    auto it = factories.find(id);
    if (it != factories.end()) {
        // A factory may return null; control then falls through to the same placeholder as an
        // unregistered id, but is logged as an error and not as information.
        if (Scene* scene = it->second()) return scene;
        engine::logWithTag(engine::LogLevel::Error, kTag, "the %s scene could not be made; showing the placeholder",
                           sceneName(id));
    } else {
        engine::logWithTag(engine::LogLevel::Info, kTag, "no %s scene yet; showing the placeholder", sceneName(id));
    }
    return PlaceholderLayer::createScene(sceneName(id));
}

void GameController::replaceWithFade(SceneId id) {
    Director* director = Director::getInstance();
    if (director->getSceneStack().empty()) {
        director->runWithScene(createScene(id));
        return;
    }
    // The scene is built at the fade's middle, once the one it replaces (and
    // any scene popped beneath it) has gone, so their memory never adds up.
    director->replaceScene(
        engine::TransitionFade::createWithMaker(kFadeDuration, [this, id] { return createScene(id); }));
}

void GameController::push(SceneId id) {
    if (Scene* scene = createScene(id)) Director::getInstance()->pushScene(scene);
}

// With two scenes on the stack the upper one goes and one remains; with one or none only the
// warning is logged.
void GameController::pop() {
    Director* director = Director::getInstance();
    // Popping the last scene would end the game; no scene controller call means that.
    if (director->getSceneStack().size() < 2) {
        engine::logWithTag(engine::LogLevel::Warning, kTag, "nothing beneath the running scene to go back to");
        return;
    }
    director->popScene();
}

void GameController::enterHomeScene() {
    if (isMiniGamePushed) {
        // Leaving a pushed mini-game for home: the scene that pushed it must
        // not wait beneath home, and the next mini-game must go on to decoration.
        isMiniGamePushed = false;
        // Must come before the replacement, which swaps only the top scene: [cup, mini-game]
        // shrinks to [cup] and then becomes [home]. Without this step it would become [cup, home].
        Director::getInstance()->popToRootScene();
    }
    replaceWithFade(SceneId::Home);
}

void GameController::enterFavoriteScene() { push(SceneId::Favorite); }
void GameController::returnHomeScene() { pop(); }
void GameController::enterSelectCupScene() { replaceWithFade(SceneId::SelectCup); }
void GameController::enterSelectCupLidScene() { replaceWithFade(SceneId::SelectCupLid); }
void GameController::enterCollectJuiceScene() { replaceWithFade(SceneId::CollectJuice); }
void GameController::enterMiNiGameScene() { replaceWithFade(SceneId::MiniGame); }
// Does not set isMiniGamePushed itself; a caller that wants the mini-game to return to it sets the
// flag first, as ItemUnlockManager::goEarnCoins does.
void GameController::pushToGameScene() { push(SceneId::MiniGame); }
void GameController::popToPreviousScene() { pop(); }
void GameController::enterDecorationScene() { replaceWithFade(SceneId::Decoration); }
void GameController::enterDecorationShareScene() { push(SceneId::DecorationShare); }
void GameController::returnDecorationSceneFromShareScene() { pop(); }
