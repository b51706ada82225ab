// Pictures asked for while loads are deferred (a frame's scene changes,
// updates and input) are decoded on worker threads: they come back at once
// with the size their file's header gives, and whatever draws, captures or
// reads them sees exactly the pixels a load on the spot gives. A fade holds
// its colour until the incoming scene's pictures are in (one it makes at its
// middle, until a frame after the last went up); a file that turns
// out not to decode shows nothing and is named once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/WorkCounters.h"
#include "engine.h"
#include "platform/ImageHeader.h"
#include "support/Headless.h"
#include "support/LogCapture.h"
#include "support/TestPictures.h"

using namespace engine;

namespace {

TextureCache* cache() { return Director::getInstance()->getTextureCache(); }

std::vector<uint8_t> pixelsOf(const Image& image) {
    return std::vector<uint8_t>(image.getData(), image.getData() + image.getDataLen());
}

// Writes a w x h PNG painted by `colourAt` (straight alpha).
void writePng(const std::string& path, int w, int h, const frosttest::PixelFn& colourAt) {
    const std::vector<uint8_t> px = frosttest::paintPixels(w, h, colourAt);
    RefPtr<Image> img(new Image());
    img->release();
    ASSERT_TRUE(img->initWithRawData(px.data(), px.size(), w, h));
    ASSERT_TRUE(img->saveToFile(path, false));
}

struct PictureCase {
    const char* name;
    int width, height;
    bool packed;  // small enough for an atlas page
};

class DeferredLoad : public ::testing::TestWithParam<PictureCase> {
protected:
    frosttest::Headless env{200, 200};
    Scene* scene = nullptr;

    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->setClearColor(Color4F(0.2f, 0.3f, 0.4f, 1));
        Director::getInstance()->runWithScene(scene);
        env.frame();
    }

    // Two sprites of the picture, one turned and flipped, one cut.
    void stage(const std::string& path) {
        Sprite* a = Sprite::create(path);
        ASSERT_NE(a, nullptr);
        a->setPosition(70, 90);
        a->setScale(60.0f / static_cast<float>(GetParam().width));
        a->setRotation(23);
        a->setFlippedX(true);
        Sprite* b = Sprite::create(path, Rect(3, 4, GetParam().width / 2.0f, GetParam().height / 2.0f));
        ASSERT_NE(b, nullptr);
        b->setPosition(150, 130);
        b->setScale(80.0f / static_cast<float>(GetParam().width));
        scene->addChild(a);
        scene->addChild(b);
    }

    std::vector<uint8_t> drawn() {
        env.frame();
        Image out;
        EXPECT_TRUE(env.capture(out));
        return pixelsOf(out);
    }
};

TEST_P(DeferredLoad, APendingPictureDrawsAsALoadOnTheSpot) {
    const PictureCase& c = GetParam();
    const std::string path = env.dir().file(std::string(c.name) + ".png");
    // Transparent margins (left out of an atlas page) round translucent content.
    writePng(path, c.width, c.height, [&](int x, int y) {
        const bool inside = x > c.width / 5 && y > c.height / 6 && x < c.width - 3 && y < c.height - 7;
        return inside ? Color4B(static_cast<uint8_t>(x * 255 / c.width), static_cast<uint8_t>(y * 255 / c.height),
                                (x / 3 + y / 3) % 2 ? 220 : 30, static_cast<uint8_t>(90 + (x * 7 + y) % 160))
                      : Color4B(0, 0, 0, 0);
    });

    stage(path);  // not deferred: decoded here
    const std::vector<uint8_t> onTheSpot = drawn();
    scene->removeAllChildren();
    cache()->removeAllTextures();

    {
        TextureCache::DeferredLoads deferred(cache());
        stage(path);
    }
    Texture2D* texture = cache()->getTextureForKey(path);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->isPending());
    EXPECT_EQ(texture->getContentSize(), Size(static_cast<float>(c.width), static_cast<float>(c.height)))
        << "the size comes from the header";
    EXPECT_EQ(cache()->getPendingLoadCount(), 1u) << "both sprites share one load";

    const std::vector<uint8_t> deferredPixels = drawn();
    EXPECT_FALSE(texture->isPending());
    EXPECT_EQ(texture->getAtlasPage() != nullptr, c.packed);
    EXPECT_EQ(deferredPixels, onTheSpot);
}

INSTANTIATE_TEST_SUITE_P(Pictures, DeferredLoad,
                         ::testing::Values(PictureCase{"SmallIntoAPage", 41, 29, true},
                                           PictureCase{"BigOnItsOwn", 520, 480, false}),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             return std::string(info.param.name);
                         });

class DeferredLoadTest : public ::testing::Test {
protected:
    frosttest::Headless env{120, 120};
    Scene* scene = nullptr;

    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->setClearColor(Color4F(0, 0, 0, 1));
        Director::getInstance()->runWithScene(scene);
        env.frame();
    }
};

TEST_F(DeferredLoadTest, AFadeHoldsItsColourUntilTheIncomingPicturesAreIn) {
    // More big pictures than the upload budget takes in the fade's first half.
    const std::string first = env.dir().file("big0.png");
    writePng(first, 600, 600, [](int x, int y) { return Color4B(255, static_cast<uint8_t>((x + y) % 256), 0, 255); });
    std::vector<std::string> paths{first};
    for (int i = 1; i < 40; ++i) {
        paths.push_back(env.dir().file("big" + std::to_string(i) + ".png"));
        std::filesystem::copy_file(first, paths.back());
    }
    Scene* incoming = Scene::create();
    TransitionFade* fade = nullptr;
    {
        TextureCache::DeferredLoads deferred(cache());
        for (const std::string& p : paths) {
            Sprite* s = Sprite::create(p);
            ASSERT_NE(s, nullptr);
            s->setPosition(60, 60);
            s->setScale(0.2f);
            incoming->addChild(s);
        }
        fade = TransitionFade::create(0.3f, incoming);
        Director::getInstance()->replaceScene(fade);
    }
    ASSERT_EQ(cache()->getPendingLoadCount(), paths.size());
    RefPtr<TransitionFade> holdFade(fade);

    // Until the incoming scene shows, the screen is the outgoing scene or the
    // curtain, never a scene with pictures missing.
    int frames = 0;
    while (Director::getInstance()->getRunningScene() != incoming && frames < 200) {
        env.frame();
        ++frames;
        if (!incoming->isVisible()) continue;
        EXPECT_EQ(cache()->getPendingLoadCount(), 0u) << "the incoming scene shows at frame " << frames;
        break;
    }
    EXPECT_GT(fade->getHeldFrames(), 0) << "the curtain held at its midpoint";
    EXPECT_LE(fade->getHeldFrames(), TransitionFade::kMaxHeldFrames);
    env.advance(0.3f);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), incoming);
    EXPECT_EQ(cache()->getPendingLoadCount(), 0u);
    const Color4B shown = env.pixelAt(Vec2(60, 60));
    EXPECT_EQ(shown.r, 255) << "the pictures show once the fade is over: " << frosttest::describe(shown);
    EXPECT_EQ(shown.b, 0) << frosttest::describe(shown);
}

// A scene made at the fade's middle asks for its pictures then, and for one
// more in its first update: the frame that first shows it uploads none of
// them (the colour holds a frame past the last upload and past new asks).
TEST_F(DeferredLoadTest, AFadeWithAMakerShowsItsSceneInAFrameThatUploadsNothing) {
    const std::string first = env.dir().file("pic0.png");
    writePng(first, 300, 300, [](int, int) { return Color4B(255, 0, 0, 255); });
    std::vector<std::string> paths{first};
    for (int i = 1; i < 12; ++i) {
        paths.push_back(env.dir().file("pic" + std::to_string(i) + ".png"));
        std::filesystem::copy_file(first, paths.back());
    }
    Scene* incoming = nullptr;
    Director::getInstance()->replaceScene(TransitionFade::createWithMaker(0.3f, [&] {
        incoming = Scene::create();
        for (size_t i = 0; i + 1 < paths.size(); ++i) incoming->addChild(Sprite::create(paths[i]));
        Scene* made = incoming;
        const std::string last = paths.back();
        made->schedule(
            [made, last](float) {
                made->addChild(Sprite::create(last));
                made->unschedule("one more");
            },
            "one more");
        return incoming;
    }));
    int frames = 0;
    for (; frames < 200; ++frames) {
        const uint64_t uploadsBefore = workCounters().uploads;
        env.frame();
        if (!incoming || !incoming->isVisible()) continue;
        EXPECT_EQ(workCounters().uploads, uploadsBefore) << "the first frame that shows the scene uploaded";
        EXPECT_EQ(cache()->getPendingLoadCount(), 0u);
        EXPECT_EQ(incoming->getChildrenCount(), paths.size()) << "the late picture was asked for under the colour";
        break;
    }
    EXPECT_LT(frames, 200) << "the incoming scene never showed";
}

TEST_F(DeferredLoadTest, AFileThatDoesNotDecodeShowsNothingAndIsNamedOnce) {
    // A whole header and then the data cut short.
    const std::string good = env.dir().file("good.png"), cut = env.dir().file("cut.png");
    writePng(good, 64, 48, [](int, int) { return Color4B(0, 255, 0, 255); });
    {
        std::ifstream in(good, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream out(cut, std::ios::binary);
        out.write(bytes.data(), 60);
    }
    frosttest::LogCapture log;
    Sprite* sprite = nullptr;
    {
        TextureCache::DeferredLoads deferred(cache());
        sprite = Sprite::create(cut);
        EXPECT_EQ(Sprite::create(env.dir().file("missing.png")), nullptr) << "a missing file fails at once, as before";
    }
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(64, 48));
    sprite->setPosition(60, 60);
    scene->addChild(sprite);
    env.frame();
    env.frame();
    EXPECT_EQ(env.pixelAt(Vec2(60, 60)), Color4B(0, 0, 0, 255)) << "a picture that did not decode shows nothing";
    EXPECT_EQ(cache()->getTextureForKey(cut), nullptr) << "asked for again, the file is tried again";
    const std::vector<std::string> lines = log.lines();
    auto linesNaming = [&](const std::string& path) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(path) != std::string::npos; });
    };
    EXPECT_EQ(linesNaming(cut), 1) << "the decoder names the file once";
    EXPECT_EQ(linesNaming(env.dir().file("missing.png")), 1) << "a missing file is named once too";
}

TEST_F(DeferredLoadTest, CapturesAndTextureChangesSeeTheRealPixels) {
    const std::string path = env.dir().file("stripes.png");
    writePng(path, 30, 20, [](int x, int) { return x % 2 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255); });
    writePng(env.dir().file("sharp.png"), 8, 8, [](int, int) { return Color4B(0, 255, 0, 255); });
    Sprite* sprite = nullptr;
    Texture2D* sharp = nullptr;
    {
        TextureCache::DeferredLoads deferred(cache());
        // A picture whose filtering changes while it loads.
        sharp = cache()->addImage(env.dir().file("sharp.png"));
        ASSERT_NE(sharp, nullptr);
        ASSERT_TRUE(sharp->isPending());
        sharp->setAliasTexParameters();
        EXPECT_FALSE(sharp->isPending()) << "changing a texture finishes its load first";
        EXPECT_FALSE(sharp->isAntiAlias());
        EXPECT_EQ(sharp->getAtlasPage(), nullptr) << "nearest filtering gets a texture of its own";
        sprite = Sprite::create(path);
        ASSERT_NE(sprite, nullptr);
    }
    ASSERT_TRUE(sprite->getTexture()->isPending());
    sprite->setScale(3);
    sprite->setPosition(45, 30);
    RenderTexture* target = RenderTexture::create(90, 60);
    ASSERT_NE(target, nullptr);
    target->beginWithClear(0, 0, 0, 0);
    sprite->visit(Director::getInstance()->getRenderer(), AffineTransform::IDENTITY, true);
    target->end();
    RefPtr<Image> captured(target->newImage());
    ASSERT_NE(captured.get(), nullptr);
    captured->release();
    // Columns of 3 pixels alternate blue and red from the left edge.
    const uint8_t* row = captured->getData() + static_cast<size_t>(30) * 90 * 4;
    EXPECT_EQ(row[1 * 4 + 2], 255) << "blue column";
    EXPECT_EQ(row[4 * 4 + 0], 255) << "red column";
    EXPECT_FALSE(sprite->getTexture()->isPending());
}

TEST_F(DeferredLoadTest, UploadsGoOldestFirstAFewAFrame) {
    // Pictures too big for an atlas page: each needs a texture of its own.
    const int w = 520, h = 480;
    const std::string first = env.dir().file("wide0.png");
    writePng(first, w, h, [](int x, int) { return Color4B(static_cast<uint8_t>(x % 256), 90, 200, 255); });
    std::vector<Texture2D*> textures;
    {
        TextureCache::DeferredLoads deferred(cache());
        for (int i = 0; i < 12; ++i) {
            const std::string p = i == 0 ? first : env.dir().file("wide" + std::to_string(i) + ".png");
            if (i > 0) std::filesystem::copy_file(first, p);
            textures.push_back(cache()->addImage(p));
            ASSERT_NE(textures.back(), nullptr);
        }
    }
    auto pending = [&] {
        std::vector<bool> out;
        for (Texture2D* t : textures) out.push_back(t->isPending());
        return out;
    };
    ASSERT_EQ(cache()->getPendingLoadCount(), textures.size());

    cache()->uploadPendingTextures(0);
    EXPECT_EQ(pending(), std::vector<bool>({false, true, true, true, true, true, true, true, true, true, true, true}))
        << "a budget too small for any picture still takes the oldest one";

    // New storage costs kNewStorageWeight copies: room for two and a half.
    const uint64_t onePicture = static_cast<uint64_t>(w) * h * (1 + TextureLoader::kNewStorageWeight);
    cache()->uploadPendingTextures(onePicture * 5 / 2);
    EXPECT_EQ(pending(), std::vector<bool>({false, false, false, true, true, true, true, true, true, true, true, true}))
        << "then the next ones in the order they were asked for, as far as the budget goes";

    // The director's frames take the rest over several frames, not in one.
    env.frame();
    const size_t afterOneFrame = cache()->getPendingLoadCount();
    EXPECT_GT(afterOneFrame, 0u) << "one frame does not upload nine big pictures";
    EXPECT_LT(afterOneFrame, 9u) << "each frame uploads some";
    for (int i = 0; i < 20 && cache()->getPendingLoadCount() > 0; ++i) env.frame();
    EXPECT_EQ(cache()->getPendingLoadCount(), 0u);
    for (Texture2D* t : textures) EXPECT_NE(t->getName(), 0u);
}

TEST_F(DeferredLoadTest, PicturesATouchAsksForGoUpFromTheFrameAfterTheNext) {
    // The frame after a touch pays for what the touch built; its pictures
    // wait one more frame, unless something draws them.
    writePng(env.dir().file("tapped.png"), 30, 30, [](int, int) { return Color4B(0, 200, 0, 255); });
    Texture2D* texture = nullptr;
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        texture = cache()->addImage(env.dir().file("tapped.png"));
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    env.press(Vec2(60, 60));
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->isPending());
    env.frame();
    EXPECT_TRUE(texture->isPending()) << "not in the frame right after the touch";
    env.frame();
    EXPECT_FALSE(texture->isPending()) << "in the frame after that";
    env.release(Vec2(60, 60));
}

TEST_F(DeferredLoadTest, APendingPictureLetGoWhileItLoadsIsDroppedAndCanBeAskedForAgain) {
    const std::string path = env.dir().file("gone.png");
    writePng(path, 40, 40, [](int, int) { return Color4B(255, 0, 255, 255); });
    {
        TextureCache::DeferredLoads deferred(cache());
        Texture2D* texture = cache()->addImage(path);
        ASSERT_NE(texture, nullptr);
        ASSERT_TRUE(texture->isPending());
    }
    // Nothing uses it: a scene change's clean-up lets it go before it is in.
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->getTextureForKey(path), nullptr);
    EXPECT_EQ(cache()->getPendingLoadCount(), 0u) << "its load is dropped with it";
    env.frame();
    env.frame();

    // A sprite holds the next one while the cache lets it go: it still draws.
    Sprite* sprite = nullptr;
    {
        TextureCache::DeferredLoads deferred(cache());
        sprite = Sprite::create(path);
        ASSERT_NE(sprite, nullptr);
    }
    ASSERT_TRUE(sprite->getTexture()->isPending());
    cache()->removeTextureForKey(path);
    sprite->setPosition(60, 60);
    scene->addChild(sprite);
    env.frame();
    EXPECT_FALSE(sprite->getTexture()->isPending());
    EXPECT_EQ(env.pixelAt(Vec2(60, 60)), Color4B(255, 0, 255, 255)) << frosttest::describe(env.pixelAt(Vec2(60, 60)));
}

// The header gives the size the decoder gives, for every picture of the
// content pack (JPEG frames after their tables, PNG IHDR).
TEST(ImageHeader, GivesTheDecodedSizeOfThePacksPictures) {
    frosttest::Headless env{16, 16};
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(FileUtils::getInstance()->getAssetRoot())) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".jpg" && ext != ".png") continue;
        // Every JPEG, one PNG in five: the PNG header is a fixed layout.
        if (ext == ".png" && checked++ % 5) continue;
        ImageSize size;
        ASSERT_TRUE(readImageSizeOfFile(entry.path().string(), size)) << entry.path();
        Image image;
        ASSERT_TRUE(image.initWithImageFile(entry.path().string())) << entry.path();
        EXPECT_EQ(size.width, image.getWidth()) << entry.path();
        EXPECT_EQ(size.height, image.getHeight()) << entry.path();
    }
    EXPECT_GT(checked, 20);
    const uint8_t notAPicture[] = "GIF89a this is not a PNG or JPEG at all";
    ImageSize size;
    EXPECT_FALSE(readImageSize(notAPicture, sizeof notAPicture, size));
    const uint8_t truncatedJpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F'};
    EXPECT_FALSE(readImageSize(truncatedJpeg, sizeof truncatedJpeg, size));
}

}  // namespace
