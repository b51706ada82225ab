// ClippingNode: the stencil alpha threshold and inverted flag inside a render
// texture with a stencil buffer, nesting on screen, and the stencil's own
// program being put back after the stencil pass.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine.h"
#include "support/CaseName.h"
#include "support/Headless.h"
#include "support/TestPictures.h"

using namespace engine;
using frosttest::colorNear;
using frosttest::describe;

namespace {

// Pictures are 8 x 8, so scales below count in eights: scale (8, 4) covers 64 x 32, and scale 16
// the whole 128 x 128 view.
Texture2D* solid(const std::string& key, Color4B c) { return frosttest::solidTexture(key, c, 8, 8); }

// Pixel of a read-back image at a point measured from the bottom-left.
Color4B pixel(const Image& img, int x, int yUp) {
    // Rows are stored from the top down with 4 bytes a pixel, so the height from the bottom is
    // flipped: in an image 32 high, yUp 16 reads row 15.
    const uint8_t* p = img.getData() + (static_cast<size_t>(img.getHeight() - 1 - yUp) * img.getWidth() + x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

class ClippingTest : public ::testing::Test {
protected:
    frosttest::Headless env{128, 128};
};

// Four vertical bands of stencil alpha: 0, 12 (0.047), 13 (0.051), 255.
const uint8_t kBandAlpha[4] = {0, 12, 13, 255};

struct ThresholdCase {
    const char* name;
    float threshold;
    bool inverted;
    // Indexed like kBandAlpha, so {false, false, true, true} means the content shows over alphas
    // 13 and 255 only.
    bool shows[4];  // per band: the clipped content is visible
};

// ClippingTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class ClippingThresholdTest : public ClippingTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(ClippingThresholdTest, ContentShowsOnlyWhereStencilAlphaPasses) {
    const ThresholdCase& tc = GetParam();
    // The 64 columns split into four bands of 16: x / 16 gives 0 for columns 0 to 15 and 3 for 48
    // to 63, so the index stays within kBandAlpha.
    Texture2D* mask = frosttest::paintedTexture("bands", 64, 32,
                                                [](int x, int) { return Color4B(255, 255, 255, kBandAlpha[x / 16]); });
    Sprite* stencil = Sprite::createWithTexture(mask);
    // With the anchor at its corner and no position set, the sprite starts at the origin, so band
    // edges fall on whole pixels of the render texture.
    stencil->setAnchorPoint(Vec2::ZERO);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(tc.threshold);
    clip->setInverted(tc.inverted);
    Sprite* content = Sprite::createWithTexture(solid("red", Color4B(255, 0, 0, 255)));
    content->setAnchorPoint(Vec2::ZERO);
    content->setScale(8, 4);  // 64 x 32, the stencil's size
    clip->addChild(content);

    RenderTexture* rt =
        RenderTexture::create(64, 32, RenderTexture::PixelFormat::RGBA8888, RenderTexture::DEPTH24_STENCIL8);
    ASSERT_NE(rt, nullptr);
    // Blocked bands are expected to keep this transparent black, so the clear colour and the
    // colour wanted below must agree.
    rt->beginWithClear(0, 0, 0, 0, 1, 0);
    // The node belongs to no scene, so it is visited by hand, between begin and end, for its draws
    // to land in the texture.
    clip->visit(Director::getInstance()->getRenderer(), AffineTransform::IDENTITY, true);
    rt->end();
    RefPtr<Image> img(rt->newImage());
    // newImage hands over a reference and the RefPtr holds one of its own; dropping the first
    // leaves img as the only owner.
    img->release();

    for (int band = 0; band < 4; ++band) {
        // Samples the middle of each band, x = 8, 24, 40 and 56, well away from the edges where
        // two alphas meet.
        Color4B got = pixel(*img, band * 16 + 8, 16);
        Color4B want = tc.shows[band] ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 0, 0);
        EXPECT_TRUE(colorNear(got, want, 0))
            << tc.name << " band alpha " << int(kBandAlpha[band]) << ": " << describe(got);
    }
}

// Alpha 12 and 13 sit on either side of 0.05, which is 12.75 of 255, so a small rounding error in
// the comparison would flip a band. The inverted case expects the exact opposite of the first.
INSTANTIATE_TEST_SUITE_P(Thresholds, ClippingThresholdTest,
                         ::testing::Values(
                             // The juice window's threshold: 0.05 and below blocks, above passes.
                             ThresholdCase{"threshold 0.05", 0.05f, false, {false, false, true, true}},
                             // Default: every stencil fragment writes, transparent texels too.
                             ThresholdCase{"no alpha test", 1.0f, false, {true, true, true, true}},
                             ThresholdCase{"threshold 0.5", 0.5f, false, {false, false, false, true}},
                             ThresholdCase{"inverted 0.05", 0.05f, true, {true, true, false, false}}),
                         frosttest::CaseName{});

// A target made without a stencil (made ahead, held cheaply) is given one
// just for a masked draw: it clips as one made with it, and the buffer
// dropped afterwards takes neither the picture nor its bytes with it.
TEST_F(ClippingTest, AStencilAddedForADrawAndDroppedAfterClipsAndKeepsThePicture) {
    Texture2D* mask = frosttest::paintedTexture("halves", 64, 32,
                                                [](int x, int) { return Color4B(255, 255, 255, x < 32 ? 0 : 255); });
    Sprite* stencil = Sprite::createWithTexture(mask);
    stencil->setAnchorPoint(Vec2::ZERO);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.05f);
    Sprite* content = Sprite::createWithTexture(solid("red", Color4B(255, 0, 0, 255)));
    content->setAnchorPoint(Vec2::ZERO);
    content->setScale(8, 4);
    clip->addChild(content);

    RenderTexture* rt = RenderTexture::create(64, 32);
    ASSERT_NE(rt, nullptr);
    const size_t before = RenderTexture::liveDepthStencilBytes();
    ASSERT_TRUE(rt->addDepthStencil());
    EXPECT_TRUE(rt->hasDepthStencil());
    EXPECT_EQ(RenderTexture::liveDepthStencilBytes(), before + 64 * 32 * 4);
    rt->beginWithClear(0, 0, 0, 0);
    clip->visit(Director::getInstance()->getRenderer(), AffineTransform::IDENTITY, true);
    rt->end();
    rt->dropDepthStencil();
    EXPECT_FALSE(rt->hasDepthStencil());
    EXPECT_EQ(RenderTexture::liveDepthStencilBytes(), before);
    RefPtr<Image> img(rt->newImage());
    img->release();
    EXPECT_TRUE(colorNear(pixel(*img, 8, 16), Color4B(0, 0, 0, 0), 0)) << describe(pixel(*img, 8, 16));
    EXPECT_TRUE(colorNear(pixel(*img, 56, 16), Color4B(255, 0, 0, 255), 0)) << describe(pixel(*img, 56, 16));
}

TEST_F(ClippingTest, StencilSpritesGetTheirProgramBackAfterThePass) {
    Sprite* stencil = Sprite::createWithTexture(solid("white", Color4B::WHITE));
    Sprite* inner = Sprite::createWithTexture(solid("white", Color4B::WHITE));
    // A child under the stencil shows whether the programs are put back through the whole subtree
    // and not just on its root.
    stencil->addChild(inner);
    GLProgramState* before = stencil->getGLProgramState();
    GLProgramState* innerBefore = inner->getGLProgramState();
    ClippingNode* clip = ClippingNode::create(stencil);
    // The default of 1.0 does no alpha test, so a lower threshold is needed to put the
    // alpha-tested pass to work.
    clip->setAlphaThreshold(0.05f);
    Scene* scene = Scene::create();
    scene->addChild(clip);
    Director::getInstance()->runWithScene(scene);
    env.frame();
    EXPECT_EQ(stencil->getGLProgramState(), before);
    EXPECT_EQ(inner->getGLProgramState(), innerBefore);
}

TEST_F(ClippingTest, NestedNodesShowOnlyTheOverlapOnScreen) {
    Director::getInstance()->setClearColor(Color4F(0, 0, 0, 1));
    Scene* scene = Scene::create();
    // Outer stencil: left half of the view; inner stencil: top half.
    Sprite* left = Sprite::createWithTexture(solid("white", Color4B::WHITE));
    left->setAnchorPoint(Vec2::ZERO);
    // 64 wide and 128 high. The inner stencil below is 128 wide and 64 high, raised by 64, so the
    // two share only the upper left quarter.
    left->setScale(8, 16);
    Sprite* top = Sprite::createWithTexture(solid("white", Color4B::WHITE));
    top->setAnchorPoint(Vec2::ZERO);
    top->setScale(16, 8);
    top->setPosition(0, 64);
    ClippingNode* outer = ClippingNode::create(left);
    ClippingNode* inner = ClippingNode::create(top);
    Sprite* green = Sprite::createWithTexture(solid("green", Color4B(0, 255, 0, 255)));
    green->setAnchorPoint(Vec2::ZERO);
    // The content fills the whole view, so any part of it that is missing was removed by the
    // clipping.
    green->setScale(16);
    inner->addChild(green);
    outer->addChild(inner);
    scene->addChild(outer);
    // A sprite after the clipping nodes is not clipped at all.
    Sprite* blue = Sprite::createWithTexture(solid("blue", Color4B(0, 0, 255, 255)));
    // Outside both stencils: this sprite would vanish if the clip state outlived the nodes.
    blue->setPosition(100, 20);
    scene->addChild(blue);
    Director::getInstance()->runWithScene(scene);
    env.frame();

    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(30, 100)), Color4B(0, 255, 0, 255), 0))
        << describe(env.pixelAt(Vec2(30, 100)));
    // One point for each way to fail: inside the inner stencil only, inside the outer only, and
    // inside neither.
    for (Vec2 p : {Vec2(100, 100), Vec2(30, 30), Vec2(80, 30)})
        EXPECT_TRUE(colorNear(env.pixelAt(p), Color4B(0, 0, 0, 255), 0)) << toString(p) << describe(env.pixelAt(p));
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(100, 20)), Color4B(0, 0, 255, 255), 0));
}

TEST_F(ClippingTest, WithoutStencilNodeNothingShowsUnlessInverted) {
    Director::getInstance()->setClearColor(Color4F(0, 0, 0, 1));
    Scene* scene = Scene::create();
    ClippingNode* clip = ClippingNode::create();
    Sprite* red = Sprite::createWithTexture(solid("red", Color4B(255, 0, 0, 255)));
    red->setPosition(64, 64);
    clip->addChild(red);
    scene->addChild(clip);
    Director::getInstance()->runWithScene(scene);
    env.frame();
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(64, 64)), Color4B(0, 0, 0, 255), 0));
    // The same node is switched between two frames, so the flag must be read anew on each visit.
    // With no stencil the passing area is empty, and its inverse is everything.
    clip->setInverted(true);
    env.frame();
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(64, 64)), Color4B(255, 0, 0, 255), 0));
}

}  // namespace
