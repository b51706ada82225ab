// RenderTexture: drawing into it and reading back with rows top-down, the
// display sprite the right way up, clears, immediate rendering on end(), a
// redraw of one render texture scaled into another, and PNG saves with and
// without alpha, including a failed save that must keep the previous file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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

Texture2D* solid(const std::string& key, Color4B c) { return frosttest::solidTexture(key, c, 8, 8); }

// A sprite covering the rectangle (x, y, w, h), y up.
Sprite* block(const std::string& key, Color4B c, float x, float y, float w, float h) {
    Sprite* s = Sprite::createWithTexture(solid(key, c));
    s->setAnchorPoint(Vec2::ZERO);
    s->setPosition(x, y);
    s->setScale(w / 8, h / 8);
    return s;
}

Color4B pixel(const Image& img, int x, int row) {
    const uint8_t* p = img.getData() + (static_cast<size_t>(row) * img.getWidth() + x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

Renderer* renderer() { return Director::getInstance()->getRenderer(); }

class RenderTextureTest : public ::testing::Test {
protected:
    frosttest::Headless env{128, 128};

    // Red lower half, blue upper half.
    RenderTexture* twoTone(int w = 64, int h = 64) {
        RenderTexture* rt = RenderTexture::create(w, h);
        rt->beginWithClear(0, 0, 0, 0);
        block("red", Color4B(255, 0, 0, 255), 0, 0, w, h / 2.0f)->visit(renderer(), AffineTransform::IDENTITY, true);
        block("blue", Color4B(0, 0, 255, 255), 0, h / 2.0f, w, h / 2.0f)
            ->visit(renderer(), AffineTransform::IDENTITY, true);
        rt->end();
        return rt;
    }
};

TEST_F(RenderTextureTest, NewImageHasTopRowFirstAndIsPremultiplied) {
    RenderTexture* rt = twoTone();
    ASSERT_NE(rt, nullptr);
    Image* img = rt->newImage();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->getWidth(), 64);
    EXPECT_EQ(img->getHeight(), 64);
    EXPECT_TRUE(img->hasPremultipliedAlpha());
    EXPECT_TRUE(colorNear(pixel(*img, 10, 0), Color4B(0, 0, 255, 255), 0)) << describe(pixel(*img, 10, 0));
    EXPECT_TRUE(colorNear(pixel(*img, 10, 63), Color4B(255, 0, 0, 255), 0)) << describe(pixel(*img, 10, 63));
    img->release();
}

TEST_F(RenderTextureTest, BandsOfRowsReadAsTheSameRowsOfTheWholePicture) {
    RenderTexture* rt = twoTone(24, 40);
    ASSERT_NE(rt, nullptr);
    const size_t rowBytes = 24 * 4;
    std::vector<uint8_t> whole(rowBytes * 40);
    ASSERT_TRUE(rt->readPixelsInto(whole.data()));
    // Bands across the red / blue edge (row 20, bottom-up) and the last, short one.
    for (int first : {0, 14, 36}) {
        SCOPED_TRACE(first);
        const int rows = std::min(7, 40 - first);
        std::vector<uint8_t> band(rowBytes * rows, 0xee);
        ASSERT_TRUE(rt->readRowsInto(first, rows, band.data()));
        EXPECT_TRUE(std::equal(band.begin(), band.end(), whole.begin() + static_cast<long>(rowBytes) * first));
    }
    std::vector<uint8_t> spare(rowBytes * 8);
    EXPECT_FALSE(rt->readRowsInto(36, 8, spare.data())) << "past the top row";
    EXPECT_FALSE(rt->readRowsInto(-1, 2, spare.data()));
}

TEST_F(RenderTextureTest, DisplaySpriteShowsThePictureUprightCentredOnTheNode) {
    Director::getInstance()->setClearColor(Color4F(0, 0, 0, 1));
    RenderTexture* rt = twoTone();
    Scene* scene = Scene::create();
    rt->setPosition(64, 64);
    scene->addChild(rt);
    Director::getInstance()->runWithScene(scene);
    env.frame();
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(64, 40)), Color4B(255, 0, 0, 255), 0))
        << describe(env.pixelAt(Vec2(64, 40)));
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(64, 88)), Color4B(0, 0, 255, 255), 0))
        << describe(env.pixelAt(Vec2(64, 88)));
    // The 64 x 64 picture spans 32..96 around the node's position.
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(20, 64)), Color4B(0, 0, 0, 255), 0));
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(108, 64)), Color4B(0, 0, 0, 255), 0));
    // World points convert into the picture's space through the node.
    EXPECT_TRUE(rt->getSprite()->convertToNodeSpace(Vec2(64, 64)).equals(Vec2(32, 32)));
}

TEST_F(RenderTextureTest, ClearsReplaceEverythingAndEndRendersAtOnce) {
    RenderTexture* rt = twoTone(16, 16);
    // end() flushed: no frame was run, yet the picture is there.
    RefPtr<Image> drawn(rt->newImage());
    drawn->release();
    EXPECT_EQ(pixel(*drawn, 4, 15).r, 255);

    rt->clear(0, 1, 0, 1);  // outside begin/end: at once
    RefPtr<Image> cleared(rt->newImage());
    cleared->release();
    for (int row : {0, 15}) EXPECT_TRUE(colorNear(pixel(*cleared, 4, row), Color4B(0, 255, 0, 255), 0));

    // Inside begin/end a clear lands in queue order: after the first block, before the second.
    rt->begin();
    block("red", Color4B(255, 0, 0, 255), 0, 0, 16, 16)->visit(renderer(), AffineTransform::IDENTITY, true);
    rt->clear(0, 0, 0, 0);
    block("blue", Color4B(0, 0, 255, 255), 0, 0, 16, 8)->visit(renderer(), AffineTransform::IDENTITY, true);
    rt->end();
    RefPtr<Image> ordered(rt->newImage());
    ordered->release();
    EXPECT_TRUE(colorNear(pixel(*ordered, 4, 15), Color4B(0, 0, 255, 255), 0)) << describe(pixel(*ordered, 4, 15));
    EXPECT_TRUE(colorNear(pixel(*ordered, 4, 0), Color4B(0, 0, 0, 0), 0)) << describe(pixel(*ordered, 4, 0));
}

TEST_F(RenderTextureTest, ScaledRedrawIntoASmallerTexture) {
    RenderTexture* big = twoTone(100, 60);
    Sprite* picture = big->getSprite();
    picture->setAnchorPoint(Vec2::ZERO);
    picture->setPosition(0, 0);
    picture->setScale(0.3f);
    RenderTexture* thumb = RenderTexture::create(30, 18);
    thumb->begin();
    picture->visit(renderer(), AffineTransform::IDENTITY, true);
    thumb->end();
    picture->setScale(1.0f);
    RefPtr<Image> img(thumb->newImage());
    img->release();
    EXPECT_EQ(img->getWidth(), 30);
    EXPECT_EQ(img->getHeight(), 18);
    EXPECT_TRUE(colorNear(pixel(*img, 15, 2), Color4B(0, 0, 255, 255), 2)) << describe(pixel(*img, 15, 2));
    EXPECT_TRUE(colorNear(pixel(*img, 15, 15), Color4B(255, 0, 0, 255), 2)) << describe(pixel(*img, 15, 15));
}

TEST_F(RenderTextureTest, BadSizeGivesNullAndALogLine) {
    frosttest::LogCapture logs;
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_TRUE(logs.contains("0x10"));
}

struct SaveCase {
    const char* name;
    bool withAlpha;
    int pngColorType;  // byte 25 of the file: 6 RGBA, 2 RGB
    Color4B expected;  // the half-transparent red pixel as decoded
};

class RenderTextureSaveTest : public RenderTextureTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(RenderTextureSaveTest, PngRoundTrip) {
    const SaveCase& c = GetParam();
    RenderTexture* rt = RenderTexture::create(20, 10);
    rt->beginWithClear(0, 0, 0, 0);
    // Premultiplied (128, 0, 0, 128) in the texture: straight red at half alpha.
    block("half-red", Color4B(255, 0, 0, 128), 0, 0, 20, 5)->visit(renderer(), AffineTransform::IDENTITY, true);
    block("green", Color4B(0, 255, 0, 255), 0, 5, 20, 5)->visit(renderer(), AffineTransform::IDENTITY, true);
    rt->end();
    ASSERT_TRUE(rt->saveToFile("capture.png", Image::Format::PNG, c.withAlpha));

    const std::string path = FileUtils::getInstance()->getWritablePath() + "capture.png";
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes[25], c.pngColorType);

    Image loaded;
    ASSERT_TRUE(loaded.initWithImageFile(path));
    EXPECT_EQ(loaded.getWidth(), 20);
    EXPECT_EQ(loaded.getHeight(), 10);
    EXPECT_TRUE(colorNear(pixel(loaded, 3, 0), Color4B(0, 255, 0, 255), 0)) << describe(pixel(loaded, 3, 0));
    EXPECT_TRUE(colorNear(pixel(loaded, 3, 9), c.expected, 2)) << describe(pixel(loaded, 3, 9));
}

INSTANTIATE_TEST_SUITE_P(Formats, RenderTextureSaveTest,
                         ::testing::Values(SaveCase{"rgba", true, 6, Color4B(255, 0, 0, 128)},
                                           // Without alpha the straight colour stays, fully opaque.
                                           SaveCase{"rgb", false, 2, Color4B(255, 0, 0, 255)}),
                         frosttest::CaseName{});

TEST_F(RenderTextureTest, FailedSaveKeepsThePreviousFile) {
    RenderTexture* rt = twoTone(16, 16);
    ASSERT_TRUE(rt->saveToFile("MyJuice.png", Image::Format::PNG, false));
    const std::string path = FileUtils::getInstance()->getWritablePath() + "MyJuice.png";
    const auto before = std::filesystem::file_size(path);

    // Block the temporary file the save writes first, then draw something else.
    std::filesystem::create_directory(path + ".tmp");
    rt->clear(1, 1, 1, 1);
    frosttest::LogCapture logs;
    bool callbackRan = false;
    EXPECT_FALSE(rt->saveToFile("MyJuice.png", Image::Format::PNG, false,
                                [&](RenderTexture*, const std::string& p) { callbackRan = p == path; }));
    EXPECT_TRUE(callbackRan);
    EXPECT_TRUE(logs.contains("MyJuice.png"));

    Image kept;
    ASSERT_TRUE(kept.initWithImageFile(path));
    EXPECT_EQ(std::filesystem::file_size(path), before);
    EXPECT_TRUE(colorNear(pixel(kept, 4, 0), Color4B(0, 0, 255, 255), 0)) << "the old picture is still there";
}

}  // namespace
