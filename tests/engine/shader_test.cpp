// Custom programs: a fragment stage with float, int, vec2 and sampler
// uniforms on the built-in vertex stage for already transformed quads, drawn
// into a render texture and read back; uniforms kept for later draws; the
// program cache by key; and the blend functions one/zero (replace) and
// zero/zero (clear) the scribble eraser paints and rubs out with.
#include <gtest/gtest.h>

#include <vector>

#include "engine.h"
#include "support/CaseName.h"
#include "support/Headless.h"
#include "support/LogCapture.h"
#include "support/TestPictures.h"

using namespace engine;
using frosttest::colorNear;
using frosttest::describe;

namespace {

constexpr uint32_t kGL_ZERO = 0, kGL_ONE = 1;

// Picks one channel of a second texture, shifted and scaled.
const char* const kChannelShader = R"(
#ifdef GL_ES
precision highp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_source;
uniform float u_gain;
uniform int u_channel;
uniform vec2 u_offset;
void main() {
    vec4 s = texture2D(u_source, v_texCoord + u_offset);
    float v = u_channel == 0 ? s.r : (u_channel == 1 ? s.g : s.b);
    gl_FragColor = vec4(v * u_gain, 0.0, 0.0, 1.0) * texture2D(u_texture, v_texCoord).a;
}
)";

// Brush-shaped stamp: discards where the brush is transparent.
const char* const kBrushShader = R"(
#ifdef GL_ES
precision highp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alpha_cut;
void main() {
    vec4 b = texture2D(u_texture, v_texCoord);
    if (b.a <= u_alpha_cut) discard;
    gl_FragColor = v_fragmentColor * b;
}
)";

// Left half one colour, right half another.
Texture2D* pictureOf(const std::string& key, int w, int h, Color4B left, Color4B right) {
    return frosttest::paintedTexture(key, w, h, [&](int x, int) { return x < w / 2 ? left : right; });
}

Texture2D* solid(const std::string& key, Color4B c) { return pictureOf(key, 8, 8, c, c); }

Color4B pixel(const Image& img, int x, int row) {
    const uint8_t* p = img.getData() + (static_cast<size_t>(row) * img.getWidth() + x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

Renderer* renderer() { return Director::getInstance()->getRenderer(); }

// Draws `node` into a fresh 32 x 16 render texture cleared to `clear`, reads it back.
RefPtr<Image> drawAndRead(RenderTexture* rt, Node* node) {
    rt->begin();
    node->visit(renderer(), AffineTransform::IDENTITY, true);
    rt->end();
    RefPtr<Image> img(rt->newImage());
    img->release();
    return img;
}

class ShaderTest : public ::testing::Test {
protected:
    frosttest::Headless env{64, 64};

    GLProgram* program(const char* fragment, const std::string& key) {
        GLProgram* p = GLProgram::createWithByteArrays(GLProgram::VERTEX_POSITION_TEXTURE_COLOR_NO_MVP, fragment);
        if (p) GLProgramCache::getInstance()->addGLProgram(p, key);
        return p;
    }
    // A sprite filling the 32 x 16 target.
    Sprite* filler(Texture2D* t) {
        Sprite* s = Sprite::createWithTexture(t);
        s->setAnchorPoint(Vec2::ZERO);
        s->setScale(32.0f / t->getPixelsWide(), 16.0f / t->getPixelsHigh());
        return s;
    }
};

struct UniformCase {
    const char* name;
    float gain;
    int channel;
    Vec2 offset;
    uint8_t left, right;  // expected red byte in the left and right halves
};

class ShaderUniformTest : public ShaderTest, public ::testing::WithParamInterface<UniformCase> {};

TEST_P(ShaderUniformTest, UniformsReachTheFragmentStage) {
    const UniformCase& c = GetParam();
    GLProgram* p = program(kChannelShader, "test.channel");
    ASSERT_NE(p, nullptr);
    Texture2D* source = pictureOf("source", 16, 16, Color4B(200, 100, 40, 255), Color4B(60, 220, 120, 255));
    Sprite* s = filler(solid("white", Color4B::WHITE));
    s->setGLProgram(p);
    GLProgramState* state = s->getGLProgramState();
    state->setUniformTexture("u_source", source);
    state->setUniformFloat("u_gain", c.gain);
    state->setUniformInt("u_channel", c.channel);
    state->setUniformVec2("u_offset", c.offset);

    RenderTexture* rt = RenderTexture::create(32, 16);
    RefPtr<Image> img = drawAndRead(rt, s);
    EXPECT_NEAR(pixel(*img, 4, 8).r, c.left, 1) << describe(pixel(*img, 4, 8));
    EXPECT_NEAR(pixel(*img, 28, 8).r, c.right, 1) << describe(pixel(*img, 28, 8));
}

INSTANTIATE_TEST_SUITE_P(Uniforms, ShaderUniformTest,
                         ::testing::Values(UniformCase{"red", 1.0f, 0, Vec2(0, 0), 200, 60},
                                           UniformCase{"red_at_half_gain", 0.5f, 0, Vec2(0, 0), 100, 30},
                                           UniformCase{"green_as_red", 1.0f, 1, Vec2(0, 0), 100, 220},
                                           UniformCase{"blue_as_red", 1.0f, 2, Vec2(0, 0), 40, 120},
                                           // Half a texture to the right: the left half samples the right colour.
                                           UniformCase{"offset_half_right", 1.0f, 0, Vec2(0.5f, 0), 60, 60}),
                         frosttest::CaseName{});

TEST_F(ShaderTest, UniformsStayForLaterDrawsUntilChanged) {
    GLProgram* p = program(kChannelShader, "test.channel");
    Texture2D* source = pictureOf("source", 16, 16, Color4B(200, 100, 40, 255), Color4B(60, 220, 120, 255));
    Sprite* s = filler(solid("white", Color4B::WHITE));
    s->setGLProgram(p);
    s->getGLProgramState()->setUniformTexture("u_source", source);
    s->getGLProgramState()->setUniformFloat("u_gain", 0.5f);
    s->getGLProgramState()->setUniformInt("u_channel", 0);
    s->getGLProgramState()->setUniformVec2("u_offset", Vec2());
    RenderTexture* rt = RenderTexture::create(32, 16);
    EXPECT_NEAR(pixel(*drawAndRead(rt, s), 4, 8).r, 100, 1);

    // Another sprite on the same program shares the engine's state for it.
    Sprite* other = filler(solid("white", Color4B::WHITE));
    other->setGLProgram(GLProgramCache::getInstance()->getGLProgram("test.channel"));
    EXPECT_EQ(other->getGLProgramState(), s->getGLProgramState());
    EXPECT_NEAR(pixel(*drawAndRead(rt, other), 4, 8).r, 100, 1) << "set once, still in force";

    s->getGLProgramState()->setUniformFloat("u_gain", 1.0f);
    EXPECT_NEAR(pixel(*drawAndRead(rt, other), 4, 8).r, 200, 1);
}

TEST_F(ShaderTest, CacheReplacesAProgramUnderTheSameKey) {
    GLProgram* first = program(kChannelShader, "test.key");
    GLProgram* second = program(kBrushShader, "test.key");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram("test.key"), second);
}

TEST_F(ShaderTest, BrokenFragmentSourceLogsAndGivesNull) {
    frosttest::LogCapture logs;
    EXPECT_EQ(GLProgram::createWithByteArrays(GLProgram::VERTEX_POSITION_TEXTURE_COLOR_NO_MVP, "void main( {"),
              nullptr);
    EXPECT_TRUE(logs.contains("fragment"));
}

TEST_F(ShaderTest, BlendOneZeroReplacesAndZeroZeroClearsUnderTheBrushShape) {
    RenderTexture* rt = RenderTexture::create(32, 16);
    rt->clear(0, 0, 1, 1);  // opaque blue canvas

    GLProgram* brushProgram = program(kBrushShader, "test.brush");
    // Brush: left half transparent, right half opaque.
    Texture2D* brushTexture = pictureOf("brush", 16, 16, Color4B(0, 0, 0, 0), Color4B(255, 255, 255, 255));
    Sprite* paint = filler(solid("half-red", Color4B(255, 0, 0, 128)));
    paint->setBlendFunc(BlendFunc{kGL_ONE, kGL_ZERO});
    RefPtr<Image> painted = drawAndRead(rt, paint);
    // One/zero: the source replaces the blue, translucency included.
    EXPECT_TRUE(colorNear(pixel(*painted, 10, 8), Color4B(128, 0, 0, 128), 1)) << describe(pixel(*painted, 10, 8));

    Sprite* eraser = filler(brushTexture);
    eraser->setGLProgram(brushProgram);
    eraser->getGLProgramState()->setUniformFloat("u_alpha_cut", 0.0f);
    eraser->setBlendFunc(BlendFunc{kGL_ZERO, kGL_ZERO});
    RefPtr<Image> erased = drawAndRead(rt, eraser);
    // Zero/zero: transparent black under the opaque part of the brush; the
    // discarded part keeps the paint.
    EXPECT_TRUE(colorNear(pixel(*erased, 28, 8), Color4B(0, 0, 0, 0), 0)) << describe(pixel(*erased, 28, 8));
    EXPECT_TRUE(colorNear(pixel(*erased, 4, 8), Color4B(128, 0, 0, 128), 1)) << describe(pixel(*erased, 4, 8));
}

}  // namespace
