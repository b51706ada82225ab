// Headless rendering: sprites with premultiplied alpha at sample pixels,
// batching of quads into draw calls, the texture cache, bad pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine.h"
#include "renderer/DriverWarmUp.h"
#include "renderer/GL.h"
#include "support/Headless.h"
#include "support/LogCapture.h"
#include "support/TestPictures.h"

using namespace engine;
using frosttest::colorNear;
using frosttest::describe;

namespace {

using frosttest::solidTexture;

// Starts each test with an empty running scene on a 128 x 128 headless target. Tests add nodes to
// it and call env.frame() before they look at pixels or counters.
class RenderTest : public ::testing::Test {
protected:
    // Built before SetUp runs, so the environment exists by the time the Director is used. Sample
    // points and sprite positions in the tests assume this size.
    frosttest::Headless env{128, 128};
    Scene* scene = nullptr;
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->setClearColor(Color4F(0, 0, 0, 1));
        Director::getInstance()->runWithScene(scene);
    }
};

// Checks both sources of transparency: alpha in the texture and opacity set on the sprite. Over
// blue, alpha 128 leaves 255 * (1 - 128/255) = 127 of the background, and the tolerance of 3
// allows for rounding.
TEST_F(RenderTest, TranslucentTintedSpriteBlendsOverBackground) {
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    Sprite* s = Sprite::createWithTexture(solidTexture("half-red", Color4B(255, 0, 0, 128)));
    s->setPosition(32, 32);
    scene->addChild(s);
    Sprite* tinted = Sprite::createWithTexture(solidTexture("white", Color4B(255, 255, 255, 255)));
    // White times this tint is pure green, and opacity 128 scales it to 128, hence the expected
    // (0, 128, 127).
    tinted->setColor(Color3B(0, 255, 0));
    tinted->setOpacity(128);
    tinted->setPosition(96, 96);
    scene->addChild(tinted);
    env.frame();

    // Half-transparent red over blue: about (128, 0, 127).
    Color4B overBlue = env.pixelAt(Vec2(32, 32));
    EXPECT_TRUE(colorNear(overBlue, Color4B(128, 0, 127, 255), 3)) << describe(overBlue);
    Color4B greenHalf = env.pixelAt(Vec2(96, 96));
    EXPECT_TRUE(colorNear(greenHalf, Color4B(0, 128, 127, 255), 3)) << describe(greenHalf);
    // Outside the sprites only the background shows.
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(64, 100)), Color4B(0, 0, 255, 255), 1));
}

// Scaled by 8, the 8 x 8 picture covers 32..96 around (64, 64). Sample points have y up, so y = 80
// falls in the upper half and y = 48 in the lower, each 16 away from the seam.
TEST_F(RenderTest, TextureRowZeroIsTheTopOfThePicture) {
    // Top half yellow, bottom half cyan.
    const int w = 8, h = 8;
    std::vector<uint8_t> px(w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Four bytes per pixel, rows packed without padding: x = 3, y = 4 starts at byte (4 *
            // 8 + 3) * 4 = 140.
            uint8_t* p = &px[(y * w + x) * 4];
            bool top = y < h / 2;
            p[0] = top ? 255 : 0;
            p[1] = 255;
            p[2] = top ? 0 : 255;
            p[3] = 255;
        }
    RefPtr<Image> img(new Image());
    // Gives up the reference that came with new, leaving the RefPtr as the only owner; without
    // this the image would leak.
    img->release();
    img->initWithRawData(px.data(), px.size(), w, h);
    Sprite* s = Sprite::createWithTexture(Director::getInstance()->getTextureCache()->addImage(img.get(), "halves"));
    s->setScale(8);
    s->setPosition(64, 64);
    scene->addChild(s);
    env.frame();
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(64, 80)), Color4B(255, 255, 0, 255), 2));
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(64, 48)), Color4B(0, 255, 255, 255), 2));
}

// Position, rotation and tint differ from sprite to sprite, yet none of them may split the batch.
// The quad count guards against reaching one draw call by dropping sprites.
TEST_F(RenderTest, HundredSpritesOfOneTextureAreOneDrawCall) {
    Texture2D* tex = solidTexture("one", Color4B(255, 255, 255, 255), 4, 4);
    for (int i = 0; i < 100; ++i) {
        Sprite* s = Sprite::createWithTexture(tex);
        // A 10 x 10 grid with a step of 12: i = 37 is column 7, row 3, at (90, 42). The last
        // centre is 114, so all centres stay inside the target.
        s->setPosition(static_cast<float>(i % 10) * 12 + 6, static_cast<float>(i / 10) * 12 + 6);
        s->setRotation(static_cast<float>(i * 7));
        s->setColor(Color3B(static_cast<uint8_t>(i * 2), 100, 200));
        scene->addChild(s);
    }
    env.frame();
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawCalls(), 1u);
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawnQuads(), 100u);
}

TEST_F(RenderTest, TheDriverWarmUpLeavesTheFrameAndTheGlStateAsTheyWere) {
    scene->addChild(LayerColor::create(Color4B(200, 40, 90, 255)));
    env.frame();
    const Color4B before = env.pixelAt(Vec2(64, 64));
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->setTarget(renderer->getDefaultTarget());
    warmUpDriver(renderer);
    EXPECT_EQ(renderer->getDrawCalls(), 0u);  // not counted as the game's draws
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(64, 64)), before, 0)) << describe(env.pixelAt(Vec2(64, 64)));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    GLboolean mask[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
    GLint stencilWrites = 0;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilWrites);
    EXPECT_EQ(stencilWrites & 0xFF, 0xFF);
    // The next frames draw as before.
    env.frame();
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(64, 64)), before, 0));
}

// Only neighbours in draw order can share a call. Two textures taking turns over ten sprites
// therefore cost ten calls, not two, because regrouping them would change what is drawn on top.
TEST_F(RenderTest, AlternatingTexturesOrBlendFunctionsBreakTheBatch) {
    Texture2D* a = solidTexture("a", Color4B(255, 0, 0, 255), 4, 4);
    Texture2D* b = solidTexture("b", Color4B(0, 255, 0, 255), 4, 4);
    for (int i = 0; i < 10; ++i) scene->addChild(Sprite::createWithTexture(i % 2 ? a : b));
    env.frame();
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawCalls(), 10u);

    scene->removeAllChildren();
    for (int i = 0; i < 6; ++i) {
        Sprite* s = Sprite::createWithTexture(a);
        // Gives two runs of three with the same texture, so only the blend function can cause the
        // second call.
        if (i >= 3) s->setBlendFunc(BlendFunc::ADDITIVE);
        scene->addChild(s);
    }
    env.frame();
    // Two rather than twelve: the counter covers the latest frame, not the sum of both.
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawCalls(), 2u);
}

TEST_F(RenderTest, TextureCacheEvictsByKeyAndDropsUnusedTextures) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* kept = solidTexture("kept", Color4B(1, 2, 3, 255));
    solidTexture("unused", Color4B(4, 5, 6, 255));
    Sprite* holder = Sprite::createWithTexture(kept);
    scene->addChild(holder);
    // An exact count, so it also relies on the fixture putting no textures of its own into the
    // cache.
    EXPECT_EQ(cache->getTextureCount(), 2u);
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey("kept"), kept);
    // Unlike the call above, this evicts a texture that is in use. The cache only forgets the key;
    // the sprite's own reference keeps the texture alive for the frame below.
    cache->removeTextureForKey("kept");
    EXPECT_EQ(cache->getTextureForKey("kept"), nullptr);
    // The sprite still holds and draws its texture.
    EXPECT_EQ(holder->getTexture(), kept);
    env.frame();
}

// Pins the behaviour at two sizes only: an unused 1024 x 768 picture goes at the end of a frame,
// an unused 300 x 300 one stays.
TEST_F(RenderTest, ABigPictureNobodyUsesLeavesTheCacheAfterTheFrame) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    const std::string big = env.dir().file("big.png"), other = env.dir().file("other.png"),
                      small = env.dir().file("small.png");
    ASSERT_TRUE(frosttest::writeSolidPng(big, 1024, 768, Color4B(200, 0, 0, 255)));
    ASSERT_TRUE(frosttest::writeSolidPng(other, 1024, 768, Color4B(0, 200, 0, 255)));
    ASSERT_TRUE(frosttest::writeSolidPng(small, 300, 300, Color4B(0, 0, 200, 255)));
    Sprite* background = Sprite::create(big);
    ASSERT_NE(background, nullptr);
    scene->addChild(background);
    // Loaded without a sprite, so it is unused from the start and has to survive both frames.
    ASSERT_NE(cache->addImage(small), nullptr);
    env.frame();
    EXPECT_NE(cache->getTextureForKey(big), nullptr) << "in use";
    // A scene swaps its background: the old one goes at the frame's end, the
    // small unused picture waits for the scene to leave.
    background->setTexture(other);
    env.frame();
    EXPECT_EQ(cache->getTextureForKey(big), nullptr);
    EXPECT_NE(cache->getTextureForKey(other), nullptr);
    EXPECT_NE(cache->getTextureForKey(small), nullptr);
}

// The cache goes by path and does not notice that the file changed: a second addImage returns the
// same red texture. Only after its key is removed does loading the path read the green file.
TEST_F(RenderTest, ReplacedFileIsReloadedAfterEviction) {
    std::string path = env.dir().file("pic.png");
    // The ASSERT returns from the lambda only, so a failed write is reported but the test carries
    // on.
    auto writePng = [&](Color4B c) { ASSERT_TRUE(frosttest::writeSolidPng(path, 4, 4, c)); };
    TextureCache* cache = Director::getInstance()->getTextureCache();
    writePng(Color4B(255, 0, 0, 255));
    Texture2D* first = cache->addImage(path);
    ASSERT_NE(first, nullptr);
    writePng(Color4B(0, 255, 0, 255));
    EXPECT_EQ(cache->addImage(path), first);  // still cached
    cache->removeTextureForKey(path);
    Sprite* s = Sprite::create(path);
    ASSERT_NE(s, nullptr);
    s->setScale(4);
    s->setPosition(64, 64);
    scene->addChild(s);
    env.frame();
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(64, 64)), Color4B(0, 255, 0, 255), 1));
}

TEST_F(RenderTest, MissingOrCorruptPictureGivesNullSpriteAndALogLine) {
    frosttest::LogCapture logs;
    EXPECT_EQ(Sprite::create("no/such/picture.png"), nullptr);
    EXPECT_TRUE(logs.contains("no/such/picture.png"));

    std::string junk = env.dir().file("junk.png");
    FileUtils::getInstance()->writeStringToFile("this is not a picture", junk);
    // Drops the lines of the first load, so the next check sees only what the junk file caused.
    logs.clear();
    EXPECT_EQ(Sprite::create(junk), nullptr);
    EXPECT_TRUE(logs.contains("junk.png"));
}

}  // namespace
