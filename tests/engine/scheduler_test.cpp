// The scheduler: intervals, repeats and delays counted in frames of a 1/60 s
// clock; at most one call per frame; removal from inside a callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine.h"
#include "support/Headless.h"

using namespace engine;

namespace {

// Each test hangs its callbacks on a child node of a running scene and steps the headless
// environment by hand, so a callback's time is known as a frame number.
class SchedulerTest : public ::testing::Test {
protected:
    frosttest::Headless env{64, 64};
    Node* node = nullptr;
    void SetUp() override {
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        // One frame passes before the node exists, so no test's frame count includes the scene's
        // start.
        env.frame();
        node = Node::create();
        scene->addChild(node);
    }
    // Frames (1-based) in which a callback fired during `frames` frames.
    std::vector<int> run(int frames, std::vector<int>& fired) {
        for (int f = 1; f <= frames; ++f) {
            // Set before the frame runs, so a callback fired inside it reads its own frame number.
            current = f;
            env.frame();
        }
        return fired;
    }
    int current = 0;
};

TEST_F(SchedulerTest, IntervalRepeatAndDelayInFrames) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int> frames;
    };
    // At 1/60 s a frame, 0.05 s is 3 frames. The repeat count excludes the first call: repeat 1
    // gives two calls, in frames 3 and 6. A delay takes the place of the first interval: delay
    // 0.05 with interval 1/60 and repeat 2 fires in 3, 4 and 5, not from 4.
    const Case cases[] = {
        {0.0f, Scheduler::REPEAT_FOREVER, 0.0f, {1, 2, 3, 4, 5, 6}},
        {0.05f, Scheduler::REPEAT_FOREVER, 0.0f, {3, 6}},
        {0.05f, 1, 0.0f, {3, 6}},
        {0.05f, 0, 0.0f, {3}},
        {0.0f, 0, 0.05f, {3}},  // scheduleOnce
        {1.0f / 60, 2, 0.05f, {3, 4, 5}},
        {0.001f, Scheduler::REPEAT_FOREVER, 0.0f, {1, 2, 3, 4, 5, 6}},  // shorter than a frame: once per frame
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        std::vector<int> fired;
        std::string key = "k" + std::to_string(i);
        node->schedule([&](float) { fired.push_back(current); }, c.interval, c.repeat, c.delay, key);
        run(6, fired);
        // The callback holds a reference to this pass's `fired`, so an endless timer must go
        // before the vector does.
        node->unschedule(key);
        EXPECT_EQ(fired, c.frames);
    }
}

TEST_F(SchedulerTest, OnceAfterFourAndAHalfSecondsLandsInFrame270) {
    int firedAt = -1;
    node->scheduleOnce([&](float) { firedAt = current; }, 4.5f, "once");
    // The loop counts in the fixture's `current`, which the callback reads: 4.5 s * 60 = 270.
    for (current = 1; current <= 300; ++current) env.frame();
    EXPECT_EQ(firedAt, 270);
    EXPECT_FALSE(node->isScheduled("once"));
}

TEST_F(SchedulerTest, UnscheduleFromInsideTheCallbackAndReschedulingAKey) {
    int calls = 0;
    node->schedule(
        [&](float) {
            if (++calls == 2) node->unschedule("self");
        },
        "self");
    // 0.2 s is 12 frames, so a timer that survived its own removal would count well past 2.
    env.advance(0.2f);
    EXPECT_EQ(calls, 2);

    int a = 0, b = 0;
    node->schedule([&](float) { ++a; }, 0.0f, "same");
    node->schedule([&](float) { ++b; }, 0.0f, "same");  // replaces the first
    env.frame();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST_F(SchedulerTest, UpdateRunsBeforeTimersAndStopsWhenUnscheduled) {
    struct Updating : Node {
        std::vector<std::string>* log;
        void update(float) override { log->push_back("update"); }
    };
    std::vector<std::string> log;
    auto* u = new Updating();
    // The pointer has no initial value, so it must be set before the first update.
    u->log = &log;
    u->autorelease();
    node->addChild(u);
    // The timer is registered before the update, so the logged order can't come from registration
    // order.
    u->schedule([&](float) { log.push_back("timer"); }, "timer");
    u->scheduleUpdate();
    env.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"update", "timer"}));
    u->unscheduleUpdate();
    log.clear();
    env.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"timer"}));
}

// An update scheduled from inside another update, ahead of it by priority,
// starts next frame and does not shift the running list: every update still
// runs exactly once in that frame.
TEST_F(SchedulerTest, UpdateScheduledAheadDuringUpdatesLeavesTheFrameIntact) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    int a = 0, b = 0, early = 0;
    // Only the addresses matter, as the keys of the three updates; the values are never read.
    int targets[3];
    scheduler->scheduleUpdate(
        [&](float) {
            ++a;
            // Priority -5 sorts ahead of the running 0, and the test on `a` schedules it just
            // once.
            if (a == 1) scheduler->scheduleUpdate([&](float) { ++early; }, &targets[2], -5, false);
        },
        &targets[0], 0, false);
    scheduler->scheduleUpdate([&](float) { ++b; }, &targets[1], 0, false);
    env.frame();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(early, 0);
    env.frame();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(early, 1);
    // The callbacks refer to locals of this test, so they are removed before it returns.
    for (int& t : targets) scheduler->unscheduleUpdate(&t);
}

}  // namespace

namespace {

class Ticker : public engine::Node {
public:
    int ticks = 0, onces = 0;
    void tick(float) { ++ticks; }
    void once(float) { ++onces; }
};

TEST_F(SchedulerTest, MemberFunctionsAreKeysToo) {
    auto* t = new Ticker();
    t->autorelease();
    node->addChild(t);
    t->schedule(&Ticker::tick, 0.05f);
    t->scheduleOnce(&Ticker::once, 0.1f);
    EXPECT_TRUE(t->isScheduled(&Ticker::tick));
    // In 12 frames the 3-frame interval fires in 3, 6, 9 and 12, and the single call comes in
    // frame 6.
    env.advance(0.2f);
    EXPECT_EQ(t->ticks, 4);
    EXPECT_EQ(t->onces, 1);
    t->unschedule(&Ticker::tick);
    EXPECT_FALSE(t->isScheduled(&Ticker::tick));
    env.advance(0.2f);
    EXPECT_EQ(t->ticks, 4);
}

}  // namespace
