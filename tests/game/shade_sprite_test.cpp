// The shade sprite: a source sliding behind a fixed mask window. Timing of
// whole, paused and resumed movements, the end flag and callback, reset,
// stacking new sources, and which mask texels let the source through.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine.h"
#include "support/Headless.h"
#include "support/TestPictures.h"
#include "widgets/ShadeSprite.h"

using namespace engine;

namespace {

// Builds one rising shade in a running scene. The raw pointers do not own anything: the scene is
// handed to the director and the shade to the scene.
class ShadeSpriteTest : public ::testing::Test {
protected:
    frosttest::Headless env{640, 960};
    Scene* scene = nullptr;
    ShadeSprite* shade = nullptr;
    int ends = 0;
    ShadeSprite* endedWith = nullptr;

    void SetUp() override {
        frosttest::solidPicture("test/src.png", Color4B(250, 40, 40, 255), 20, 435);
        frosttest::solidPicture("test/src2.png", Color4B(40, 40, 250, 255), 20, 435);
        frosttest::solidPicture("test/mask.png", Color4B(255, 255, 255, 255), 20, 435);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        shade = ShadeSprite::create("test/src.png", "test/mask.png", Vec2(0, 0), Vec2(0, 0), shde_action_rise);
        ASSERT_NE(shade, nullptr);
        shade->setPosition(Vec2(320, 480));
        // Distance and speed fix the duration used throughout: 435 / 150 = 2.9 s for a whole rise.
        // The waits in the tests stop just before or just after that moment, so changing either
        // value means changing them too.
        shade->setDistance(435);
        shade->setSpeed(150);
        // Counts the calls and keeps the argument, so the tests can tell a missing call, a
        // repeated call and a wrong sender apart.
        shade->endCallback = [this](ShadeSprite* s) {
            ++ends;
            endedWith = s;
        };
        scene->addChild(shade);
        env.frame();
    }

    // Reads whichever source is current, so after setNewSrc() it follows the new sprite and no
    // longer the first one.
    float srcY() const { return shade->getSrcSprite()->getPositionY(); }
};

TEST_F(ShadeSpriteTest, AWholeRiseTakesDistanceOverSpeedAndEndsOnce) {
    EXPECT_EQ(shade->getContentSize(), Size(20, 435));
    EXPECT_EQ(shade->getSrcSprite()->getAnchorPoint(), Vec2(0, 1));
    shade->resumAction();
    shade->resumAction();  // already moving: restarts nothing
    // 2.85 s is just short of the 2.9 s a rise takes, and the next step reaches 2.95 s. Had the
    // second resume restarted or doubled the movement, one of the two checks would fail.
    env.advance(2.85f);
    EXPECT_FALSE(shade->getIsEnded());
    EXPECT_EQ(ends, 0);
    env.advance(0.1f);
    EXPECT_TRUE(shade->getIsEnded());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(endedWith, shade);
    EXPECT_FLOAT_EQ(srcY(), 435);
    // One more second after the end, to catch a callback that fires again on later frames.
    env.advance(1);
    EXPECT_EQ(ends, 1);
}

TEST_F(ShadeSpriteTest, PausingHoldsTheLevelAndResumingTakesTheRestOfTheTime) {
    shade->resumAction();
    env.advance(1);
    shade->pasuAction();
    const float held = srcY();
    // One second at 150 per second gives 150. The margin of 3 equals 0.02 s of travel, which
    // allows for the frame on which the movement starts or stops.
    EXPECT_NEAR(held, 150, 3);
    env.advance(2);
    EXPECT_FLOAT_EQ(srcY(), held);
    EXPECT_FALSE(shade->getIsEnded());

    shade->resumAction();
    // One second was used before the pause, so 1.9 s remain. The 1.85 s wait ends before that and
    // the further 0.1 s passes it; the two seconds spent paused do not count.
    env.advance(1.85f);
    EXPECT_FALSE(shade->getIsEnded());
    env.advance(0.1f);
    EXPECT_TRUE(shade->getIsEnded());
    EXPECT_FLOAT_EQ(srcY(), 435) << "wherever it paused, it ends exactly at the top";
}

TEST_F(ShadeSpriteTest, AfterTheEndOnlyResetAllowsANewMovement) {
    shade->resumAction();
    env.advance(3);
    ASSERT_TRUE(shade->getIsEnded());
    // A pause after the end must not clear the ended flag, otherwise the resume that follows would
    // start a second rise.
    shade->pasuAction();
    shade->resumAction();
    env.advance(0.5f);
    EXPECT_FLOAT_EQ(srcY(), 435) << "ended: resume is ignored, also after a pause";
    EXPECT_EQ(ends, 1);

    // Reset does two things that a new movement needs: it puts the source back at 0 and clears the
    // ended flag. The second rise then raises the callback count from 1 to 2.
    shade->resetScrSprite();
    EXPECT_FLOAT_EQ(srcY(), 0);
    EXPECT_FALSE(shade->getIsEnded());
    shade->resumAction();
    env.advance(3);
    EXPECT_EQ(ends, 2);
    EXPECT_FLOAT_EQ(srcY(), 435);
}

TEST_F(ShadeSpriteTest, ANewSourceStacksBehindAndMovesAloneToTheSameEnd) {
    shade->resumAction();
    env.advance(1);
    shade->pasuAction();
    Sprite* first = shade->getSrcSprite();
    const float level = srcY();

    Sprite* second = Sprite::create("test/src2.png");
    // The new source takes the anchor and the position of the old one, so it starts level with the
    // old top edge and can end at the same 435.
    second->setAnchorPoint(Vec2(0, 1));
    second->setPosition(first->getPosition());
    shade->setNewSrc(second);
    EXPECT_EQ(shade->getSrcSprite(), second);
    EXPECT_EQ(first->getParent(), shade->getClippingNode()) << "the old band stays";
    EXPECT_LT(second->getLocalZOrder(), first->getLocalZOrder()) << "behind the old band";

    shade->resumAction();
    // The level is about 150, so about 285 remain. At 150 per second that takes 1.9 s, and two
    // seconds are enough.
    env.advance(2);
    EXPECT_TRUE(shade->getIsEnded());
    EXPECT_FLOAT_EQ(first->getPositionY(), level) << "only the new source moves";
    EXPECT_FLOAT_EQ(second->getPositionY(), 435);

    // On screen: the new colour shows above the old band, the old band in front below.
    env.frame();
    // The window is 435 high and centred on 480, so its bottom is at 262.5. With a level of 150
    // the low sample lies at 337.5, halfway up the old band, and the high one at 555, halfway
    // between the old top and the window's top.
    const float bottom = 480 - 435 / 2.0f;
    const Color4B low = env.pixelAt(Vec2(320, bottom + level * 0.5f));
    const Color4B high = env.pixelAt(Vec2(320, bottom + level + (435 - level) * 0.5f));
    EXPECT_TRUE(frosttest::colorNear(low, Color4B(250, 40, 40, 255), 6)) << frosttest::describe(low);
    EXPECT_TRUE(frosttest::colorNear(high, Color4B(40, 40, 250, 255), 6)) << frosttest::describe(high);
}

// A mask of four columns with alpha 0, 12 (0.047), 13 (0.051) and 255: only
// texels above 0.05 let the source through.
TEST(ShadeSpriteMask, TexelsAboveFivePercentAlphaShowTheSource) {
    frosttest::Headless env{640, 960};
    const int w = 40, h = 100;
    const uint8_t alphas[4] = {0, 12, 13, 255};
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixels lie row by row with four bytes each. Dividing x by 10 picks the column, so x
            // = 25 gives column 2 and alpha 13.
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = alphas[x / 10];
        }
    RefPtr<Image> image(new Image());
    // The RefPtr holds its own reference, so the one from new is given back here and the image is
    // freed when the RefPtr goes.
    image->release();
    image->initWithRawData(px.data(), px.size(), w, h);
    // The mask is put in the cache under its full path, so that creating the shade by the short
    // name finds these exact alpha values without a file on disk.
    Director::getInstance()->getTextureCache()->addImage(image.get(),
                                                         FileUtils::getInstance()->fullPathForFilename("t/mask.png"));
    frosttest::solidPicture("t/src.png", Color4B(30, 200, 60, 255), w, h);

    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    auto* back = LayerColor::create(Color4B(0, 0, 0, 255));
    scene->addChild(back);
    // The source's top edge at the window's top: it fills the window.
    auto* shade = ShadeSprite::create("t/src.png", "t/mask.png", Vec2(0, h), Vec2(0, 0), shde_action_rise);
    ASSERT_NE(shade, nullptr);
    shade->setPosition(Vec2(320, 480));
    scene->addChild(shade);
    env.frame();
    env.frame();
    const bool expectShown[4] = {false, false, true, true};
    for (int column = 0; column < 4; ++column) {
        // Samples the middle of each column. The mask spans 300 to 340, so the four points are at
        // x = 305, 315, 325 and 335.
        const Color4B c = env.pixelAt(Vec2(320 - w / 2.0f + column * 10 + 5, 480));
        SCOPED_TRACE("column " + std::to_string(column) + ": " + frosttest::describe(c));
        // The source has green 200 and the backdrop has 0, so a threshold of 100 separates them
        // even if the colour is slightly off.
        EXPECT_EQ(c.g > 100, expectShown[column]);
    }
}

TEST(ShadeSpriteFactory, MissingPicturesOrSpritesGiveNothing) {
    frosttest::Headless env{64, 96};
    // Both ways of creating a shade must return null when they get nothing usable, so callers have
    // to check the result.
    EXPECT_EQ(ShadeSprite::create("no/such.png", "no/mask.png", Vec2(), Vec2(), shde_action_sink), nullptr);
    EXPECT_EQ(ShadeSprite::create(nullptr, nullptr, shde_action_sink), nullptr);
}

}  // namespace
