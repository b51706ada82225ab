// Actions under a 1/60 s virtual clock: values at start, middle and end
// (exact at the end), sequences landing their instant steps in the right
// frame, repeats, easing, and pausing a node.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine.h"
#include "support/Headless.h"

using namespace engine;

namespace {

// Runs actions on one sprite in a live scene and compares the node's state with values worked out
// from a clock of 1/60 s per frame, so 0.5 s means 30 frames. SetUp starts the scene and lets one
// frame pass before it creates the node at (10, 20), so no test's action is charged for that
// frame. Tests start work with runAction or schedule, move time with env.frame() or env.advance(),
// then read the node. Callbacks write to locals captured by reference, so no frame may run one
// after its locals are gone.
class ActionsTest : public ::testing::Test {
protected:
    frosttest::Headless env{64, 64};
    Scene* scene = nullptr;
    Sprite* node = nullptr;
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        env.frame();
        node = Sprite::create();
        node->setPosition(10, 20);
        scene->addChild(node);
    }
};

struct ActionCase {
    const char* name;
    // A factory and not a ready action, because each must be created just before it runs: objects
    // from create() wait in an autorelease pool that is drained each frame, and earlier rows have
    // already run 60 frames.
    std::function<Action*()> make;
    std::function<float(Node*)> read;
    float start, middle, end;
};

TEST_F(ActionsTest, EachActionAtStartMiddleAndExactEnd) {
    // The middles are the values at half time. EaseIn with rate 2 gives 0.5^2 = 0.25, so x is 10 +
    // 25 = 35; EaseOut gives 0.5^(1/2), about 0.71, so x is near 80.7. JumpBy adds half its rise
    // to the full height: 20 + 5 + 40 = 65. RotateTo 270 from 0 takes the shorter turn and so ends
    // at -90. The MoveTo target 0.7f is one that start plus difference may miss by a rounding
    // error.
    const ActionCase cases[] = {
        {"MoveBy", [] { return MoveBy::create(1, Vec2(100, 0)); }, [](Node* n) { return n->getPositionX(); }, 10, 60,
         110},
        {"MoveTo", [] { return MoveTo::create(1, Vec2(0.3f, 0.7f)); }, [](Node* n) { return n->getPositionY(); }, 20,
         10.35f, 0.7f},
        {"RotateBy", [] { return RotateBy::create(1, 90); }, [](Node* n) { return n->getRotation(); }, 0, 45, 90},
        {"RotateTo short way", [] { return RotateTo::create(1, 270); }, [](Node* n) { return n->getRotation(); }, 0,
         -45, -90},
        {"ScaleTo", [] { return ScaleTo::create(1, 3); }, [](Node* n) { return n->getScaleX(); }, 1, 2, 3},
        {"ScaleBy", [] { return ScaleBy::create(1, 0.5f); }, [](Node* n) { return n->getScaleY(); }, 1, 0.75f, 0.5f},
        {"FadeTo", [] { return FadeTo::create(1, 55); }, [](Node* n) { return float(n->getOpacity()); }, 255, 155, 55},
        {"FadeOut", [] { return FadeOut::create(1); }, [](Node* n) { return float(n->getOpacity()); }, 255, 128, 0},
        {"JumpBy", [] { return JumpBy::create(1, Vec2(0, 10), 40, 1); }, [](Node* n) { return n->getPositionY(); }, 20,
         65, 30},
        {"EaseIn", [] { return EaseIn::create(MoveBy::create(1, Vec2(100, 0)), 2); },
         [](Node* n) { return n->getPositionX(); }, 10, 35, 110},
        {"EaseOut", [] { return EaseOut::create(MoveBy::create(1, Vec2(100, 0)), 2); },
         [](Node* n) { return n->getPositionX(); }, 10, 10 + 100 * std::sqrt(0.5f), 110},
        {"EaseInOut", [] { return EaseInOut::create(MoveBy::create(1, Vec2(100, 0)), 3); },
         [](Node* n) { return n->getPositionX(); }, 10, 60, 110},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one node and the By actions work from its current state, so each row
        // first puts back the start values.
        node->setPosition(10, 20);
        node->setRotation(0);
        node->setScale(1);
        node->setOpacity(255);
        node->runAction(c.make());
        EXPECT_NEAR(c.read(node), c.start, 1e-4f);
        env.advance(0.5f);
        // The tolerance covers rounding, such as an opacity of 127.5 stored as an integer, yet a
        // MoveBy one frame early or late would be off by 100 / 60 = 1.67 and fail.
        EXPECT_NEAR(c.read(node), c.middle, 1.0f);
        env.advance(0.5f);
        EXPECT_EQ(c.read(node), c.end) << "ends exactly on the target value";
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionsTest, SequenceRunsInstantStepsInTheFrameTheirTimeIsReached) {
    std::vector<int> frames;
    int frame = 0;
    node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { frames.push_back(frame); }),
                                     MoveBy::create(0.5f, Vec2(30, 0)),
                                     CallFunc::create([&] { frames.push_back(frame); }),
                                     CallFunc::create([&] { frames.push_back(frame); }), nullptr));
    // The delay fills frames 1 to 30 and the move frames 31 to 60, where both trailing callbacks
    // run together. Ten more frames would reveal a callback that ran twice.
    for (frame = 1; frame <= 70; ++frame) env.frame();
    EXPECT_EQ(frames, (std::vector<int>{30, 60, 60}));
    EXPECT_EQ(node->getPositionX(), 40);
}

TEST_F(ActionsTest, LastInstantStepRunsWhenTheSummedDurationRoundsDown) {
    // Durations whose float total is a hair below their exact sum.
    const std::vector<std::vector<float>> cases = {{0.6f, 0.01f, 0.01f}, {0.1f, 0.4f}, {0.5f, 0.7f}};
    for (const auto& delays : cases) {
        bool called = false;
        std::vector<FiniteTimeAction*> steps;
        for (float d : delays) steps.push_back(DelayTime::create(d));
        steps.push_back(CallFunc::create([&] { called = true; }));
        node->runAction(Sequence::create(steps));
        // Longer than the longest case, 0.5 + 0.7 = 1.2 s, so each sequence is over before
        // `called`, which its callback refers to, goes out of scope.
        env.advance(1.5f);
        EXPECT_TRUE(called) << delays.size() << " delays starting with " << delays[0];
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionsTest, ActionStartedByACallbackBeginsOnTheNextFrame) {
    // The delay ends on frame 6 and the callback then starts a move of 1 unit per frame. x is
    // still 10 after frame 6 and 11 after frame 7; a move stepped in the frame that started it
    // would already show 11.
    node->runAction(Sequence::create(
        DelayTime::create(0.1f), CallFunc::create([&] { node->runAction(MoveBy::create(1.0f / 60 * 3, Vec2(3, 0))); }),
        nullptr));
    env.advance(0.1f);
    EXPECT_EQ(node->getPositionX(), 10);
    env.frame();
    EXPECT_NEAR(node->getPositionX(), 11, 1e-3f);
}

TEST_F(ActionsTest, SpawnRepeatAndRepeatForever) {
    node->runAction(Spawn::create(MoveBy::create(1, Vec2(10, 0)), RotateBy::create(0.5f, 30), nullptr));
    env.advance(0.5f);
    EXPECT_EQ(node->getRotation(), 30);
    env.advance(0.5f);
    EXPECT_EQ(node->getPositionX(), 20);

    int calls = 0;
    node->runAction(
        Repeat::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++calls; }), nullptr), 3));
    // Three rounds take 0.75 s; a fourth would call at 1.0 s, inside this advance, and be counted.
    env.advance(1.0f);
    EXPECT_EQ(calls, 3);

    node->setRotation(0);
    Action* spin = node->runAction(RepeatForever::create(RotateBy::create(0.5f, 90)));
    spin->setTag(7);
    env.advance(1.25f);
    EXPECT_NEAR(node->getRotation(), 225, 0.5f);
    EXPECT_EQ(node->getActionByTag(7), spin);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
}

TEST_F(ActionsTest, BlinkShowHideAndRemoveSelf) {
    node->runAction(Blink::create(1, 2));
    int hiddenFrames = 0;
    for (int i = 0; i < 60; ++i) {
        env.frame();
        if (!node->isVisible()) ++hiddenFrames;
    }
    // Two blinks of 0.5 s each hide the node for half their time, about 15 frames apiece.
    EXPECT_NEAR(hiddenFrames, 30, 2);
    EXPECT_TRUE(node->isVisible()) << "visibility restored at the end";

    node->runAction(Sequence::create(Hide::create(), nullptr));
    env.frame();
    EXPECT_FALSE(node->isVisible());
    node->runAction(Show::create());
    env.frame();
    EXPECT_TRUE(node->isVisible());

    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), nullptr));
    env.advance(0.2f);
    // Read from the scene, because removal may have released the node's last owner and left `node`
    // dangling.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ActionsTest, PausedNodeFreezesItsActionsAndSchedules) {
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    env.advance(0.5f);
    float x = node->getPositionX();
    int t = ticks;
    node->pause();
    env.advance(1.0f);
    EXPECT_EQ(node->getPositionX(), x);
    EXPECT_EQ(ticks, t);
    node->resume();
    env.advance(0.5f);
    EXPECT_EQ(node->getPositionX(), 70);
    EXPECT_GT(ticks, t);
}

// Work started on a node while it is paused waits for resume(), whether or
// not the node had anything running when it was paused.
TEST_F(ActionsTest, WorkStartedOnAPausedNodeWaitsForResume) {
    struct Case {
        const char* name;
        std::function<void(Node*, int&)> start;
    };
    const Case cases[] = {
        {"action", [](Node* n, int&) { n->runAction(MoveBy::create(0.5f, Vec2(60, 0))); }},
        {"schedule", [](Node* n, int& ticks) { n->schedule([&ticks](float) { ++ticks; }, "tick"); }},
        {"every-frame schedule and endless action",
         [](Node* n, int& ticks) {
             n->schedule([&ticks](float) { ++ticks; }, 0.0f, "every frame");
             n->runAction(RepeatForever::create(RotateBy::create(1, 90)));
         }},
        {"schedule after clearing the paused node's callbacks",
         [](Node* n, int& ticks) {
             // Clearing the callbacks must not clear the pause with them: what is scheduled next
             // still has to wait.
             n->unscheduleAllCallbacks();
             n->schedule([&ticks](float) { ++ticks; }, "tick");
         }},
        {"action after stopping the paused node's actions",
         [](Node* n, int&) {
             n->stopAllActions();
             n->runAction(MoveBy::create(0.5f, Vec2(60, 0)));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        n->setPosition(10, 20);
        scene->addChild(n);
        n->pause();
        int ticks = 0;
        c.start(n, ticks);
        env.advance(1.0f);
        EXPECT_EQ(n->getPositionX(), 10);
        EXPECT_EQ(n->getRotation(), 0);
        EXPECT_EQ(ticks, 0);
        n->resume();
        env.advance(1.0f);
        EXPECT_TRUE(n->getPositionX() != 10 || n->getRotation() != 0 || ticks > 0) << "nothing ran after resume";
        // The schedules don't stop by themselves and refer to this pass's `ticks`, so the node
        // leaves the scene before that goes away.
        n->removeFromParent();
    }
}

TEST_F(ActionsTest, StopAllActionsFromInsideACallbackIsSafe) {
    // The callback empties the list that is being stepped, including the sequence it is called
    // from. The MoveBy after it must not start, so x stays 10.
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { node->stopAllActions(); }),
                                     MoveBy::create(1, Vec2(100, 0)), nullptr));
    node->runAction(RotateBy::create(1, 90));
    env.advance(0.5f);
    EXPECT_EQ(node->getPositionX(), 10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallbackThatRemovesItsOwnNodeIsSafe) {
    // Removing the node can drop its last owner while its own sequence is still being stepped, and
    // the MoveBy still lies ahead.
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { node->removeFromParent(); }),
                                     MoveBy::create(1, Vec2(100, 0)), nullptr));
    env.advance(0.5f);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
