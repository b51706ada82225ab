// The slush machine: its parts from the content pack, the churning frames,
// the fan that never stops, and the two-state switch.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine.h"
#include "frame/DataContainer.h"
#include "support/GameHarness.h"
#include "widgets/MachineUnitSprite.h"

using namespace engine;

namespace {

// Whether a sprite shows the picture of `path` (texture and rectangle, so it
// holds however the texture cache stores pictures).
bool shows(const Sprite* sprite, const std::string& path) {
    // Making the comparison sprite also loads the picture into the texture cache, so don't call
    // this before a check that a picture is absent from it.
    Sprite* expected = Sprite::create(path);
    // The null checks let callers pass the result of a dynamic_cast directly, as the search for
    // the fan does.
    return sprite && expected && sprite->getTexture() == expected->getTexture() &&
           sprite->getTextureRect().equals(expected->getTextureRect());
}

// For example, churn(5, 0) gives "pickjuice/kouwei/kouwei_5_0.png".
std::string churn(int index, int frame) {
    char path[64];
    std::snprintf(path, sizeof path, "pickjuice/kouwei/kouwei_%d_%d.png", index, frame);
    return path;
}

// GoogleTest builds a new fixture for each test, so each one starts with its own game.
class MachineUnitSpriteTest : public ::testing::Test {
protected:
    frosttest::GameHarness game;

    void SetUp() override { game.frame(); }  // the loading scene is running

    // Puts the machine in the running scene, where its animations advance with the frames. Returns
    // null if creation fails, so callers assert on the result first.
    MachineUnitSprite* machine(int index) {
        MachineUnitSprite* m = MachineUnitSprite::createMachineUnitWithIndex(index);
        if (m) {
            m->setPosition(Vec2(320, 480));
            game.runningScene()->addChild(m, 100);
        }
        return m;
    }
};

TEST_F(MachineUnitSpriteTest, IsBuiltFromItsFlavoursPictures) {
    for (int index : {0, 7, 18}) {
        SCOPED_TRACE("machine " + std::to_string(index));
        MachineUnitSprite* m = machine(index);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->getMachineIndex(), index);
        EXPECT_FALSE(m->isTurnedOn);
        // The machine is as large as its body, so the positions below are measured from the body's
        // lower left corner.
        EXPECT_EQ(m->getContentSize(), m->getBodySprite()->getContentSize());
        EXPECT_EQ(m->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_TRUE(shows(m->getBodySprite(), "pickjuice/jiqi.png"));
        EXPECT_EQ(m->getBodySprite()->getLocalZOrder(), 2);
        EXPECT_TRUE(shows(m->getFlavorSprite(), churn(index, 0)));
        EXPECT_EQ(m->getFlavorSprite()->getLocalZOrder(), 1) << "the slush churns behind the body";
        ASSERT_EQ(m->getFlavorFrames().size(), 4u);
        EXPECT_TRUE(shows(m->getSwitchSprite(), "pickjuice/switch_1.png"));
        EXPECT_EQ(m->getSwitchSprite()->getPosition(), Vec2(m->getContentSize().width / 2 - 10, 200));

        // The label of taste record n, at (w/2, 400) over the body.
        const std::string icon =
            DataContainer::getInstance()->getTasteInfo()[index].asValueMap().at("IconName").asString();
        // The label is looked up among the children by its picture. The flag is needed because the
        // position checks run just on a match, and a missing label would otherwise pass.
        bool labelFound = false;
        for (Node* child : m->getChildren()) {
            auto* s = dynamic_cast<Sprite*>(child);
            if (s && shows(s, "pickjuice/flavor/" + icon)) {
                labelFound = true;
                EXPECT_EQ(s->getPosition(), Vec2(m->getContentSize().width / 2, 400));
                EXPECT_EQ(s->getLocalZOrder(), 3);
            }
        }
        EXPECT_TRUE(labelFound) << icon;
    }
}

TEST_F(MachineUnitSpriteTest, ChurnsAndSpinsWhetherOnOrOff) {
    MachineUnitSprite* m = machine(3);
    ASSERT_NE(m, nullptr);
    Sprite* fan = nullptr;
    for (Node* child : m->getChildren())
        if (shows(dynamic_cast<Sprite*>(child), "pickjuice/shanye.png")) fan = static_cast<Sprite*>(child);
    ASSERT_NE(fan, nullptr);

    // Frames 0, 1, 2, 3 at 0.3 s each, then round again.
    const float at[] = {0.15f, 0.45f, 0.75f, 1.05f, 1.35f};
    // The sample times are the middles of the 0.3 s frames, so a small timing slip doesn't change
    // the answer. The last, 1.35 s, lies between 1.2 and 1.5 s, where frame 0 shows again.
    const int frame[] = {0, 1, 2, 3, 0};
    float now = 0;
    for (int i = 0; i < 5; ++i) {
        // The times are absolute but advance() takes a step, hence the difference.
        game.advance(at[i] - now);
        now = at[i];
        EXPECT_TRUE(m->getFlavorSprite()->isFrameDisplayed(m->getFlavorFrames()[frame[i]].get())) << "at " << at[i];
    }
    const float turned = fan->getRotation();
    // At 1.35 s the fan should stand at 360 * 1.35 / 3 = 162 degrees. It turns 120 degrees a
    // second, so the tolerance of 4 allows for about a thirtieth of a second.
    EXPECT_NEAR(std::fmod(turned, 360.f), 360.f * now / 3, 4) << "360 degrees every 3 seconds";
    m->machineTurnOn();
    game.advance(0.5f);
    EXPECT_GT(fan->getRotation(), turned);
    m->machineTurnOff();
    game.advance(0.5f);
    // Half a second on and half a second off make one second, so 120 degrees: the switch neither
    // stops nor slows the fan.
    EXPECT_NEAR(fan->getRotation() - turned, 120, 4);
}

TEST_F(MachineUnitSpriteTest, TheSwitchHasTwoStates) {
    MachineUnitSprite* m = machine(0);
    ASSERT_NE(m, nullptr);
    m->machineTurnOn();
    EXPECT_TRUE(shows(m->getSwitchSprite(), "pickjuice/switch_2.png"));
    // A repeated call must keep the state; a toggle would flip the picture back here.
    m->machineTurnOn();
    EXPECT_TRUE(shows(m->getSwitchSprite(), "pickjuice/switch_2.png"));
    m->machineTurnOff();
    m->machineTurnOff();
    EXPECT_TRUE(shows(m->getSwitchSprite(), "pickjuice/switch_1.png"));
    EXPECT_FALSE(m->isTurnedOn) << "the machine never touches the scene's flag";
}

TEST_F(MachineUnitSpriteTest, OnDemandChurnFramesLoadAndLeaveTheTextureCache) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // Made directly because machine() doesn't ask for on-demand frames.
    MachineUnitSprite* m = MachineUnitSprite::createMachineUnitWithIndex(5, MachineUnitSprite::ChurnFrames::OnDemand);
    ASSERT_NE(m, nullptr);
    game.runningScene()->addChild(m, 100);
    game.frame();
    EXPECT_FALSE(m->hasChurnFrames());
    ASSERT_NE(m->getFlavorSprite(), nullptr) << "the window is there, empty";
    EXPECT_EQ(m->getFlavorSprite()->getTexture(), nullptr);
    // Needs a cache that hasn't seen flavour 5 yet, so no shows() call with these paths may come
    // earlier in the test.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cache->getTextureForKey(churn(5, i)), nullptr) << i;

    m->loadChurnFrames();
    ASSERT_EQ(m->getFlavorFrames().size(), 4u);
    EXPECT_TRUE(shows(m->getFlavorSprite(), churn(5, 0)));
    // Counted from the load, 0.45 s falls in the second frame, which runs from 0.3 to 0.6 s.
    game.advance(0.45f);
    EXPECT_TRUE(m->getFlavorSprite()->isFrameDisplayed(m->getFlavorFrames()[1].get())) << "and they churn";
    m->loadChurnFrames();  // held already: nothing changes
    EXPECT_EQ(m->getFlavorFrames().size(), 4u);

    // Held elsewhere too (a sprite of the first frame): that texture stays
    // cached until it is let go, then a later call frees it.
    RefPtr<Sprite> other(Sprite::create(churn(5, 0)));
    // The new sprite is autoreleased; after a frame the RefPtr is its one remaining owner, so
    // clearing it later frees the sprite at once.
    game.frame();
    m->releaseChurnFrames();
    EXPECT_FALSE(m->hasChurnFrames());
    EXPECT_EQ(m->getFlavorSprite()->getTexture(), nullptr);
    EXPECT_EQ(m->getFlavorSprite()->getNumberOfRunningActions(), 0u);
    EXPECT_NE(cache->getTextureForKey(churn(5, 0)), nullptr);
    // Textures are let go one by one: the shared first frame doesn't keep the other three in the
    // cache.
    for (int i = 1; i < 4; ++i) EXPECT_EQ(cache->getTextureForKey(churn(5, i)), nullptr) << i;
    other = nullptr;
    // The machine holds no frames by now, but the call still has work to do: it drops the texture
    // that had to stay the first time.
    m->releaseChurnFrames();
    EXPECT_EQ(cache->getTextureForKey(churn(5, 0)), nullptr);

    m->loadChurnFrames();  // back again
    EXPECT_TRUE(shows(m->getFlavorSprite(), churn(5, 0)));
}

TEST_F(MachineUnitSpriteTest, AnIndexOutsideTheCatalogueStillBuildsWithoutALabel) {
    frosttest::LogCapture& log = game.log();
    MachineUnitSprite* m = MachineUnitSprite::createMachineUnitWithIndex(99);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(log.contains("no taste record 99"));
    // Without a taste record there is no flavour sprite at all, unlike the on-demand machine,
    // whose sprite exists without a texture. Code using getFlavorSprite() has to allow for null.
    EXPECT_EQ(m->getFlavorSprite(), nullptr);
    EXPECT_NE(m->getBodySprite(), nullptr);
}

}  // namespace
