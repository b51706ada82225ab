// The scene stack: replace (plain and in a fade), push, pop, pop then
// replace in one frame, and when each scene's hooks run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine.h"
#include "support/Headless.h"

using namespace engine;

namespace {

// One log for all scenes, so the order of hooks across two scenes can be checked. It outlives each
// test and has to be cleared before use.
std::vector<std::string> g_events;

// Logs each hook under the scene's name. Entering hooks log after the base class has done its
// work, leaving hooks before it starts.
class NamedScene : public Scene {
public:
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
