// A scene covered by a pushed one draws nothing: the pictures of files that
// only it uses give up their GL storage (a picture of its own) or their atlas
// page's (a page all of whose pictures are the covered scene's), and report
// pending. A pop brings them back through the deferred loads while the top
// scene stays on screen; the uncovered scene's first frame is the frame it
// showed before the push. Anything that cannot be loaded again exactly, or
// that the top scene draws, keeps its pixels; a given-up picture drawn early
// loads on the spot.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine.h"
#include "support/CaseName.h"
#include "support/Headless.h"
#include "support/TestPictures.h"

using namespace engine;

namespace {

TextureCache* cache() { return Director::getInstance()->getTextureCache(); }
Director* director() { return Director::getInstance(); }

void writePng(const std::string& path, int w, int h, int seed) {
    const std::vector<uint8_t> px = frosttest::paintPixels(w, h, [&](int x, int y) {
        // Translucent content inside transparent margins, different for each seed.
        const bool inside = x > w / 6 && y > h / 5 && x < w - 2 && y < h - 3;
        return inside ? Color4B(static_cast<uint8_t>(x * 255 / w + seed * 40), static_cast<uint8_t>(y * 255 / h),
                                static_cast<uint8_t>((x / 3 + y / 2 + seed) % 2 ? 210 : 40),
                                static_cast<uint8_t>(100 + (x * 5 + y + seed) % 150))
                      : Color4B(0, 0, 0, 0);
    });
    RefPtr<Image> img(new Image());
    img->release();
    ASSERT_TRUE(img->initWithRawData(px.data(), px.size(), w, h));
    ASSERT_TRUE(img->saveToFile(path, false));
}

Sprite* place(Node* parent, Sprite* sprite, float x, float y, float scale) {
    EXPECT_NE(sprite, nullptr);
    if (!sprite) return nullptr;
    sprite->setPosition(x, y);
    sprite->setScale(scale);
    parent->addChild(sprite);
    return sprite;
}

class CoveredScene : public ::testing::Test {
protected:
    frosttest::Headless env{200, 200};
    Scene* below = nullptr;
    std::string smallA, smallB, big, shared, topsOwn;

    void SetUp() override {
        smallA = env.dir().file("small_a.png");
        smallB = env.dir().file("small_b.png");
        big = env.dir().file("big.png");
        shared = env.dir().file("shared.png");
        topsOwn = env.dir().file("tops_own.png");
        writePng(smallA, 40, 30, 1);
        writePng(smallB, 26, 44, 2);
        writePng(big, 520, 480, 3);
        writePng(shared, 500, 470, 4);
        writePng(topsOwn, 480, 500, 5);
        director()->setClearColor(Color4F(0.2f, 0.3f, 0.4f, 1));
        below = Scene::create();
        place(below, Sprite::create(big), 100, 100, 0.3f);
        place(below, Sprite::create(smallA), 60, 70, 1.5f)->setRotation(17);
        place(below, Sprite::create(smallB), 140, 120, 1.2f)->setFlippedX(true);
        place(below, Sprite::create(shared), 110, 150, 0.1f);
        // Pictures that fill the first atlas page and open the next: the
        // newest page, which keeps its pixels for the pictures still to come.
        for (int i = 0; i < 12; ++i) {
            const std::string path = env.dir().file("fill" + std::to_string(i) + ".png");
            writePng(path, 420, 420, 10 + i);
            place(below, Sprite::create(path), 20.0f * static_cast<float>(i), 20, 0.05f);
        }
        director()->runWithScene(below);
        env.frame();
    }

    // A scene over it that draws the shared picture and a big one of its own.
    Scene* pushTop() {
        Scene* top = Scene::create();
        place(top, Sprite::create(shared), 100, 100, 0.35f);
        place(top, Sprite::create(topsOwn), 50, 50, 0.1f);
        director()->pushScene(top);
        env.frame();  // the push frame: the covered scene's pictures go at its end
        return top;
    }

    std::vector<uint8_t> drawn() {
        env.frame();
        Image out;
        EXPECT_TRUE(env.capture(out));
        return std::vector<uint8_t>(out.getData(), out.getData() + out.getDataLen());
    }

    Texture2D* texture(const std::string& path) { return cache()->getTextureForKey(path); }
};

TEST_F(CoveredScene, GivesUpItsOwnPicturesAndGetsThemBackBeforeItShowsAgain) {
    const std::vector<uint8_t> beforePush = drawn();
    Texture2D* a = texture(smallA);
    Texture2D* b = texture(smallB);
    Texture2D* page = a->getAtlasPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(b->getAtlasPage(), page);
    ASSERT_NE(page, cache()->getAtlas().getPages().back());
    const size_t bytesBefore = Texture2D::liveTextureBytes();

    Scene* top = pushTop();
    for (Texture2D* t : {a, b, texture(big)}) {
        EXPECT_TRUE(t->isPending()) << t->getPath();
        EXPECT_TRUE(t->hasGivenUpPixels()) << t->getPath();
    }
    EXPECT_EQ(a->getAtlasPage(), page) << "a packed picture keeps its place";
    EXPECT_TRUE(cache()->getAtlas().isGivenUp(page));
    EXPECT_FALSE(cache()->getAtlas().isGivenUp(cache()->getAtlas().getPages().back()));
    EXPECT_FALSE(texture(shared)->isPending()) << "the top scene draws it";
    // The big picture's storage and the given-up pages' went; the top's own came.
    size_t pagesGone = 0;
    for (Texture2D* p : cache()->getAtlas().getPages()) pagesGone += cache()->getAtlas().isGivenUp(p);
    const size_t gone =
        520u * 480 * 4 + pagesGone * static_cast<size_t>(TextureAtlas::kPageSize) * TextureAtlas::kPageSize * 4;
    EXPECT_EQ(Texture2D::liveTextureBytes() + gone, bytesBefore + 480u * 500 * 4);

    // Back: the top scene stays until the uncovered pictures are in, through
    // the upload queue (no draws, so nothing can finish them on the spot).
    director()->setDrawingEnabled(false);
    director()->popScene();
    int frames = 0;
    for (; frames < 30 && director()->getRunningScene() == top; ++frames) {
        env.frame();
        if (director()->getRunningScene() == top) {
            EXPECT_TRUE(director()->isWaitingForUncoveredPictures());
        }
    }
    EXPECT_EQ(director()->getRunningScene(), below);
    EXPECT_GT(frames, 1) << "the page and the big picture take more than one frame's uploads";
    for (Texture2D* t : {a, b, texture(big)}) EXPECT_FALSE(t->isPending()) << t->getPath();
    director()->setDrawingEnabled(true);
    EXPECT_EQ(drawn(), beforePush);
}

TEST_F(CoveredScene, APopFollowedAtOnceByAnotherChangeBringsNothingBack) {
    pushTop();
    ASSERT_TRUE(texture(smallA)->hasGivenUpPixels());
    // Home from the top scene: back to the covered one and on to another in
    // one handler. The covered scene leaves; its pictures stay where they are.
    const uint64_t loadsBefore = cache()->getStartedLoadCount();
    director()->popScene();
    director()->replaceScene(Scene::create());
    env.frame();
    EXPECT_FALSE(director()->isWaitingForUncoveredPictures());
    EXPECT_EQ(cache()->getStartedLoadCount(), loadsBefore) << "no picture of the leaving scene is decoded again";
    env.frame();
    EXPECT_NE(director()->getRunningScene(), below);
}

TEST_F(CoveredScene, AGivenUpPictureDrawnEarlyLoadsOnTheSpot) {
    Scene* top = pushTop();
    Texture2D* a = texture(smallA);
    ASSERT_TRUE(a->hasGivenUpPixels());
    place(top, Sprite::createWithTexture(a), 40, 160, 2.0f);
    const std::vector<uint8_t> early = drawn();
    EXPECT_FALSE(a->isPending());

    // The same picture in a scene that had it from the start.
    director()->popScene();
    for (int i = 0; i < 30 && director()->isWaitingForUncoveredPictures(); ++i) env.frame();
    env.frame();
    Scene* again = Scene::create();
    place(again, Sprite::create(shared), 100, 100, 0.35f);
    place(again, Sprite::create(topsOwn), 50, 50, 0.1f);
    place(again, Sprite::create(smallA), 40, 160, 2.0f);
    director()->pushScene(again);
    env.frame();
    EXPECT_EQ(drawn(), early);
}

// Textures the covered scene draws that keep their pixels under it.
struct KeptCase {
    const char* name;
    std::function<Texture2D*(frosttest::Headless&, Scene*)> make;
};

const KeptCase kKept[] = {
    {"MadeInCode",
     [](frosttest::Headless&, Scene*) {
         RefPtr<Image> img(new Image());
         img->release();
         const std::vector<uint8_t> px(24 * 24 * 4, 200);
         img->initWithRawData(px.data(), px.size(), 24, 24);
         return cache()->addImage(img.get(), "made in code");
     }},
    {"RenderTarget",
     [](frosttest::Headless&, Scene* scene) {
         RenderTexture* rt = RenderTexture::create(32, 32);
         rt->clear(0.5f, 0.1f, 0.9f, 1);
         rt->setPosition(150, 40);
         scene->addChild(rt);
         return rt->getSprite()->getTexture();
     }},
    {"WrittenByTheGame",
     [](frosttest::Headless&, Scene*) {
         const std::string path = FileUtils::getInstance()->getWritablePath() + "written.png";
         writePng(path, 30, 30, 6);
         return cache()->addImage(path);
     }},
    {"ChangedSinceLoaded",
     [](frosttest::Headless& env, Scene*) {
         const std::string path = env.dir().file("changed.png");
         writePng(path, 30, 30, 7);
         Texture2D* t = cache()->addImage(path);
         const std::vector<uint8_t> px(4 * 4 * 4, 255);
         t->updateWithData(px.data(), 2, 2, 4, 4);
         return t;
     }},
};

class CoveredSceneKeeps : public CoveredScene, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(CoveredSceneKeeps, ThePixelsOf) {
    Texture2D* kept = GetParam().make(env, below);
    ASSERT_NE(kept, nullptr);
    place(below, Sprite::createWithTexture(kept), 30, 30, 1.0f);
    env.frame();
    pushTop();
    EXPECT_TRUE(texture(big)->hasGivenUpPixels()) << "the scene's other pictures go";
    EXPECT_FALSE(kept->isPending());
    EXPECT_FALSE(kept->hasGivenUpPixels());
}

INSTANTIATE_TEST_SUITE_P(Textures, CoveredSceneKeeps, ::testing::ValuesIn(kKept), frosttest::CaseName{});

}  // namespace
