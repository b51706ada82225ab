// Small pictures loaded from files share atlas pages: they batch across
// pictures, draw the same pixels as textures of their own (edges, flips,
// sub-rectangles, scaling), leave with their last user, and step out of the
// page when a use needs a texture of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine.h"
#include "support/Headless.h"
#include "support/TestPictures.h"

using namespace engine;

namespace {

class TextureAtlasTest : public ::testing::Test {
protected:
    frosttest::Headless env{160, 160};
    Scene* scene = nullptr;
    TextureCache* cache() const { return Director::getInstance()->getTextureCache(); }

    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->setClearColor(Color4F(0.1f, 0.2f, 0.3f, 1));
        Director::getInstance()->runWithScene(scene);
        // Hard edges and translucent pixels, where a neighbour in the page would show.
        writePicture("stripes.png", 37, 23, [](int x, int y) {
            return Color4B(static_cast<uint8_t>(x * 7), static_cast<uint8_t>(255 - y * 11),
                           (x / 4 + y / 4) % 2 ? 255 : 0, static_cast<uint8_t>(x == 0 || y == 22 ? 255 : 60 + x * 5));
        });
        writePicture("dot.png", 9, 9, [](int x, int y) {
            const int d = (x - 4) * (x - 4) + (y - 4) * (y - 4);
            return Color4B(255, 255, 255, d <= 16 ? 255 : 0);
        });
    }

    void writePicture(const std::string& name, int w, int h, const frosttest::PixelFn& fn) {
        ASSERT_TRUE(frosttest::writePaintedPng(env.dir().file(name), w, h, fn));
    }

    // Sprites of both pictures turned, scaled, flipped and cut, side by side.
    void stage() {
        scene->removeAllChildren();
        const std::string stripes = env.dir().file("stripes.png"), dot = env.dir().file("dot.png");
        Sprite* a = Sprite::create(stripes);
        a->setPosition(40, 40);
        a->setScale(2.5f);
        a->setRotation(17);
        Sprite* b = Sprite::create(dot);
        b->setPosition(120, 40);
        b->setScale(7);
        Sprite* c = Sprite::create(stripes, Rect(5, 3, 20, 15));
        c->setPosition(40, 120);
        c->setScale(3);
        c->setFlippedX(true);
        Sprite* d = Sprite::create(stripes);
        d->setPosition(120, 120);
        d->setScale(0.6f);
        d->setFlippedY(true);
        for (Sprite* s : {a, b, c, d}) scene->addChild(s);
    }

    std::vector<uint8_t> draw() {
        env.frame();
        Image out;
        EXPECT_TRUE(env.capture(out));
        return std::vector<uint8_t>(out.getData(), out.getData() + out.getDataLen());
    }
};

TEST_F(TextureAtlasTest, PackedPicturesBatchAndDrawAsTheirOwnTextures) {
    cache()->setAtlasEnabled(false);
    stage();
    const std::vector<uint8_t> own = draw();
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawCalls(), 2u);  // the stripes, the dot
    scene->removeAllChildren();
    cache()->removeAllTextures();

    cache()->setAtlasEnabled(true);
    stage();
    const std::vector<uint8_t> packed = draw();
    Texture2D* stripes = cache()->getTextureForKey(env.dir().file("stripes.png"));
    Texture2D* dot = cache()->getTextureForKey(env.dir().file("dot.png"));
    ASSERT_NE(stripes, nullptr);
    ASSERT_NE(dot, nullptr);
    EXPECT_NE(stripes->getAtlasPage(), nullptr);
    EXPECT_EQ(stripes->getName(), dot->getName());
    EXPECT_EQ(stripes->getPixelsWide(), 37);
    EXPECT_EQ(dot->getContentSize(), Size(9, 9));
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawCalls(), 1u);

    ASSERT_EQ(own.size(), packed.size());
    int worst = 0;
    for (size_t i = 0; i < own.size(); ++i) worst = std::max(worst, std::abs(own[i] - packed[i]));
    EXPECT_LE(worst, 2) << "largest channel difference between packed and own textures";
}

TEST_F(TextureAtlasTest, PageLeavesWithItsLastPictureAndBigPicturesStayOut) {
    stage();
    draw();
    EXPECT_EQ(cache()->getAtlas().getPageCount(), 1u);
    EXPECT_FALSE(TextureAtlas::accepts(TextureAtlas::kPageSize, 10));
    EXPECT_FALSE(TextureAtlas::accepts(700, 700));
    EXPECT_FALSE(TextureAtlas::accepts(500, 400));
    EXPECT_TRUE(TextureAtlas::accepts(300, 300));

    scene->removeAllChildren();
    cache()->removeTextureForKey(env.dir().file("dot.png"));
    EXPECT_EQ(cache()->getAtlas().getPageCount(), 1u);  // the stripes are still cached
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->getAtlas().getPageCount(), 0u);
    EXPECT_EQ(cache()->getTextureCount(), 0u);
}

TEST_F(TextureAtlasTest, AFewSurvivorsOfAnOlderPageMoveToTheNewestAndThePageGoes) {
    stage();
    const std::vector<uint8_t> before = draw();
    // Big fillers after the two pictures until a second page opens; the
    // last one (on the new page) stays in use.
    std::vector<std::string> fillers;
    RefPtr<Texture2D> kept;
    for (int i = 0; cache()->getAtlas().getPageCount() < 2 && i < 20; ++i) {
        const std::string name = "filler" + std::to_string(i) + ".png";
        writePicture(name, 300, 300,
                     [i](int x, int y) { return Color4B(uint8_t(i * 20), uint8_t(x), uint8_t(y), 255); });
        fillers.push_back(env.dir().file(name));
        kept = RefPtr<Texture2D>(cache()->addImage(fillers.back()));
        ASSERT_NE(kept.get(), nullptr);
    }
    ASSERT_EQ(cache()->getAtlas().getPageCount(), 2u);
    Texture2D* stripes = cache()->getTextureForKey(env.dir().file("stripes.png"));
    ASSERT_NE(stripes->getAtlasPage(), kept->getAtlasPage());

    // The fillers of the first page go: the stripes and the dot are all that
    // is left of it, so they move and the page is freed.
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->getAtlas().getPageCount(), 1u);
    EXPECT_EQ(stripes->getAtlasPage(), kept->getAtlasPage());
    EXPECT_EQ(cache()->getTextureForKey(env.dir().file("dot.png"))->getName(), kept->getName());
    const std::vector<uint8_t> after = draw();
    ASSERT_EQ(before.size(), after.size());
    int worst = 0;
    size_t differing = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        worst = std::max(worst, std::abs(before[i] - after[i]));
        differing += before[i] != after[i];
    }
    // Other texture coordinates round a little differently.
    EXPECT_LE(worst, 2) << differing << " bytes differ: the moved pictures draw the same pixels";

    // A page held by someone the cache does not know stays where it is.
    RefPtr<Texture2D> outside(stripes->getAtlasPage());
    for (size_t i = 0; i + 1 < fillers.size(); ++i) cache()->addImage(fillers[i]);  // fill up again, new page
    kept = nullptr;
    scene->removeAllChildren();
    env.frame();
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->getAtlas().getPageCount(), 1u) << "only the outside holder's page, nothing moved into it";
}

TEST_F(TextureAtlasTest, CompactionAfterASceneChangeMovesAFewPicturesAtATime) {
    stage();
    const std::vector<uint8_t> before = draw();
    std::vector<RefPtr<Texture2D>> fillers;
    for (int i = 0; cache()->getAtlas().getPageCount() < 2 && i < 20; ++i) {
        const std::string name = "filler" + std::to_string(i) + ".png";
        writePicture(name, 300, 300,
                     [i](int x, int y) { return Color4B(uint8_t(i * 20), uint8_t(x), uint8_t(y), 255); });
        fillers.emplace_back(cache()->addImage(env.dir().file(name)));
        ASSERT_NE(fillers.back().get(), nullptr);
    }
    ASSERT_EQ(cache()->getAtlas().getPageCount(), 2u);
    Texture2D* newest = fillers.back()->getAtlasPage();
    fillers.erase(fillers.begin(), fillers.end() - 1);  // the first page's fillers go; the last one stays
    Texture2D* stripes = cache()->getTextureForKey(env.dir().file("stripes.png"));
    Texture2D* dot = cache()->getTextureForKey(env.dir().file("dot.png"));

    // As a scene change leaves it: the stripes and the dot move one a frame.
    cache()->removeUnusedTextures(false);
    EXPECT_EQ(cache()->getAtlas().getPageCount(), 2u) << "nothing moves at once";
    cache()->compactSome(1);
    EXPECT_EQ((stripes->getAtlasPage() == newest) + (dot->getAtlasPage() == newest), 1) << "one picture a move";
    EXPECT_EQ(cache()->getAtlas().getPageCount(), 2u);
    cache()->compactSome(1);
    EXPECT_EQ(stripes->getAtlasPage(), newest);
    EXPECT_EQ(dot->getAtlasPage(), newest);
    EXPECT_EQ(cache()->getAtlas().getPageCount(), 1u) << "the emptied page goes";
    cache()->compactSome(1);  // nothing left to do
    EXPECT_EQ(cache()->getAtlas().getPageCount(), 1u);

    const std::vector<uint8_t> after = draw();
    ASSERT_EQ(before.size(), after.size());
    int worst = 0;
    for (size_t i = 0; i < before.size(); ++i) worst = std::max(worst, std::abs(before[i] - after[i]));
    EXPECT_LE(worst, 2) << "the moved pictures draw the same pixels";
}

TEST_F(TextureAtlasTest, SurvivorsFillTheRoomBesideTallShelvesInsteadOfOpeningAPage) {
    stage();
    const std::vector<uint8_t> before = draw();
    auto load = [&](const std::string& name, int w, int h) {
        writePicture(name, w, h, [](int x, int y) { return Color4B(uint8_t(x * 3), uint8_t(y), 90, 255); });
        return RefPtr<Texture2D>(cache()->addImage(env.dir().file(name)));
    };
    // Fillers after the two pictures until a second page opens.
    RefPtr<Texture2D> opener;
    for (int i = 0; cache()->getAtlas().getPageCount() < 2 && i < 20; ++i)
        opener = load("filler" + std::to_string(i) + ".png", 300, 300);
    ASSERT_EQ(cache()->getAtlas().getPageCount(), 2u);
    // Narrow pictures open shelves down the second page until no new shelf
    // fits: most of its width is still free beside them.
    RefPtr<Texture2D> tall = load("tall.png", 40, 500), low = load("low.png", 40, 196);
    ASSERT_EQ(tall->getAtlasPage(), opener->getAtlasPage());
    ASSERT_EQ(low->getAtlasPage(), opener->getAtlasPage());

    // The first page's fillers go; the stripes and the dot move beside the
    // narrow pictures and the first page is freed, with no third page.
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->getAtlas().getPageCount(), 1u);
    Texture2D* stripes = cache()->getTextureForKey(env.dir().file("stripes.png"));
    ASSERT_NE(stripes, nullptr);
    EXPECT_EQ(stripes->getAtlasPage(), opener->getAtlasPage());
    const std::vector<uint8_t> after = draw();
    ASSERT_EQ(before.size(), after.size());
    int worst = 0;
    for (size_t i = 0; i < before.size(); ++i) worst = std::max(worst, std::abs(before[i] - after[i]));
    EXPECT_LE(worst, 2) << "the moved pictures draw the same pixels";
}

TEST_F(TextureAtlasTest, APictureTooTallForANewShelfGoesBesideTallerOnesInsteadOfOnANewPage) {
    // Nine 300 x 300 fillers: three shelves of three, 112 pixels left under
    // them and beside each shelf.
    for (int i = 0; i < 9; ++i) {
        const std::string name = "filler" + std::to_string(i) + ".png";
        writePicture(name, 300, 300,
                     [i](int x, int y) { return Color4B(uint8_t(i * 20), uint8_t(x), uint8_t(y), 255); });
        ASSERT_NE(cache()->addImage(env.dir().file(name)), nullptr);
    }
    ASSERT_EQ(cache()->getAtlas().getPageCount(), 1u);
    writePicture("narrow.png", 100, 150, [](int x, int y) {
        return Color4B(uint8_t(x * 2), uint8_t(y), (x / 5 + y / 5) % 2 ? 255 : 0, uint8_t(x % 7 ? 255 : 90));
    });
    const std::string narrow = env.dir().file("narrow.png");
    auto show = [&] {
        scene->removeAllChildren();
        Sprite* s = Sprite::create(narrow);
        s->setPosition(80, 80);
        s->setScale(0.9f);
        s->setRotation(9);
        scene->addChild(s);
        return draw();
    };
    const std::vector<uint8_t> packed = show();
    EXPECT_EQ(cache()->getAtlas().getPageCount(), 1u) << "a second page opened for it";
    EXPECT_EQ(cache()->getTextureForKey(narrow)->getName(),
              cache()->getTextureForKey(env.dir().file("filler0.png"))->getName());

    scene->removeAllChildren();
    cache()->removeAllTextures();
    cache()->setAtlasEnabled(false);
    const std::vector<uint8_t> own = show();
    ASSERT_EQ(own.size(), packed.size());
    int worst = 0;
    for (size_t i = 0; i < own.size(); ++i) worst = std::max(worst, std::abs(own[i] - packed[i]));
    EXPECT_LE(worst, 2) << "its neighbours on the shelf show at its edges";
    cache()->setAtlasEnabled(true);
}

TEST_F(TextureAtlasTest, TheRoomOfPicturesThatWentIsTakenAgainAndPagesDoNotPileUp) {
    auto load = [&](const std::string& name, int w, int h, uint8_t shade) {
        writePicture(name, w, h, [shade](int x, int y) { return Color4B(shade, uint8_t(x), uint8_t(y), 255); });
        return RefPtr<Texture2D>(cache()->addImage(env.dir().file(name)));
    };
    // A scene that keeps a few pictures and swaps the rest, as a list does
    // when another of its pages is shown: eight rounds of nine new 200 x 200
    // pictures, each round's going before the next comes.
    RefPtr<Texture2D> kept = load("kept.png", 200, 100, 10);
    Texture2D* page = kept->getAtlasPage();
    ASSERT_NE(page, nullptr);
    for (int round = 0; round < 8; ++round) {
        std::vector<RefPtr<Texture2D>> shown;
        for (int i = 0; i < 9; ++i)
            shown.push_back(load("round" + std::to_string(round) + "-" + std::to_string(i) + ".png", 200, 200,
                                 uint8_t(20 + round * 20 + i)));
        EXPECT_EQ(shown.back()->getAtlasPage(), page) << "round " << round;
        shown.clear();
        for (int i = 0; i < 9; ++i)
            cache()->removeUnusedTextureForKey(
                env.dir().file("round" + std::to_string(round) + "-" + std::to_string(i) + ".png"));
        env.frame();
    }
    EXPECT_EQ(cache()->getAtlas().getPageCount(), 1u) << "each round's pictures take the room of the round before";

    // Once a frame has drawn, the next picture of a gone one's size takes its very place.
    RefPtr<Texture2D> anchor = load("anchor.png", 50, 50, 40);  // keeps the page
    const int keptX = kept->getAtlasX(), keptY = kept->getAtlasY();
    kept = nullptr;
    cache()->removeUnusedTextureForKey(env.dir().file("kept.png"));
    env.frame();
    RefPtr<Texture2D> next = load("next.png", 200, 100, 30);
    EXPECT_EQ(next->getAtlasPage(), page);
    EXPECT_EQ(next->getAtlasX(), keptX);
    EXPECT_EQ(next->getAtlasY(), keptY);
}

// A scene whose pictures come and go fills the room they left on its own
// pages before a page opens, but never takes room on a page an earlier scene
// opened (that page goes when the earlier scene is covered or leaves).
TEST_F(TextureAtlasTest, AScenesPicturesTakeRoomOnItsOwnPagesFirstAndNeverOnAnEarlierScenes) {
    std::map<std::string, RefPtr<Texture2D>> pictures;
    auto load = [&](const std::string& name) {
        // Four to a page.
        writePicture(name + ".png", 340, 340, [](int x, int y) { return Color4B(uint8_t(x), uint8_t(y), 90, 255); });
        pictures[name] = cache()->addImage(env.dir().file(name + ".png"));
        return pictures[name]->getAtlasPage();
    };
    auto drop = [&](const std::string& name) {
        pictures.erase(name);
        cache()->removeUnusedTextureForKey(env.dir().file(name + ".png"));
    };
    const TextureAtlas& atlas = cache()->getAtlas();
    for (int i = 0; i < 4; ++i) load("earlier" + std::to_string(i));
    const Texture2D* earlier = pictures["earlier0"]->getAtlasPage();
    ASSERT_NE(earlier, nullptr);
    ASSERT_EQ(atlas.getPageCount(), 1u);

    Scene::create();  // the next scene is built
    for (int i = 0; i < 4; ++i) load("own" + std::to_string(i));
    const Texture2D* first = pictures["own0"]->getAtlasPage();
    const Texture2D* second = load("own4");
    ASSERT_NE(first, earlier);
    ASSERT_NE(second, first);
    drop("own0");
    drop("own1");
    drop("earlier0");
    env.frame();
    for (const char* name : {"next0", "next1", "next2"}) EXPECT_EQ(load(name), second) << name << ": the newest first";
    EXPECT_EQ(load("next3"), first) << "the room this scene's pictures left";
    EXPECT_EQ(load("next4"), first);
    const Texture2D* opened = load("next5");
    EXPECT_NE(opened, earlier) << "the earlier scene's page keeps its room";
    EXPECT_EQ(atlas.getPageCount(), 4u);
}

// A draw queued before its picture left the page (a texture of its own, a
// move) reads the page by its GL name and its old coordinates when the
// queue runs: the cell must still hold the picture then.
TEST_F(TextureAtlasTest, ADrawQueuedBeforeItsPictureLeftThePageStillDrawsThatPicture) {
    writePicture("drawn.png", 60, 60, [](int x, int y) { return Color4B(uint8_t(x * 4), 200, uint8_t(y * 4), 255); });
    writePicture("same-size.png", 60, 60, [](int, int) { return Color4B(255, 0, 0, 255); });
    const std::string drawn = env.dir().file("drawn.png");
    auto drawInto = [&](RenderTexture* rt, const std::function<void()>& meanwhile) {
        Sprite* s = Sprite::create(drawn);
        s->setPosition(40, 40);
        rt->beginWithClear(0, 0, 0, 0);
        s->visit(Director::getInstance()->getRenderer(), AffineTransform::IDENTITY, true);
        meanwhile();
        rt->end();
        std::vector<uint8_t> px(80 * 80 * 4);
        EXPECT_TRUE(rt->readPixelsInto(px.data()));
        return px;
    };
    RefPtr<RenderTexture> reference(RenderTexture::create(80, 80));
    const std::vector<uint8_t> want = drawInto(reference.get(), [] {});

    RefPtr<RenderTexture> target(RenderTexture::create(80, 80));
    RefPtr<Texture2D> loaded;
    const std::vector<uint8_t> got = drawInto(target.get(), [&] {
        Texture2D* picture = cache()->getTextureForKey(drawn);
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(picture->getAtlasPage(), nullptr);
        picture->setAliasTexParameters();  // a texture of its own: its cell leaves the page
        ASSERT_EQ(picture->getAtlasPage(), nullptr);
        loaded = cache()->addImage(env.dir().file("same-size.png"));  // a picture of its size comes meanwhile
    });
    ASSERT_EQ(got.size(), want.size());
    int worst = 0;
    for (size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(got[i] - want[i]));
    EXPECT_LE(worst, 2);
}

TEST_F(TextureAtlasTest, NearestFilteringOrASamplerGivesThePictureATextureOfItsOwn) {
    Sprite* s = Sprite::create(env.dir().file("stripes.png"));
    s->setPosition(80, 80);
    s->setScale(4);
    scene->addChild(s);
    Texture2D* tex = s->getTexture();
    ASSERT_NE(tex->getAtlasPage(), nullptr);
    RefPtr<Sprite> other(Sprite::create(env.dir().file("dot.png")));  // held across frames
    const unsigned pageName = other->getTexture()->getName();

    tex->setAliasTexParameters();
    EXPECT_EQ(tex->getAtlasPage(), nullptr);
    EXPECT_NE(tex->getName(), pageName);
    EXPECT_FALSE(tex->isAntiAlias());
    EXPECT_TRUE(other->getTexture()->isAntiAlias());
    s->setTexture(tex);  // the texture coordinates now cover a texture of its own
    // Nearest sampling of the 4x picture: texel (20, 11) fills its 4x4 block.
    env.frame();
    Color4B got = env.pixelAt(Vec2(80 - 74 + 20 * 4 + 2, 80 + 46 - 11 * 4 - 2));
    const int a = 60 + 20 * 5;
    Color4B want(static_cast<uint8_t>((20 * 7 * a + 0.1f * 255 * (255 - a)) / 255),
                 static_cast<uint8_t>(((255 - 11 * 11) * a + 0.2f * 255 * (255 - a)) / 255),
                 static_cast<uint8_t>((((20 / 4 + 11 / 4) % 2 ? 255 : 0) * a + 0.3f * 255 * (255 - a)) / 255), 255);
    EXPECT_TRUE(frosttest::colorNear(got, want, 3))
        << frosttest::describe(got) << " want " << frosttest::describe(want);

    Texture2D* dotTex = other->getTexture();
    GLProgramState* state = GLProgramState::create(
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP));
    state->setUniformTexture("u_extra", dotTex);
    EXPECT_EQ(dotTex->getAtlasPage(), nullptr);
    EXPECT_EQ(dotTex->getContentSize(), Size(9, 9));
}

// Transparent margins stay out of the page: a big picture with a small
// blob in it is packed, and drawn (turned, scaled up and down, flipped, cut
// into or cut wholly from its margin) it gives the pixels of its own texture.
// A blend that would write its transparent pixels gets it a texture of its own.
class TrimmedPictureTest : public TextureAtlasTest {
protected:
    void SetUp() override {
        TextureAtlasTest::SetUp();
        writePicture("halo.png", 420, 330, [](int x, int y) {
            const bool blob = x >= 190 && x < 230 && y >= 150 && y < 175;
            return blob ? Color4B(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 200,
                                  static_cast<uint8_t>(x == 190 || y == 174 ? 255 : 90 + (x - 190) * 4))
                        : Color4B(255, 255, 255, 0);
        });
    }
    void stageHalo(const BlendFunc& blend) {
        scene->removeAllChildren();
        const std::string halo = env.dir().file("halo.png");
        struct Use {
            Rect rect;
            Vec2 at;
            float scale, rotation;
            bool flipX, flipY;
        };
        const Use uses[] = {
            {Rect(0, 0, 420, 330), {40, 40}, 1.7f, 23, false, false},
            {Rect(0, 0, 420, 330), {120, 40}, 0.4f, 0, true, false},
            {Rect(200, 100, 200, 70), {40, 120}, 1.2f, -10, false, true},  // cuts into the blob
            {Rect(0, 0, 100, 100), {120, 120}, 1, 0, false, false},        // only margin
            {Rect(185, 145, 50, 35), {120, 90}, 1.5f, 40, true, true},
        };
        for (const Use& u : uses) {
            Sprite* s = Sprite::create(halo, u.rect);
            s->setPosition(u.at);
            s->setScale(u.scale);
            s->setRotation(u.rotation);
            s->setFlippedX(u.flipX);
            s->setFlippedY(u.flipY);
            s->setBlendFunc(blend);
            scene->addChild(s);
        }
    }
    static int worstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int worst = a.size() == b.size() ? 0 : 255;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
        return worst;
    }
};

TEST_F(TrimmedPictureTest, BigPictureWithSmallContentIsPackedAndDrawsAsItsOwnTexture) {
    cache()->setAtlasEnabled(false);
    stageHalo(BlendFunc::ALPHA_PREMULTIPLIED);
    const std::vector<uint8_t> own = draw();
    scene->removeAllChildren();
    cache()->removeAllTextures();

    cache()->setAtlasEnabled(true);
    stageHalo(BlendFunc::ALPHA_PREMULTIPLIED);
    const std::vector<uint8_t> packed = draw();
    Texture2D* halo = cache()->getTextureForKey(env.dir().file("halo.png"));
    ASSERT_NE(halo, nullptr);
    EXPECT_FALSE(TextureAtlas::accepts(420, 330));
    EXPECT_NE(halo->getAtlasPage(), nullptr);
    EXPECT_TRUE(halo->isTrimmed());
    EXPECT_EQ(halo->getContentSize(), Size(420, 330));
    const Rect stored = halo->getStoredRect();
    EXPECT_TRUE(stored.containsPoint(Vec2(190, 150)) && stored.containsPoint(Vec2(229.5f, 174.5f)));
    EXPECT_LT(stored.size.width * stored.size.height, 60 * 40);
    EXPECT_LE(worstDifference(own, packed), 2) << "largest channel difference between packed and own textures";
}

TEST_F(TrimmedPictureTest, BlendThatWritesTransparentPixelsGetsTheWholePicture) {
    const BlendFunc overwrite{1, 0};  // one, zero: transparent pixels clear what is beneath
    cache()->setAtlasEnabled(false);
    stageHalo(overwrite);
    const std::vector<uint8_t> own = draw();
    scene->removeAllChildren();
    cache()->removeAllTextures();

    cache()->setAtlasEnabled(true);
    stageHalo(overwrite);
    Texture2D* halo = cache()->getTextureForKey(env.dir().file("halo.png"));
    ASSERT_NE(halo, nullptr);
    EXPECT_TRUE(halo->isTrimmed());
    const std::vector<uint8_t> drawn = draw();
    EXPECT_EQ(halo->getAtlasPage(), nullptr);
    EXPECT_FALSE(halo->isTrimmed());
    EXPECT_LE(worstDifference(own, drawn), 2);
}

}  // namespace
