// Next's two pictures are written behind the game (the picture writer's
// thread): the share scene must still show this drink's toppings, never the
// previous drink's or a half-written file, however slow the writer is; a
// failed write keeps the previous file and says so; leaving both scenes
// before the writer is done still ends with both files whole and right.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "2d/RenderTexture.h"
#include "2d/Scene.h"
#include "Items/Scribble/MyScribbleTouchNode.h"
#include "base/Director.h"
#include "base/WorkCounters.h"
#include "frame/GameController.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "platform/PictureWriter.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scenes/DecorationLayer.h"
#include "scenes/DecorationShareLayer.h"
#include "support/CaseName.h"
#include "support/DecorationEntry.h"
#include "support/GameHarness.h"
#include "ui/ControlButton.h"
#include "widgets/FillMaterialModel.h"

using namespace engine;
using frosttest::colorNear;
using frosttest::GameHarness;
using frosttest::rootLayer;

namespace {

std::string writable(const std::string& name) { return FileUtils::getInstance()->getWritablePath() + name; }

Color4B pixelAt(const Image& img, const Vec2& p) {  // p in points, y up
    const int x = static_cast<int>(p.x), row = img.getHeight() - 1 - static_cast<int>(p.y);
    const uint8_t* d = img.getData() + (static_cast<size_t>(row) * img.getWidth() + x) * 4;
    return Color4B(d[0], d[1], d[2], d[3]);
}

const Color4B kRed(255, 0, 0, 255);

class NextWrites : public ::testing::Test {
protected:
    std::unique_ptr<GameHarness> game = std::make_unique<GameHarness>(GameHarness::undrawn());
    DecorationLayer* decoration = nullptr;
    Vec2 foodAt, stickerAt;
    Size screen;

    void SetUp() override {
        game->frame();
        screen = DaxVisibleRect::getRealDesignSize();
        // The previous drink's pictures: red over the whole screen.
        writeSolid("MyFood.png", kRed);
        writeSolid("MySticker.png", kRed);

        decoration = frosttest::enterDecoration(*game);
        ASSERT_NE(decoration, nullptr);
        decoration->categoryDetailClicked(0, nullptr, 0);
        decoration->categoryDetailClicked(2, nullptr, 1);
        Node* sticker = decoration->getStickerLayer()->getChildren().at(0);
        sticker->setPosition(sticker->getPosition() + Vec2(0, 250));
        foodAt = decoration->getFoodLayer()->getChildren().at(0)->getPosition();
        stickerAt = sticker->getPosition();
        game->frame();
    }
    void TearDown() override {
        PictureWriter::getInstance()->holdForTesting(false);
        game.reset();
    }

    void writeSolid(const char* name, const Color4B& c) {
        const int w = static_cast<int>(screen.width), h = static_cast<int>(screen.height);
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4) px[i] = c.r, px[i + 1] = c.g, px[i + 2] = c.b, px[i + 3] = c.a;
        RefPtr<Image> img(new Image());
        img->release();
        ASSERT_TRUE(img->initWithRawData(px.data(), px.size(), w, h));
        ASSERT_TRUE(img->saveToFile(writable(name), false));
    }
    // The file as it is on disk now, decoded from its bytes.
    static RefPtr<Image> onDisk(const char* name) {
        const Data bytes = FileUtils::getInstance()->getDataFromFile(writable(name));
        RefPtr<Image> img(new Image());
        img->release();
        EXPECT_TRUE(img->initWithImageData(bytes.data(), bytes.size())) << name;
        return img;
    }
    void pressNext() {
        decoration->nextClicked(decoration->getNextBtn());
        game->advance((DecorationLayer::kFramesToLeave + 1) * frosttest::Headless::kFrame);
    }
    DecorationShareLayer* share() const { return dynamic_cast<DecorationShareLayer*>(rootLayer(game->topScene())); }

    // Both files hold this drink: the sprinkles in the food picture only, the
    // sticker in the sticker picture only, transparent elsewhere.
    void expectThisDrinkOnDisk() {
        RefPtr<Image> food = onDisk("MyFood.png"), sticker = onDisk("MySticker.png");
        ASSERT_EQ(food->getWidth(), static_cast<int>(screen.width));
        ASSERT_EQ(sticker->getHeight(), static_cast<int>(screen.height));
        EXPECT_EQ(pixelAt(*food, Vec2(5, 5)).a, 0);
        EXPECT_EQ(pixelAt(*sticker, Vec2(5, 5)).a, 0);
        EXPECT_GT(pixelAt(*food, foodAt).a, 200);
        EXPECT_EQ(pixelAt(*food, stickerAt).a, 0);
        EXPECT_GT(pixelAt(*sticker, stickerAt).a, 200);
        EXPECT_EQ(pixelAt(*sticker, foodAt).a, 0);
    }
};

struct WriterCase {
    const char* name;
    bool slow;  // the writer starts nothing until the share scene is up
};

class NextWritesAtAnySpeed : public NextWrites, public ::testing::WithParamInterface<WriterCase> {};

TEST_P(NextWritesAtAnySpeed, TheShareSceneShowsThisDrinkAndTheFilesEndWhole) {
    if (GetParam().slow) PictureWriter::getInstance()->holdForTesting(true);
    pressNext();
    DecorationShareLayer* l = share();
    ASSERT_NE(l, nullptr);
    if (GetParam().slow) {
        EXPECT_TRUE(PictureWriter::getInstance()->isPending(writable("MyFood.png"))) << "still being written";
        RefPtr<Image> old = onDisk("MySticker.png");
        EXPECT_TRUE(colorNear(pixelAt(*old, Vec2(5, 5)), kRed, 0)) << "the file is still the previous drink's";
    }
    // The toppings to eat are this drink's sprinkles, not the red screen.
    const int count = l->getEatCanvas()->getTargetPixelCount();
    EXPECT_GT(count, 1000);
    EXPECT_LT(count, static_cast<int>(screen.width * screen.height) / 4);
    // Nothing red on the screen: neither old picture is shown.
    for (const Vec2& p : {Vec2(30, 900), Vec2(600, 60), foodAt, stickerAt})
        EXPECT_FALSE(colorNear(game->headless().pixelAt(p), kRed, 30))
            << "at " << p.x << ", " << p.y << ": " << frosttest::describe(game->headless().pixelAt(p));

    PictureWriter::getInstance()->holdForTesting(false);
    PictureWriter::getInstance()->waitAll();
    expectThisDrinkOnDisk();
}

INSTANTIATE_TEST_SUITE_P(Writer, NextWritesAtAnySpeed,
                         ::testing::Values(WriterCase{"at_once", false}, WriterCase{"slow", true}),
                         frosttest::CaseName{});

// The share scene is pushed without a fade: the food is drawn straight into
// its eat canvas and counted, and the stickers drawn into a target of their
// own, on the frames before. Its own frame makes none of them again, and no
// picture of the drink is read back into a texture, then or later.
TEST_F(NextWrites, ThePushFrameMakesNoCanvasAndUploadsNoCapture) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    const int screenPixels = static_cast<int>(screen.width * screen.height);
    decoration->nextClicked(decoration->getNextBtn());
    RenderTexture* canvasBefore = nullptr;
    WorkCounters pushFrame;
    for (int frame = 0; frame <= DecorationLayer::kFramesToLeave && !share(); ++frame) {
        canvasBefore = decoration->getShareEntryAhead().eatCanvas.get();
        const WorkCounters before = workCounters();
        game->frame();
        pushFrame = workCounters() - before;
    }
    DecorationShareLayer* l = share();
    ASSERT_NE(l, nullptr);
    EXPECT_LT(pushFrame.uploadedPixels, static_cast<uint64_t>(screenPixels)) << "no screen-sized upload";
    ASSERT_NE(canvasBefore, nullptr);
    EXPECT_EQ(l->getEatCanvas()->getCanvas(), canvasBefore) << "the canvas the food was drawn into";
    EXPECT_EQ(decoration->getShareEntryAhead().eatCanvas, nullptr) << "taken by the share scene, not kept";
    EXPECT_EQ(decoration->getShareEntryAhead().stickers, nullptr) << "taken by the share scene, not kept";
    EXPECT_EQ(l->getEatCanvas()->getCanvas()->getPixelsWide(), static_cast<int>(screen.width));
    EXPECT_EQ(l->getEatCanvas()->getCanvas()->getPixelsHigh(), static_cast<int>(screen.height));
    game->frame();
    for (const char* name : {"MyFood.png", "MySticker.png"})
        EXPECT_EQ(cache->getTextureForKey(writable(name)), nullptr) << name << " is never uploaded";
    // The toppings to eat, counted and shown as from the pictures themselves.
    PictureWriter::getInstance()->waitAll();
    RefPtr<Image> onDiskFood = onDisk("MyFood.png");
    EXPECT_GT(l->getEatCanvas()->getTargetPixelCount(), 1000);
    EXPECT_EQ(l->getEatCanvas()->getTargetPixelCount(), MyScribbleTouchNode::calcute(onDiskFood.get()));
    EXPECT_GT(game->headless().pixelAt(foodAt).a, 200) << "the sprinkles are on the canvas";
    EXPECT_GT(game->headless().pixelAt(stickerAt).a, 200) << "the sticker shows";
    for (const Vec2& p : {Vec2(30, 900), Vec2(600, 60), foodAt, stickerAt})
        EXPECT_FALSE(colorNear(game->headless().pixelAt(p), kRed, 30)) << "at " << p.x << ", " << p.y;
}

TEST_F(NextWrites, AFailedWriteKeepsThePreviousFileAndSaysSo) {
    // A folder where the temporary file must go: the write cannot happen.
    ASSERT_EQ(::mkdir(writable("MyFood.png.tmp").c_str(), 0700), 0);
    pressNext();
    ASSERT_NE(share(), nullptr);
    EXPECT_GT(share()->getEatCanvas()->getTargetPixelCount(), 1000) << "this visit still has its toppings";
    PictureWriter::getInstance()->waitAll();
    EXPECT_TRUE(game->log().contains("cannot write MyFood.png; the previous picture stays"));
    RefPtr<Image> food = onDisk("MyFood.png");
    EXPECT_TRUE(colorNear(pixelAt(*food, Vec2(5, 5)), kRed, 0)) << "the previous picture, whole";
    RefPtr<Image> sticker = onDisk("MySticker.png");
    EXPECT_GT(pixelAt(*sticker, stickerAt).a, 200) << "the other picture is written as usual";
}

TEST_F(NextWrites, LeavingBothScenesMidWriteStillWritesBothFiles) {
    PictureWriter::getInstance()->holdForTesting(true);
    pressNext();
    ASSERT_NE(share(), nullptr);
    GameController::getInstance()->returnDecorationSceneFromShareScene();
    GameController::getInstance()->enterHomeScene();
    game->advance(1.0f);
    ASSERT_EQ(rootLayer(game->topScene())->getName(), "HomeLayer");
    Director::getInstance()->getTextureCache()->removeUnusedTextures();

    PictureWriter::getInstance()->holdForTesting(false);
    PictureWriter::getInstance()->waitAll();
    expectThisDrinkOnDisk();
}

}  // namespace
