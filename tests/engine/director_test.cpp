// The scene stack: replace (plain, in a fade, in a fade that makes the new
// scene once the old one has gone), push, pop, pop then replace in one
// frame, and when each scene's hooks run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine.h"
#include "support/CaseName.h"
#include "support/Headless.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

std::vector<std::string> g_events;
int g_alive = 0;  // NamedScenes not yet destroyed

class NamedScene : public Scene {
public:
    NamedScene() { ++g_alive; }
    ~NamedScene() override { --g_alive; }
    static NamedScene* create(const std::string& name) {
        return createAutoreleased<NamedScene>([&](NamedScene* s) {
            s->setName(name);
            return s->init();
        });
    }
    void onEnter() override {
        Scene::onEnter();
        g_events.push_back(getName() + " enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        g_events.push_back(getName() + " finish");
    }
    void onExit() override {
        g_events.push_back(getName() + " exit");
        Scene::onExit();
    }
    void cleanup() override {
        g_events.push_back(getName() + " cleanup");
        Scene::cleanup();
    }
};

class DirectorTest : public ::testing::Test {
protected:
    frosttest::Headless env{64, 96};
    // Members are built in declaration order, so env is ready before the Director is asked for;
    // keep this line below it.
    Director* d = Director::getInstance();
    void SetUp() override { g_events.clear(); }
    // Names run from the bottom of the stack to the top: A with B pushed over it gives {"A", "B"}.
    std::vector<std::string> stackNames() const {
        std::vector<std::string> names;
        for (Scene* s : d->getSceneStack()) names.push_back(s->getName());
        return names;
    }
};

TEST_F(DirectorTest, ChangesTakeEffectAtTheStartOfTheNextFrame) {
    NamedScene* a = NamedScene::create("A");
    d->runWithScene(a);
    // Even the first scene waits for a frame; until then nothing is running.
    EXPECT_EQ(d->getRunningScene(), nullptr);
    env.frame();
    EXPECT_EQ(d->getRunningScene(), a);
    NamedScene* b = NamedScene::create("B");
    d->replaceScene(b);
    EXPECT_EQ(d->getRunningScene(), a);
    env.frame();
    EXPECT_EQ(d->getRunningScene(), b);
    // In a plain replace the old scene exits and is cleaned up before the new one enters, so the
    // two are never active together.
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"A enter", "A finish", "A exit", "A cleanup", "B enter", "B finish"}));
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"B"}));
}

TEST_F(DirectorTest, PushKeepsTheSceneBelowAndPopReturnsToIt) {
    NamedScene* a = NamedScene::create("A");
    d->runWithScene(a);
    env.frame();
    int ticks = 0;
    a->schedule([&](float) { ++ticks; }, "tick");
    d->pushScene(NamedScene::create("B"));
    env.frame();
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"A", "B"}));
    // Counted after the frame that applies the push, so a tick in that frame would not be mistaken
    // for one while covered.
    const int ticksWhenCovered = ticks;
    env.advance(0.5f);
    EXPECT_EQ(ticks, ticksWhenCovered) << "a covered scene is paused";
    d->popScene();
    env.frame();
    EXPECT_EQ(d->getRunningScene(), a);
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"A"}));
    // The frame above applies the pop; this second one gives A a full frame as the running scene
    // to tick in.
    env.frame();
    EXPECT_GT(ticks, ticksWhenCovered) << "the uncovered scene runs again";
    // A was paused and resumed, never cleaned up; B left for good.
    EXPECT_EQ(g_events, (std::vector<std::string>{"A enter", "A finish", "A exit", "B enter", "B finish", "B exit",
                                                  "B cleanup", "A enter", "A finish"}));
}

// The pop must already count when the replace is asked for: {A, B} becomes {A}, then C takes A's
// place. Were the replace applied to B instead, A would still lie under C.
TEST_F(DirectorTest, PopThenReplaceInOneFrameRemovesBothScenes) {
    d->runWithScene(NamedScene::create("A"));
    env.frame();
    d->pushScene(NamedScene::create("B"));
    env.frame();
    d->popScene();
    d->replaceScene(NamedScene::create("C"));
    env.frame();
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"C"}));
    EXPECT_EQ(d->getRunningScene()->getName(), "C");
}

TEST_F(DirectorTest, FadeTransitionEntersNewSceneAtOnceAndFinishesAfterTheFade) {
    d->runWithScene(NamedScene::create("A"));
    env.frame();
    g_events.clear();
    NamedScene* b = NamedScene::create("B");
    d->replaceScene(TransitionFade::create(0.3f, b));
    env.frame();
    // Only B has entered and A has not exited: during a fade both scenes are live, unlike in a
    // plain replace.
    EXPECT_EQ(g_events, (std::vector<std::string>{"B enter"}));
    EXPECT_FALSE(d->getEventDispatcher()->isEnabled()) << "no touches during the fade";
    // Still short of the 0.3 s fade; the next step takes the total to 0.35 s, past its end.
    env.advance(0.25f);
    EXPECT_EQ(g_events.size(), 1u);
    env.advance(0.1f);
    EXPECT_EQ(d->getRunningScene(), b);
    // A exits before B is told the transition is over, and A's cleanup comes last.
    EXPECT_EQ(g_events, (std::vector<std::string>{"B enter", "A exit", "B finish", "A cleanup"}));
    EXPECT_TRUE(d->getEventDispatcher()->isEnabled());
    // The transition is itself passed in as a scene, so this also checks that it does not stay on
    // the stack.
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"B"}));
}

// A picture only the scene leaving uses, in the cache under `key`.
Texture2D* pictureOnly(const std::string& key) {
    std::vector<uint8_t> px(8 * 8 * 4, 200);
    RefPtr<Image> img(new Image());
    img->release();
    img->initWithRawData(px.data(), px.size(), 8, 8);
    return Director::getInstance()->getTextureCache()->addImage(img.get(), key);
}

TEST_F(DirectorTest, FadeWithAMakerBuildsTheNewSceneOnlyOnceTheOldOneHasGone) {
    NamedScene* a = NamedScene::create("A");
    a->addChild(Sprite::createWithTexture(pictureOnly("only A")));
    int keysHeard = 0;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode, Event*) { ++keysHeard; };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, a);
    d->runWithScene(a);
    env.frame();
    g_events.clear();

    int made = 0, aliveWhenMade = -1;
    bool pictureKeptWhenMade = true;
    d->replaceScene(TransitionFade::createWithMaker(0.3f, [&] {
        ++made;
        aliveWhenMade = g_alive;
        pictureKeptWhenMade = d->getTextureCache()->getTextureForKey("only A") != nullptr;
        g_events.push_back("made");
        return NamedScene::create("B");
    }));
    env.frame();
    auto* fade = dynamic_cast<TransitionFade*>(d->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getOutScene(), a);
    EXPECT_EQ(fade->getInScene(), nullptr);
    env.key(static_cast<int>(KeyCode::KEY_BACK));
    EXPECT_EQ(keysHeard, 0) << "a key during the fade reaches no scene";

    env.advance(0.1f);
    EXPECT_EQ(made, 0) << "the old scene is still on screen, darkening";
    env.advance(0.1f);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(aliveWhenMade, 0) << "the old scene was destroyed before the new one was made";
    EXPECT_FALSE(pictureKeptWhenMade) << "the cache let go of the old scene's picture first";
    EXPECT_EQ(g_events, (std::vector<std::string>{"A exit", "A cleanup", "made", "B enter"}));
    EXPECT_FALSE(d->getEventDispatcher()->isEnabled()) << "no touches until the fade ends";

    env.advance(0.25f);
    ASSERT_NE(d->getRunningScene(), nullptr);
    EXPECT_EQ(d->getRunningScene()->getName(), "B");
    EXPECT_EQ(g_events, (std::vector<std::string>{"A exit", "A cleanup", "made", "B enter", "B finish"}));
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"B"}));
    EXPECT_TRUE(d->getEventDispatcher()->isEnabled());
    EXPECT_EQ(made, 1);
}

TEST_F(DirectorTest, FadeWhoseMakerGivesNothingEndsOnAnEmptySceneWithOneLogLine) {
    frosttest::LogCapture log;
    d->runWithScene(NamedScene::create("A"));
    env.frame();
    d->replaceScene(TransitionFade::createWithMaker(0.3f, [] { return static_cast<Scene*>(nullptr); }));
    env.advance(0.45f);
    Scene* running = d->getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(dynamic_cast<TransitionScene*>(running), nullptr);
    ASSERT_EQ(d->getSceneStack().size(), 1u);
    EXPECT_EQ(d->getSceneStack()[0], running);
    EXPECT_EQ(g_alive, 0) << "the old scene left all the same";
    EXPECT_TRUE(d->getEventDispatcher()->isEnabled());
    const auto lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("could not be made") != std::string::npos; }),
              1);
}

// A second change asked for while a made-on-the-way fade is under way: the
// later one wins, whenever it comes, and leaves no scene behind.
struct SecondChangeCase {
    const char* name;
    float after;     // seconds into the first fade; 0: before its first frame
    bool firstMade;  // whether the first fade got to make its scene
};

class SecondChangeTest : public DirectorTest, public ::testing::WithParamInterface<SecondChangeCase> {};

TEST_P(SecondChangeTest, TheLaterChangeWinsAndNothingIsLeftBehind) {
    const SecondChangeCase& c = GetParam();
    d->runWithScene(NamedScene::create("A"));
    env.frame();
    int firstMade = 0, secondMade = 0, aliveWhenSecondMade = -1;
    d->replaceScene(TransitionFade::createWithMaker(0.3f, [&] {
        ++firstMade;
        return NamedScene::create("B");
    }));
    if (c.after > 0) {
        env.frame();
        env.advance(c.after);
    }
    d->replaceScene(TransitionFade::createWithMaker(0.3f, [&] {
        ++secondMade;
        aliveWhenSecondMade = g_alive;
        return NamedScene::create("C");
    }));
    for (int i = 0; i < 60; ++i) {
        env.frame();
        if (dynamic_cast<TransitionScene*>(d->getRunningScene())) {
            ASSERT_FALSE(d->getEventDispatcher()->isEnabled()) << "frame " << i << ": touches during a fade";
        }
    }
    ASSERT_NE(d->getRunningScene(), nullptr);
    EXPECT_EQ(d->getRunningScene()->getName(), "C");
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"C"}));
    EXPECT_TRUE(d->getEventDispatcher()->isEnabled());
    EXPECT_EQ(firstMade, c.firstMade ? 1 : 0);
    EXPECT_EQ(secondMade, 1);
    EXPECT_EQ(aliveWhenSecondMade, 0) << "A (and B) had gone before C was made";
    EXPECT_EQ(g_alive, 1) << "only C is left";
    if (c.firstMade) {
        EXPECT_NE(std::find(g_events.begin(), g_events.end(), "B exit"), g_events.end());
        EXPECT_NE(std::find(g_events.begin(), g_events.end(), "B cleanup"), g_events.end());
    }
}

const SecondChangeCase kSecondChanges[] = {
    {"in the same frame", 0, false},
    {"while the first darkens", 0.05f, true},
    {"while the first brightens", 0.2f, true},
};
INSTANTIATE_TEST_SUITE_P(Fades, SecondChangeTest, ::testing::ValuesIn(kSecondChanges), frosttest::CaseName{});

TEST_F(DirectorTest, FadeGoesThroughBlack) {
    Scene* a = Scene::create();
    a->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
    d->runWithScene(a);
    env.frame();
    Scene* b = Scene::create();
    b->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    d->replaceScene(TransitionFade::create(0.3f, b));
    env.frame();
    env.advance(0.15f);  // the midpoint: fully black
    Color4B mid = env.pixelAt(Vec2(32, 48));
    // The three channels are summed, so this allows about 10 each, as a frame need not fall
    // exactly on the midpoint.
    EXPECT_LT(mid.r + mid.g + mid.b, 30) << frosttest::describe(mid);
    env.advance(0.2f);
    EXPECT_TRUE(frosttest::colorNear(env.pixelAt(Vec2(32, 48)), Color4B(255, 0, 0, 255), 2));
}

// No frame of a fade shows the scene leaving through the one coming in: the
// frame the fade ends in draws the incoming scene alone, as the next do.
TEST_F(DirectorTest, FadeNeverShowsTheOutgoingSceneThroughTheIncomingOne) {
    Scene* a = Scene::create();
    a->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
    d->runWithScene(a);
    env.frame();
    Scene* b = Scene::create();
    b->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 32, 96));  // the left half; the rest is clear colour
    d->setClearColor(Color4F(0, 0, 1, 1));
    d->replaceScene(TransitionFade::create(0.3f, b));
    // 30 frames are half a second at 60 a second, enough to outlast the 0.3 s fade, which takes
    // about 18.
    for (int i = 0; i < 30; ++i) {
        env.frame();
        if (!b->isVisible()) continue;  // the first half: the outgoing scene darkens
        // x = 48 lies right of the 32 wide red layer. Blue clear colour gives red + green = 0
        // here, while full white would give 510.
        const Color4B right = env.pixelAt(Vec2(48, 48));
        EXPECT_LT(right.r + right.g, 200)
            << "frame " << i << ": the outgoing white shows beside the incoming red " << frosttest::describe(right);
        // Going on past frame 20 keeps a few frames after the end of the fade under test, not just
        // the one it ends in.
        if (d->getRunningScene() == b && i > 20) break;
    }
}

TEST_F(DirectorTest, StoppedAnimationRunsNoUpdates) {
    Scene* a = Scene::create();
    d->runWithScene(a);
    env.frame();
    int ticks = 0;
    a->schedule([&](float) { ++ticks; }, "tick");
    d->stopAnimation();
    env.advance(1.0f);
    EXPECT_EQ(ticks, 0);
    d->startAnimation();
    // Exactly one tick: the second spent stopped is not made up for on restart.
    env.frame();
    EXPECT_EQ(ticks, 1);
}

TEST_F(DirectorTest, WithDrawingOffTimeRunsAndACaptureStillShowsTheScene) {
    Scene* a = Scene::create();
    a->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));
    d->runWithScene(a);
    d->setDrawingEnabled(false);
    int ticks = 0;
    a->schedule([&](float) { ++ticks; }, "tick");
    env.advance(0.5f);
    // Half a second at 60 frames a second; the frame that brings the scene in ticks as well.
    EXPECT_EQ(ticks, 30);
    EXPECT_EQ(d->getRenderer()->getDrawCalls(), 0u);
    // Read after the draw call count, since with drawing off the picture has to be drawn for the
    // capture itself.
    EXPECT_TRUE(frosttest::colorNear(env.pixelAt(Vec2(32, 48)), Color4B(0, 255, 0, 255), 1));
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheDirector) {
    d->runWithScene(Scene::create());
    env.frame();
    d->popScene();
    // No frame is run first: ending takes effect at once, while scene changes wait for the next
    // frame.
    EXPECT_TRUE(d->isEnded());
}

}  // namespace

namespace {

// A plain TEST without the fixture, as it destroys the Director itself; it therefore clears the
// log on its own.
TEST(DirectorTeardownTest, EndingMidFadeLetsBothScenesLeave) {
    frosttest::Headless env{64, 96};
    g_events.clear();
    Director* d = Director::getInstance();
    d->runWithScene(NamedScene::create("A"));
    env.frame();
    d->replaceScene(TransitionFade::create(0.3f, NamedScene::create("B")));
    env.frame();
    // About a third of the way into the fade, so both scenes have entered and neither has left.
    env.advance(0.1f);
    // Drops what the fade has logged so far, leaving only the hooks that the teardown runs.
    g_events.clear();
    Director::destroyInstance();
    auto has = [](const std::string& e) { return std::find(g_events.begin(), g_events.end(), e) != g_events.end(); };
    EXPECT_TRUE(has("A exit"));
    EXPECT_TRUE(has("B exit"));
    EXPECT_TRUE(has("B cleanup"));
    // The fade never completed, so B must leave without being told that it did.
    EXPECT_FALSE(has("B finish"));
}

}  // namespace
