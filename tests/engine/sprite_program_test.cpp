// The renderer draws all-white draws of the default sprite program with a
// texture-only program, and white draws of opaque textures without
// blending: the picture must be the one the colour program and the blend
// draw, byte for byte, and a draw with any coloured vertex keeps the colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine.h"
#include "support/Headless.h"
#include "support/TestPictures.h"

using namespace engine;
using frosttest::colorNear;
using frosttest::describe;

namespace {

std::vector<uint8_t> ramps(int n, bool softDisc) {
    // Ramps of red and green, under a soft round alpha or opaque.
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (static_cast<float>(x) - 15.5f) / 16, dy = (static_cast<float>(y) - 15.5f) / 16;
            uint8_t* p = &px[static_cast<size_t>(y * n + x) * 4];
            p[0] = static_cast<uint8_t>(x * 8);
            p[1] = static_cast<uint8_t>(y * 8);
            p[2] = 153;
            p[3] = softDisc ? static_cast<uint8_t>(std::lround(std::max(0.0f, 1 - (dx * dx + dy * dy)) * 255)) : 255;
        }
    return px;
}

Texture2D* rampTexture(const char* key, bool softDisc) {
    const int n = 32;
    std::vector<uint8_t> px = ramps(n, softDisc);
    RefPtr<Image> img(new Image());
    img->release();
    img->initWithRawData(px.data(), px.size(), n, n);
    return Director::getInstance()->getTextureCache()->addImage(img.get(), key);
}

class SpriteProgramTest : public ::testing::Test {
protected:
    frosttest::Headless env{160, 160};
    Scene* scene = nullptr;
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->setClearColor(Color4F(0.1f, 0.2f, 0.3f, 1));
        Director::getInstance()->runWithScene(scene);
    }
    // Overlapping, rotated, scaled sprites of one texture (one draw call),
    // optionally all drawn through a state of their own.
    std::vector<uint8_t> drawDiscs(GLProgramState* own, Texture2D* tex = nullptr) {
        scene->removeAllChildren();
        if (!tex) tex = rampTexture("soft-disc", true);
        for (int i = 0; i < 12; ++i) {
            Sprite* s = Sprite::createWithTexture(tex);
            s->setPosition(20.0f + static_cast<float>(i * 11), 30.0f + static_cast<float>((i * 37) % 100));
            s->setRotation(static_cast<float>(i * 29));
            s->setScale(1.0f + 0.3f * static_cast<float>(i % 4));
            if (own) s->setGLProgramState(own);
            scene->addChild(s);
        }
        env.frame();
        Image shot;
        EXPECT_TRUE(env.capture(shot));
        return std::vector<uint8_t>(shot.getData(), shot.getData() + shot.getDataLen());
    }
};

TEST_F(SpriteProgramTest, WhiteSpritesDrawTheSamePictureAsTheColourProgram) {
    // The shared default state is swapped for the texture-only program; a
    // state of its own with the same colour program is drawn as it is.
    GLProgram* colour = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP);
    RefPtr<GLProgramState> own(GLProgramState::create(colour));
    ASSERT_FALSE(rampTexture("soft-disc", true)->isOpaque());  // so both draws blend
    const std::vector<uint8_t> textureOnly = drawDiscs(nullptr);
    const std::vector<uint8_t> withColour = drawDiscs(own.get());
    ASSERT_EQ(textureOnly.size(), withColour.size());
    ASSERT_FALSE(textureOnly.empty());
    size_t differing = 0;
    for (size_t i = 0; i < textureOnly.size(); ++i) differing += textureOnly[i] != withColour[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawCalls(), 1u);
}

TEST_F(SpriteProgramTest, OpaqueTexturesDrawnWithoutBlendingGiveTheBlendedPicture) {
    // A partial update makes the texture's opacity unknown, so the same
    // pixels then draw blended: the reference.
    Texture2D* tex = rampTexture("opaque-ramps", false);
    ASSERT_TRUE(tex->isOpaque());
    const std::vector<uint8_t> unblended = drawDiscs(nullptr, tex);
    const std::vector<uint8_t> px = ramps(32, false);
    tex->updateWithData(px.data(), 0, 0, 32, 32);
    ASSERT_FALSE(tex->isOpaque());
    const std::vector<uint8_t> blended = drawDiscs(nullptr, tex);
    ASSERT_EQ(unblended.size(), blended.size());
    size_t differing = 0;
    for (size_t i = 0; i < blended.size(); ++i) differing += unblended[i] != blended[i];
    EXPECT_EQ(differing, 0u);
}

TEST_F(SpriteProgramTest, OpacityIsKnownOnlyWhenEveryPixelHasFullAlpha) {
    // Odd and even pixel counts, the one translucent pixel first, inside or last.
    const struct {
        int width, translucentAt;  // -1: none
        bool opaque;
    } cases[] = {{1, -1, true}, {3, -1, true}, {4, -1, true}, {3, 2, false},
                 {4, 3, false}, {5, 0, false}, {5, 4, false}};
    for (const auto& c : cases) {
        std::vector<uint8_t> px(static_cast<size_t>(c.width) * 4, 255);
        if (c.translucentAt >= 0) px[static_cast<size_t>(c.translucentAt) * 4 + 3] = 254;
        RefPtr<Texture2D> tex(new Texture2D());
        tex->release();
        ASSERT_TRUE(tex->initWithData(px.data(), c.width, 1, true));
        EXPECT_EQ(tex->isOpaque(), c.opaque) << c.width << " pixels, translucent at " << c.translucentAt;
    }
}

TEST_F(SpriteProgramTest, OneTintedOrFadedSpriteKeepsItsColourInABatchOfWhiteOnes) {
    Texture2D* white = frosttest::solidTexture("white-4", Color4B(255, 255, 255, 255), 4, 4);
    const struct {
        Color3B color;
        uint8_t opacity;
        Color4B expected;
    } cases[] = {
        {Color3B(255, 0, 0), 255, Color4B(255, 0, 0, 255)},
        {Color3B(255, 255, 255), 128, Color4B(128, 128, 128, 255)},  // over black
    };
    Director::getInstance()->setClearColor(Color4F(0, 0, 0, 1));
    for (const auto& c : cases) {
        scene->removeAllChildren();
        for (int i = 0; i < 3; ++i) {
            Sprite* s = Sprite::createWithTexture(white);
            s->setScale(8);
            s->setPosition(30.0f + static_cast<float>(i * 50), 80);
            if (i == 1) {
                s->setColor(c.color);
                s->setOpacity(c.opacity);
            }
            scene->addChild(s);
        }
        env.frame();
        EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawCalls(), 1u);
        const Color4B middle = env.pixelAt(Vec2(80, 80)), side = env.pixelAt(Vec2(30, 80));
        EXPECT_TRUE(colorNear(middle, c.expected, 2)) << describe(middle);
        EXPECT_TRUE(colorNear(side, Color4B(255, 255, 255, 255), 1)) << describe(side);
    }
}

}  // namespace
