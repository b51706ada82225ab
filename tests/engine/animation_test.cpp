// Frame animation: which frame shows when, delay units, loops, the exact
// last frame at the end, restoring the original picture, and running on a
// sprite through the action manager with the frame clock.
#include <gtest/gtest.h>

#include <vector>

#include "engine.h"
#include "support/CaseName.h"
#include "support/Headless.h"

using namespace engine;

namespace {

// Checks which picture a sprite shows while an Animate runs on it. The fixture makes three frames
// and an original picture, each on a texture with its own cache key, and shown() turns what is on
// display into an index. The timing, large-step and restore tests call startWithTarget() and
// step() by hand, without a scene or clock; another runs the action through a scene to check
// pausing. The fixture holds its own references to the frames and the sprite from SetUp to
// TearDown.
SpriteFrame* frameOf(const std::string& key, uint8_t shade) {
    std::vector<uint8_t> px(4 * 4 * 4, shade);
    RefPtr<Image> img(new Image());
    // The RefPtr holds its own reference, so the one that came with new is given up here and the
    // image can go when the function returns.
    img->release();
    img->initWithRawData(px.data(), px.size(), 4, 4);
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage(img.get(), key);
    return SpriteFrame::createWithTexture(t, Rect(0, 0, 4, 4));
}

class AnimationTest : public ::testing::Test {
protected:
    frosttest::Headless env{64, 64};
    std::vector<SpriteFrame*> frames;
    Sprite* sprite = nullptr;
    SpriteFrame* original = nullptr;

    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            frames.push_back(frameOf("f" + std::to_string(i), static_cast<uint8_t>(50 + i * 50)));
            frames.back()->retain();  // frames outlive the autorelease pool drained each frame
        }
        original = frameOf("original", 10);
        original->retain();
        sprite = Sprite::createWithSpriteFrame(original);
        sprite->retain();
    }
    void TearDown() override {
        sprite->release();
        original->release();
        for (SpriteFrame* f : frames) f->release();
    }
    // Index of the frame on show, -1 for the original picture.
    int shown() const {
        for (size_t i = 0; i < frames.size(); ++i)
            if (sprite->isFrameDisplayed(frames[i])) return static_cast<int>(i);
        // -2 means none of the four known pictures, so a wrong picture can't be taken for the
        // original.
        return sprite->isFrameDisplayed(original) ? -1 : -2;
    }
};

struct TimingCase {
    const char* name;
    std::vector<float> units;  // delay units per frame
    unsigned loops;
    // (elapsed seconds, expected frame) with 0.1 s per unit
    std::vector<std::pair<float, int>> checks;
};

class AnimationTimingTest : public AnimationTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(AnimationTimingTest, FramesChangeAtTheirStartTimes) {
    const TimingCase& c = GetParam();
    std::vector<AnimationFrame*> af;
    for (size_t i = 0; i < c.units.size(); ++i) af.push_back(AnimationFrame::create(frames[i], c.units[i]));
    Animation* anim = Animation::create(af, 0.1f, c.loops);
    Animate* animate = Animate::create(anim);
    float total = 0;
    for (float u : c.units) total += u;
    EXPECT_NEAR(animate->getDuration(), total * 0.1f * c.loops, 1e-5);

    animate->startWithTarget(sprite);
    double elapsed = 0;
    const double dt = 1.0 / 60;
    // Time only moves forward here, so a case must list its checks in ascending order.
    for (auto [at, expected] : c.checks) {
        // The margin absorbs rounding, so a tick that falls on `at` counts. For 0.1 s, six ticks
        // of 1/60 run and frame 1 shows; for 0.09 s just five fit and frame 0 stays.
        while (elapsed + dt <= at + 1e-6) {  // the last frame tick not after `at`
            animate->step(static_cast<float>(dt));
            elapsed += dt;
        }
        EXPECT_EQ(shown(), expected) << c.name << " at " << at;
    }
}

// With a middle frame of 2 units, frame 1 covers 0.1 to 0.3 s. In two loops, 0.3 s shows frame 0
// again, but 0.6 s is the end and holds frame 2 instead of wrapping.
INSTANTIATE_TEST_SUITE_P(
    Timing, AnimationTimingTest,
    ::testing::Values(
        TimingCase{
            "one unit each", {1, 1, 1}, 1, {{1 / 60.f, 0}, {0.09f, 0}, {0.1f, 1}, {0.19f, 1}, {0.2f, 2}, {0.3f, 2}}},
        TimingCase{"middle frame twice as long", {1, 2, 1}, 1, {{0.1f, 1}, {0.25f, 1}, {0.3f, 2}, {0.4f, 2}}},
        TimingCase{"two loops", {1, 1, 1}, 2, {{0.2f, 2}, {0.3f, 0}, {0.4f, 1}, {0.5f, 2}, {0.6f, 2}}}),
    frosttest::CaseName{});

TEST_F(AnimationTest, LargeStepLandsExactlyOnTheLastFrame) {
    Animate* animate = Animate::create(Animation::createWithSpriteFrames(frames, 0.1f));
    animate->startWithTarget(sprite);
    animate->step(5.0f);
    EXPECT_TRUE(animate->isDone());
    EXPECT_EQ(shown(), 2);
}

TEST_F(AnimationTest, RestoreOriginalFramePutsThePictureBack) {
    Animation* anim = Animation::createWithSpriteFrames(frames, 0.1f);
    anim->setRestoreOriginalFrame(true);
    Animate* animate = Animate::create(anim);
    animate->startWithTarget(sprite);
    animate->step(0.15f);
    EXPECT_EQ(shown(), 1);
    animate->step(1.0f);
    // No action manager runs this action, so the test has to call stop() itself before it looks
    // for the original.
    animate->stop();
    EXPECT_EQ(shown(), -1);
}

TEST_F(AnimationTest, RunsOnASpriteWithTheFrameClockAndPausesWithIt) {
    Scene* scene = Scene::create();
    scene->addChild(sprite);
    Director::getInstance()->runWithScene(scene);
    env.frame();
    Animation* anim = Animation::createWithSpriteFrames(frames, 0.2f);
    sprite->runAction(Animate::create(anim));
    env.advance(0.3f);
    EXPECT_EQ(shown(), 1);
    sprite->pause();
    // Half a second would take the animation from 0.3 s past its end at 0.6 s, so frame 1 shows
    // that no time was counted.
    env.advance(0.5f);
    EXPECT_EQ(shown(), 1) << "paused node, paused animation";
    sprite->resume();
    env.advance(0.5f);
    EXPECT_EQ(shown(), 2);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimationTest, MissingFrameFileIsSkipped) {
    Animation* anim = Animation::create();
    anim->addSpriteFrameWithFile("no/such/frame.png");
    anim->addSpriteFrame(frames[0]);
    EXPECT_EQ(anim->getFrames().size(), 1u);
}

}  // namespace
