// The scene controller's effect on the director's stack, and the saved coin
// balance and sound switch.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "2d/Scene.h"
#include "2d/Transition.h"
#include "audio/SimpleAudioEngine.h"
#include "base/Director.h"
#include "base/UserDefault.h"
#include "frame/GameController.h"
#include "frame/SoundPlayer.h"
#include "support/GameHarness.h"
#include "support/TempDir.h"

using namespace engine;
using frosttest::GameHarness;

namespace {

// SetUp and TearDown both walk this list, so a scene id left out of it gets no bare factory in
// these tests and is not cleared after them.
const SceneId kAllScenes[] = {SceneId::Loading,   SceneId::Home,         SceneId::Favorite,
                              SceneId::SelectCup, SceneId::SelectCupLid, SceneId::CollectJuice,
                              SceneId::MiniGame,  SceneId::Decoration,   SceneId::DecorationShare};

int g_liveScenes = 0;

// A bare scene named after its id that counts the ones not yet destroyed.
class CountedScene : public Scene {
public:
    CountedScene() { ++g_liveScenes; }
    ~CountedScene() override { --g_liveScenes; }
    static Scene* create(SceneId id) {
        return createAutoreleased<CountedScene>([id](CountedScene* s) {
            s->setName(GameController::sceneName(id));
            return s->init();
        });
    }
};

// Boots the game on the fixtures with every scene registered as a bare
// scene named after it, then lets the first scene settle.
class SceneFlow : public ::testing::Test {
protected:
    void SetUp() override {
        GameHarness::Options o;
        o.assetRoot = GameHarness::fixtureRoot();
        o.width = 720;
        o.height = 1280;
        game = std::make_unique<GameHarness>(o);
        for (SceneId id : kAllScenes) controller()->registerSceneFactory(id, [id] { return CountedScene::create(id); });
        controller()->isMiniGamePushed = false;
        game->frame();
    }
    void TearDown() override {
        for (SceneId id : kAllScenes) controller()->registerSceneFactory(id, nullptr);
        game.reset();
    }

    static GameController* controller() { return GameController::getInstance(); }
    static Director* director() { return Director::getInstance(); }
    static Scene* running() { return director()->getRunningScene(); }
    // The running scene is counted too: 1 means a lone scene, 2 means one scene pushed over
    // another.
    static size_t depth() { return director()->getSceneStack().size(); }

    // Replaces the running scene by `id` at once (fade included) and waits it out.
    void settleOn(SceneId id) {
        // This goes straight to the director and past the controller's enter methods, so no
        // TransitionFade gets in the way and one frame is enough for the swap. A failed ASSERT
        // here returns from this helper only, and the calling test carries on.
        Scene* s = controller()->createScene(id);
        director()->replaceScene(s);
        game->frame();
        ASSERT_EQ(running(), s);
    }

    // Held by pointer so that TearDown can end the game at a chosen moment, after the factories
    // are cleared.
    std::unique_ptr<GameHarness> game;
};

// The operation is a pointer to a member function, called on the singleton with the ->* syntax. op
// is there to label a failure.
struct ReplaceCase {
    const char* op;
    void (GameController::*call)();
    SceneId target;
};

// The rows run in this order within one test, so each replace starts from the scene the row before
// it faded to. The targets all differ, so a replace that did nothing would show in the name check.
const ReplaceCase kReplaceCases[] = {
    {"enterHomeScene", &GameController::enterHomeScene, SceneId::Home},
    {"enterSelectCupScene", &GameController::enterSelectCupScene, SceneId::SelectCup},
    {"enterSelectCupLidScene", &GameController::enterSelectCupLidScene, SceneId::SelectCupLid},
    {"enterCollectJuiceScene", &GameController::enterCollectJuiceScene, SceneId::CollectJuice},
    {"enterMiNiGameScene", &GameController::enterMiNiGameScene, SceneId::MiniGame},
    {"enterDecorationScene", &GameController::enterDecorationScene, SceneId::Decoration},
};

}  // namespace

TEST_F(SceneFlow, EveryReplaceFadesForThreeTenthsOfASecond) {
    for (const ReplaceCase& c : kReplaceCases) {
        SCOPED_TRACE(c.op);
        Scene* before = running();
        ASSERT_NE(before, nullptr);
        (controller()->*c.call)();
        game->frame();

        auto* fade = dynamic_cast<TransitionFade*>(running());
        ASSERT_NE(fade, nullptr) << "the replace must go through a fade";
        EXPECT_FLOAT_EQ(fade->getDuration(), 0.3f);
        EXPECT_EQ(fade->getInScene(), nullptr) << "the incoming scene is built at the fade's middle";
        EXPECT_EQ(fade->getOutScene(), before);
        EXPECT_EQ(depth(), 1u);

        game->advance(0.2f);
        ASSERT_EQ(running(), fade) << "still fading after 0.2 s";
        EXPECT_EQ(fade->getOutScene(), nullptr) << "the outgoing scene has gone";
        ASSERT_NE(fade->getInScene(), nullptr);
        EXPECT_EQ(fade->getInScene()->getName(), GameController::sceneName(c.target));
        game->advance(0.15f);
        ASSERT_NE(running(), nullptr);
        EXPECT_EQ(running()->getName(), GameController::sceneName(c.target));
        EXPECT_EQ(depth(), 1u);
    }
}

// Each faded change builds its scene only once every scene it replaces has
// been destroyed: the running one and those leaving the stack beneath it.
TEST_F(SceneFlow, AFadedChangeBuildsItsSceneOnceTheScenesItReplacesHaveGone) {
    struct HandOverCase {
        const char* name;
        SceneId from;
        void (GameController::*push)();  // a scene pushed over `from` first, or none
        bool pushedMiniGame;
        void (GameController::*popFirst)();  // called just before the change, or none
        void (GameController::*change)();
        SceneId target;
    } cases[] = {
        {"juice to mini-game", SceneId::CollectJuice, nullptr, false, nullptr, &GameController::enterMiNiGameScene,
         SceneId::MiniGame},
        {"share to home", SceneId::Decoration, &GameController::enterDecorationShareScene, false,
         &GameController::returnDecorationSceneFromShareScene, &GameController::enterHomeScene, SceneId::Home},
        {"pushed mini-game to home", SceneId::SelectCup, &GameController::pushToGameScene, true, nullptr,
         &GameController::enterHomeScene, SceneId::Home},
    };
    for (const HandOverCase& c : cases) {
        SCOPED_TRACE(c.name);
        settleOn(c.from);
        if (c.push) {
            controller()->isMiniGamePushed = c.pushedMiniGame;
            (controller()->*c.push)();
            game->frame();
            ASSERT_EQ(depth(), 2u);
        }
        game->frame();
        ASSERT_EQ(g_liveScenes, static_cast<int>(depth()));
        int liveWhenMade = -1;
        const SceneId target = c.target;
        controller()->registerSceneFactory(target, [&liveWhenMade, target] {
            liveWhenMade = g_liveScenes;
            return CountedScene::create(target);
        });
        if (c.popFirst) (controller()->*c.popFirst)();
        (controller()->*c.change)();
        game->advance(0.4f);
        ASSERT_NE(running(), nullptr);
        EXPECT_EQ(running()->getName(), GameController::sceneName(c.target));
        EXPECT_EQ(depth(), 1u);
        EXPECT_EQ(liveWhenMade, 0);
        EXPECT_EQ(g_liveScenes, 1);
        controller()->registerSceneFactory(target, [target] { return CountedScene::create(target); });
    }
}

TEST_F(SceneFlow, PushesShowTheNewSceneAtOnceAndKeepTheOneBeneath) {
    // Each row pairs a push with the controller method meant to undo it, and names the scene that
    // has to be running beforehand.
    struct PushCase {
        const char* op;
        void (GameController::*push)();
        void (GameController::*pop)();
        SceneId from, target;
    } cases[] = {
        {"favourites over home", &GameController::enterFavoriteScene, &GameController::returnHomeScene, SceneId::Home,
         SceneId::Favorite},
        {"mini-game over lid selection", &GameController::pushToGameScene, &GameController::popToPreviousScene,
         SceneId::SelectCupLid, SceneId::MiniGame},
        {"share over decoration", &GameController::enterDecorationShareScene,
         &GameController::returnDecorationSceneFromShareScene, SceneId::Decoration, SceneId::DecorationShare},
    };
    for (const PushCase& c : cases) {
        SCOPED_TRACE(c.op);
        settleOn(c.from);
        Scene* beneath = running();
        beneath->setTag(77);  // a mark of the scene's state that must survive

        (controller()->*c.push)();
        game->frame();
        ASSERT_NE(running(), nullptr);
        EXPECT_EQ(dynamic_cast<TransitionScene*>(running()), nullptr) << "push has no transition";
        EXPECT_EQ(running()->getName(), GameController::sceneName(c.target));
        ASSERT_EQ(depth(), 2u);
        // Index 0 is the bottom of the stack, so the scene beneath was kept there and not swapped
        // for another.
        EXPECT_EQ(director()->getSceneStack()[0], beneath);

        (controller()->*c.pop)();
        game->frame();
        // The name alone would not do here: a factory could build a second scene with the same
        // name. The pointer and the tag 77 show that it is the same object with its state intact.
        EXPECT_EQ(running(), beneath) << "pop shows the very scene beneath, no fade";
        EXPECT_EQ(running()->getTag(), 77);
        EXPECT_EQ(depth(), 1u);
    }
}

TEST_F(SceneFlow, ShareSceneHomePopsThenReplacesInOneFrame) {
    settleOn(SceneId::Decoration);
    Scene* decoration = running();
    // Keeps the object alive after the stack lets go of it, so that isRunning can still be asked
    // at the end. The release on the last line balances this.
    decoration->retain();
    controller()->enterDecorationShareScene();
    game->frame();
    ASSERT_EQ(depth(), 2u);

    // No frame runs between the two calls, so the replace must act on the stack as the pop leaves
    // it: decoration and share, then decoration, then home. If it acted on the share scene
    // instead, decoration would stay beneath and the depth would be 2.
    controller()->returnDecorationSceneFromShareScene();
    controller()->enterHomeScene();
    game->frame();
    EXPECT_EQ(depth(), 1u);
    game->advance(0.35f);
    ASSERT_NE(running(), nullptr);
    EXPECT_EQ(running()->getName(), "home");
    EXPECT_EQ(depth(), 1u);
    EXPECT_FALSE(decoration->isRunning()) << "the decoration scene left with the share scene";
    decoration->release();
}

TEST_F(SceneFlow, MiniGameNextPopsBackOnlyWhenPushed) {
    // Pushed from lid selection: next pops back to that same scene and clears the flag.
    settleOn(SceneId::SelectCupLid);
    Scene* lid = running();
    // The test sets the flag itself before the push, standing in for a caller that opens the
    // mini-game over another scene.
    controller()->isMiniGamePushed = true;
    controller()->pushToGameScene();
    game->frame();
    ASSERT_EQ(running()->getName(), "mini-game");

    // The mini-game's next, as it will be written: pop while pushed, else decoration.
    auto next = [] {
        if (GameController::getInstance()->isMiniGamePushed) {
            // Cleared before the pop, so that a later visit by replace takes the other branch and
            // goes on to decoration.
            GameController::getInstance()->isMiniGamePushed = false;
            GameController::getInstance()->popToPreviousScene();
        } else {
            GameController::getInstance()->enterDecorationScene();
        }
    };
    next();
    game->frame();
    EXPECT_EQ(running(), lid);
    EXPECT_FALSE(controller()->isMiniGamePushed);

    // Reached from the juice scene by replace: next goes on to decoration.
    controller()->enterMiNiGameScene();
    // 0.35 s outlasts the 0.3 s fade, so next is called with the mini-game settled and not in the
    // middle of a transition.
    game->advance(0.35f);
    next();
    game->advance(0.35f);
    EXPECT_EQ(running()->getName(), "decoration");
    EXPECT_EQ(depth(), 1u);
}

TEST_F(SceneFlow, HomeFromPushedMiniGameLeavesOnlyHome) {
    settleOn(SceneId::SelectCup);
    Scene* cup = running();
    // Retained for the isRunning check below, since enterHomeScene is expected to drop this scene
    // from the stack.
    cup->retain();
    controller()->isMiniGamePushed = true;
    controller()->pushToGameScene();
    game->frame();
    ASSERT_EQ(depth(), 2u);

    // With the flag set, going home must also remove the scene beneath: cup and mini-game become
    // home alone. The next test has the same depth without the flag, and there the scene beneath
    // stays.
    controller()->enterHomeScene();
    game->advance(0.35f);
    ASSERT_EQ(depth(), 1u);
    EXPECT_EQ(running()->getName(), "home");
    // Nothing in this test clears the flag, so enterHomeScene has to do it. Left set, it would
    // send the next mini-game to a pop with nothing beneath.
    EXPECT_FALSE(controller()->isMiniGamePushed);
    EXPECT_FALSE(cup->isRunning());
    cup->release();

    // Next mini-game reached by replace goes on to decoration, not back.
    EXPECT_FALSE(controller()->isMiniGamePushed);
}

TEST_F(SceneFlow, HomeFromAnUnpushedSceneReplacesOnlyTheRunningScene) {
    settleOn(SceneId::Home);
    Scene* home = running();
    controller()->enterFavoriteScene();
    game->frame();
    // The favourites wall has no home button, but the rule holds for any pushed scene.
    controller()->enterHomeScene();
    game->advance(0.35f);
    ASSERT_EQ(depth(), 2u);
    EXPECT_EQ(director()->getSceneStack()[0], home);
    EXPECT_EQ(running()->getName(), "home");
    // Both scenes on the stack are named home, so only the pointers tell the new one from the old
    // one.
    EXPECT_NE(running(), home);
}

TEST_F(SceneFlow, PopWithNothingBeneathIsRefusedAndTheGameGoesOn) {
    // The stack holds this one scene, and a pop would leave nothing to run. The request must leave
    // it running, keep the director from ending and put a line in the log.
    Scene* only = running();
    controller()->returnHomeScene();
    game->frame();
    EXPECT_EQ(running(), only);
    EXPECT_FALSE(director()->isEnded());
    EXPECT_TRUE(game->log().contains("nothing beneath"));
}

TEST_F(SceneFlow, MissingOrFailingFactoryShowsThePlaceholder) {
    // There are two ways to end up without a scene: no factory at all, and a factory that returns
    // null. Both lead to a layer of the same name, so the log lines are what tell them apart.
    controller()->registerSceneFactory(SceneId::SelectCup, nullptr);
    controller()->registerSceneFactory(SceneId::Home, [] { return static_cast<Scene*>(nullptr); });
    EXPECT_FALSE(controller()->hasSceneFactory(SceneId::SelectCup));

    controller()->enterSelectCupScene();
    game->advance(0.35f);
    EXPECT_NE(game->findByName("PlaceholderLayer"), nullptr);
    EXPECT_TRUE(game->log().contains("no cup selection scene yet"));

    controller()->enterHomeScene();
    game->advance(0.35f);
    EXPECT_NE(game->findByName("PlaceholderLayer"), nullptr);
    EXPECT_TRUE(game->log().contains("the home scene could not be made"));
}

TEST(DrinkChoices, HeldInMemoryAsGiven) {
    GameController* c = GameController::getInstance();
    c->setCupSelectedIndex(4);
    c->setCupLidSelectedIndex(-1);  // no range checks here
    c->setDecStrawFilePath("deco/straw/straw2.png");
    c->setDecBgFilePath("deco/scenes/scenes1.png");
    // The test changes its own string, so the check below would catch a stored path that changed
    // along with it.
    std::string copy = c->getDecStrawFilePath();
    copy += "x";
    EXPECT_EQ(c->getCupSelectedIndex(), 4);
    EXPECT_EQ(c->getCupLidSelectedIndex(), -1);
    EXPECT_EQ(c->getDecStrawFilePath(), "deco/straw/straw2.png");
    EXPECT_EQ(c->getDecBgFilePath(), "deco/scenes/scenes1.png");
}

TEST(SavedState, FreshInstallHasNoCoinsAndSoundOn) {
    frosttest::TempDir dir;
    // The path is set before the first read, so the values come from a store in a new directory
    // and show the defaults.
    UserDefault::setStoreFilePath(dir.file("store.sqlite"));
    EXPECT_EQ(GameController::getInstance()->getCoinsCount(), 0);
    EXPECT_FALSE(SoundPlayer::isMusicOff());
    // Lets go of the store while its directory still exists, since dir is removed when the test's
    // scope ends.
    UserDefault::destroyInstance();
}

TEST(SavedState, CoinsAndSoundSwitchSurviveAStoreRestart) {
    GameHarness::Options o;
    o.assetRoot = GameHarness::fixtureRoot();
    GameHarness game(o);
    GameController::getInstance()->setCoinsCount(37);
    SoundPlayer::setMusicOff(true);
    game.restartStore();
    EXPECT_EQ(GameController::getInstance()->getCoinsCount(), 37);
    EXPECT_TRUE(SoundPlayer::isMusicOff());

    // The second round sets both values back the other way. Without it, a switch that could be
    // saved as off but not as on again would pass.
    GameController::getInstance()->setCoinsCount(-3);  // no bounds applied
    SoundPlayer::setMusicOff(false);
    game.restartStore();
    EXPECT_EQ(GameController::getInstance()->getCoinsCount(), -3);
    EXPECT_FALSE(SoundPlayer::isMusicOff());
}

TEST(SavedState, CoinsAndSoundSwitchSurviveAKilledProcess) {
    // Each child sets one value and dies without closing the store; only a
    // flush inside that setter keeps it.
    frosttest::TempDir dir;
    std::string store = dir.file("store.sqlite");
    // Runs work in a forked copy of the process and waits for it to end. The lambda returns
    // nothing because the ASSERT macros need a void function.
    auto inDyingChild = [&](const std::function<void()>& work) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Set after the fork, in the child. The parent does not turn to this store until both
            // children have ended.
            UserDefault::setStoreFilePath(store);
            SimpleAudioEngine::setDeviceOutputEnabled(false);
            work();
            // _exit skips static destructors and atexit handlers, so no shutdown code can write
            // the value late. Returning instead would let the child run on through the rest of the
            // test.
            _exit(0);
        }
        int status = 0;
        // Waiting here keeps the two children from using the store at the same time. WIFEXITED is
        // false when a signal ended the child, so a crash in a setter fails the test here.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
    };
    // One child per setter: if a single child called both, a flush in the second could save the
    // first value too and hide a missing flush.
    inDyingChild([] { GameController::getInstance()->setCoinsCount(55); });
    inDyingChild([] { SoundPlayer::setMusicOff(true); });
    // Drops any store the parent already holds, so that the reads below come from the file the
    // children wrote.
    UserDefault::destroyInstance();
    UserDefault::setStoreFilePath(store);
    EXPECT_EQ(GameController::getInstance()->getCoinsCount(), 55);
    EXPECT_TRUE(SoundPlayer::isMusicOff());
    UserDefault::destroyInstance();
}
