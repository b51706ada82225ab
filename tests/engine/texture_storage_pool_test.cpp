// Storage of textures that went away, reused by new textures of the same
// size: the new texture shows its own pixels only, a blank one is
// transparent, other sizes get storage of their own, and what is kept goes
// after a while or when too much would be kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine.h"
#include "renderer/GL.h"
#include "renderer/TextureStoragePool.h"
#include "support/CaseName.h"
#include "support/Headless.h"

using namespace engine;

namespace {

constexpr int kSide = 256;  // 256 KiB: the smallest storage worth keeping

std::vector<uint8_t> solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = a;
    }
    return px;
}

// Every pixel of a texture, read through a framebuffer of its own.
std::vector<uint8_t> readTexture(const Texture2D* texture) {
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &fbo);
    return px;
}

bool allPixelsAre(const std::vector<uint8_t>& px, const std::vector<uint8_t>& expected) { return px == expected; }

class TextureStoragePoolTest : public ::testing::Test {
protected:
    frosttest::Headless env{64, 64};
    TextureStoragePool& pool = TextureStoragePool::shared();
    void SetUp() override { pool.clear(); }
    void TearDown() override { pool.clear(); }

    // A texture of its own storage filled with one colour (null: blank).
    static RefPtr<Texture2D> make(int w, int h, const std::vector<uint8_t>* px) {
        RefPtr<Texture2D> t(new Texture2D());
        t->release();
        if (px) EXPECT_TRUE(t->initWithData(px->data(), w, h, true));
        else EXPECT_TRUE(t->initWithData(nullptr, w, h, true));
        return t;
    }
};

struct ReuseCase {
    const char* name;
    int width, height;  // of the second texture; the first is kSide x kSide
    bool blank;         // the second is made without pixels
    bool reused;
};

const ReuseCase kReuseCases[] = {
    {"SameSizeTakesTheKeptStorage", kSide, kSide, false, true},
    {"ABlankTextureOnKeptStorageIsTransparent", kSide, kSide, true, true},
    {"AnotherSizeGetsStorageOfItsOwn", kSide, kSide * 2, false, false},
};

class StorageReuse : public TextureStoragePoolTest, public ::testing::WithParamInterface<ReuseCase> {};

TEST_P(StorageReuse, TheNewTextureShowsOnlyItsOwnPixels) {
    const ReuseCase& c = GetParam();
    const std::vector<uint8_t> red = solid(kSide, kSide, 255, 0, 0, 255);
    unsigned oldName = 0;
    {
        RefPtr<Texture2D> first = make(kSide, kSide, &red);
        oldName = first->getName();
    }
    EXPECT_EQ(pool.keptBytes(), static_cast<size_t>(kSide) * kSide * 4);

    const std::vector<uint8_t> blue = solid(c.width, c.height, 0, 0, 255, 255);
    RefPtr<Texture2D> second = make(c.width, c.height, c.blank ? nullptr : &blue);
    EXPECT_EQ(second->getName() == oldName, c.reused);
    const std::vector<uint8_t> expected = c.blank ? solid(c.width, c.height, 0, 0, 0, 0) : blue;
    EXPECT_TRUE(allPixelsAre(readTexture(second.get()), expected));
    EXPECT_EQ(pool.keptBytes() == 0, c.reused);
}

INSTANTIATE_TEST_SUITE_P(Cases, StorageReuse, ::testing::ValuesIn(kReuseCases), frosttest::CaseName());

TEST_F(TextureStoragePoolTest, KeptStorageIsDeletedAfterAWhile) {
    const std::vector<uint8_t> red = solid(kSide, kSide, 255, 0, 0, 255);
    unsigned name = 0;
    {
        RefPtr<Texture2D> t = make(kSide, kSide, &red);
        name = t->getName();
    }
    for (unsigned i = 0; i < TextureStoragePool::kKeepFrames; ++i) pool.endFrame();
    EXPECT_TRUE(glIsTexture(name));
    pool.endFrame();
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(pool.keptBytes(), 0u);
}

TEST_F(TextureStoragePoolTest, KeepingTooMuchLetsTheOldestGoAndSmallStorageIsNotKept) {
    // Half of what is kept each: two fill it.
    const int w = 1024, h = static_cast<int>(TextureStoragePool::kKeepBytes / 2 / (w * 4));
    const std::vector<uint8_t> px = solid(w, h, 0, 255, 0, 255);
    std::vector<RefPtr<Texture2D>> textures;
    std::vector<unsigned> names;
    for (int i = 0; i < 3; ++i) {
        textures.push_back(make(w, h, &px));
        names.push_back(textures.back()->getName());
    }
    textures.clear();  // the first goes first
    EXPECT_EQ(pool.keptBytes(), TextureStoragePool::kKeepBytes);
    EXPECT_FALSE(glIsTexture(names[0]));
    EXPECT_TRUE(glIsTexture(names[1]));
    EXPECT_TRUE(glIsTexture(names[2]));

    const std::vector<uint8_t> small = solid(16, 16, 0, 0, 0, 255);
    unsigned smallName = 0;
    {
        RefPtr<Texture2D> t = make(16, 16, &small);
        smallName = t->getName();
    }
    EXPECT_FALSE(glIsTexture(smallName));
    EXPECT_EQ(pool.keptBytes(), TextureStoragePool::kKeepBytes);
}

}  // namespace
