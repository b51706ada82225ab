// Companion pictures (a selection box and its buttons drawn round many
// stickers): every atlas page that opens while they are set holds a copy, so
// each sticker takes its box from its own page. Items of box, sticker and
// button piled over each other then draw in one call per page instead of
// three per item, with the pixels of textures of their own; the copies go
// with their last user once the companions are let go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine.h"
#include "support/Headless.h"
#include "support/TestPictures.h"

using namespace engine;

namespace {

class AtlasCompanionsTest : public ::testing::Test {
protected:
    frosttest::Headless env{160, 160};
    Scene* scene = nullptr;
    std::string box, button;
    std::vector<std::string> stickers;
    TextureCache* cache() const { return Director::getInstance()->getTextureCache(); }
    Renderer* renderer() const { return Director::getInstance()->getRenderer(); }

    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->setClearColor(Color4F(0.1f, 0.2f, 0.3f, 1));
        Director::getInstance()->runWithScene(scene);
        // A frame with a transparent middle and hard, translucent edges.
        box = write("box.png", 40, 30, [](int x, int y) {
            const bool edge = x < 3 || y < 3 || x >= 37 || y >= 27;
            return edge ? Color4B(static_cast<uint8_t>(x * 6), 40, static_cast<uint8_t>(y * 8),
                                  static_cast<uint8_t>(x % 4 ? 255 : 120))
                        : Color4B(0, 0, 0, 0);
        });
        button = write("button.png", 9, 9, [](int x, int y) {
            return Color4B(255, static_cast<uint8_t>(x * 28), static_cast<uint8_t>(y * 28), 255);
        });
        // Big enough that a page holds nine: 24 of them open three pages.
        for (int i = 0; i < 24; ++i)
            stickers.push_back(write("sticker" + std::to_string(i) + ".png", 300, 300, [i](int x, int y) {
                return Color4B(static_cast<uint8_t>(i * 10), static_cast<uint8_t>(x * 255 / 299),
                               static_cast<uint8_t>((x / 30 + y / 30) % 2 ? 230 : 20),
                               static_cast<uint8_t>(y / 2 + 100));
            }));
    }
    void TearDown() override { cache()->setPageCompanions({}); }

    std::string write(const std::string& name, int w, int h, const frosttest::PixelFn& fn) {
        EXPECT_TRUE(frosttest::writePaintedPng(env.dir().file(name), w, h, fn));
        return env.dir().file(name);
    }

    // An item as the decoration scene makes one: the box, the sticker in it,
    // a button on its corner; each item a little over the one before.
    Sprite* addItem(int sticker, int k) {
        Sprite* content = Sprite::create(stickers[static_cast<size_t>(sticker)]);
        Sprite* frame = Sprite::createWithTexture(cache()->addImageBeside(box, content->getTexture()));
        Sprite* corner = Sprite::createWithTexture(cache()->addImageBeside(button, content->getTexture()));
        content->setScale(0.09f);
        content->setPosition(20, 15);
        corner->setPosition(0, 30);
        frame->addChild(content);
        frame->addChild(corner);
        frame->setPosition(50 + 7.0f * k, 50 + 5.0f * k);
        frame->setRotation(static_cast<float>(k * 13));
        frame->setScale(1.3f);
        scene->addChild(frame);
        return frame;
    }
    void stage(const std::vector<int>& items) {
        scene->removeAllChildren();
        for (size_t k = 0; k < items.size(); ++k) addItem(items[k], static_cast<int>(k));
    }
    std::vector<uint8_t> draw() {
        env.frame();
        Image out;
        EXPECT_TRUE(env.capture(out));
        return std::vector<uint8_t>(out.getData(), out.getData() + out.getDataLen());
    }
    static int worstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int worst = a.size() == b.size() ? 0 : 255;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
        return worst;
    }
    // Loads every sticker (three pages) and returns those of the newest page.
    std::vector<int> loadStickersOfLastPage() {
        for (const std::string& s : stickers) EXPECT_NE(cache()->addImage(s), nullptr);
        EXPECT_GE(cache()->getAtlas().getPageCount(), 3u);
        const unsigned last = cache()->getTextureForKey(stickers.back())->getName();
        std::vector<int> onLast;
        for (size_t i = 0; i < stickers.size(); ++i)
            if (cache()->getTextureForKey(stickers[i])->getName() == last) onLast.push_back(static_cast<int>(i));
        return onLast;
    }
};

TEST_F(AtlasCompanionsTest, ItemsOnALaterPageTakeTheirBoxFromItAndDrawInOneCallWithTheSamePixels) {
    cache()->setAtlasEnabled(false);
    const std::vector<int> items = {20, 21, 22, 23, 20, 22};
    stage(items);
    const std::vector<uint8_t> own = draw();
    EXPECT_EQ(renderer()->getDrawCalls(), 3 * items.size()) << "each item: box, sticker, button";
    scene->removeAllChildren();
    cache()->removeAllTextures();

    cache()->setAtlasEnabled(true);
    cache()->setPageCompanions({box, button});
    const std::vector<int> last = loadStickersOfLastPage();
    for (int i : items) ASSERT_NE(std::find(last.begin(), last.end(), i), last.end()) << "sticker " << i;
    stage(items);
    const std::vector<uint8_t> packed = draw();
    EXPECT_EQ(renderer()->getDrawCalls(), 1u) << "boxes, stickers and buttons from the one page";
    EXPECT_LE(worstDifference(own, packed), 2) << "largest channel difference against textures of their own";
    // The cache's own box is on the first page; the items hold its copy.
    EXPECT_NE(cache()->getTextureForKey(box)->getName(), cache()->getTextureForKey(stickers[20])->getName());

    // Without companions the same pile splits at every box and button.
    scene->removeAllChildren();
    cache()->setPageCompanions({});
    cache()->removeAllTextures();
    cache()->addImage(box);  // on the first page, as before
    cache()->addImage(button);
    for (const std::string& s : stickers) cache()->addImage(s);
    stage(items);
    EXPECT_LE(worstDifference(own, draw()), 2);
    EXPECT_GE(renderer()->getDrawCalls(), 2 * items.size()) << "the boxes and buttons of the first page in between";
}

TEST_F(AtlasCompanionsTest, StickersOfTwoPagesInTurnDrawInOneCallPerItemAsUnbatched) {
    cache()->setPageCompanions({box, button});
    const std::vector<int> last = loadStickersOfLastPage();
    ASSERT_GE(last.size(), 2u);
    ASSERT_GT(last.front(), 0);
    const int earlier = last.front() - 1;  // the page before
    ASSERT_NE(cache()->getTextureForKey(stickers[static_cast<size_t>(earlier)])->getName(),
              cache()->getTextureForKey(stickers[static_cast<size_t>(last.front())])->getName());
    const std::vector<int> items = {earlier, last[0], earlier, last[1], earlier};
    stage(items);
    renderer()->setBatchingEnabled(false);
    const std::vector<uint8_t> unbatched = draw();
    renderer()->setBatchingEnabled(true);
    const std::vector<uint8_t> batched = draw();
    EXPECT_EQ(renderer()->getDrawCalls(), items.size());
    EXPECT_EQ(unbatched, batched);
}

TEST_F(AtlasCompanionsTest, TheNewestPageGetsCopiesWhenTheyAreSetAndANewListHandsOutNoneOfTheOld) {
    // The box and the button load first, as any picture: onto the first page.
    ASSERT_NE(cache()->addImage(box), nullptr);
    ASSERT_NE(cache()->addImage(button), nullptr);
    const std::vector<int> last = loadStickersOfLastPage();
    ASSERT_GE(last.size(), 2u);
    cache()->setPageCompanions({box, button});
    stage({last[0], last[1], last[0]});
    draw();
    EXPECT_EQ(renderer()->getDrawCalls(), 1u) << "the stickers' page took copies when they were set";

    // The button alone from now: a new box is the cache's own, the button a new copy.
    cache()->setPageCompanions({button});
    Texture2D* sticker = cache()->getTextureForKey(stickers[static_cast<size_t>(last[0])]);
    EXPECT_EQ(cache()->addImageBeside(box, sticker), cache()->getTextureForKey(box));
    Texture2D* corner = cache()->addImageBeside(button, sticker);
    EXPECT_NE(corner, cache()->getTextureForKey(button));
    EXPECT_EQ(corner->getName(), sticker->getName());
}

TEST_F(AtlasCompanionsTest, CopiesStayWithTheirLastUserAndTheirPagesGoAfterIt) {
    cache()->setPageCompanions({box, button});
    const std::vector<int> last = loadStickersOfLastPage();
    RefPtr<Sprite> item(addItem(last.front(), 0));
    const size_t pages = cache()->getAtlas().getPageCount();

    // Let go: the pictures nobody uses leave, the page of the item's copies stays.
    cache()->setPageCompanions({});
    scene->removeAllChildren();
    env.frame();
    cache()->removeUnusedTextures();
    EXPECT_LT(cache()->getAtlas().getPageCount(), pages);
    EXPECT_GE(cache()->getAtlas().getPageCount(), 1u);
    Texture2D* held = item->getTexture();
    EXPECT_NE(held->getAtlasPage(), nullptr);
    EXPECT_EQ(held->getContentSize(), Size(40, 30));

    // Drawn again, the held copy still shows the box.
    scene->addChild(item.get());
    env.frame();
    const Color4B edge = env.pixelAt(item->convertToWorldSpace(Vec2(1.5f, 15)));
    EXPECT_TRUE(frosttest::colorNear(edge, Color4B(6, 40, 120, 255), 12)) << frosttest::describe(edge);

    scene->removeAllChildren();
    item = nullptr;
    env.frame();
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->getAtlas().getPageCount(), 0u);
}

}  // namespace

TEST_F(AtlasCompanionsTest, CompanionsAndStickersLoadedOnWorkersStillDrawInOneCall) {
    // As a scene builds: the companions and every sticker are asked for
    // while loads go to the workers, so none of them has a page yet.
    std::vector<int> last;
    {
        TextureCache::DeferredLoads building(cache());
        cache()->setPageCompanions({box, button});
        for (const std::string& s : stickers) ASSERT_NE(cache()->addImage(s), nullptr);
        ASSERT_TRUE(cache()->getTextureForKey(box)->isPending());
    }
    cache()->finishPendingLoads();
    const unsigned lastPage = cache()->getTextureForKey(stickers.back())->getName();
    for (size_t i = 0; i < stickers.size(); ++i)
        if (cache()->getTextureForKey(stickers[i])->getName() == lastPage) last.push_back(static_cast<int>(i));
    ASSERT_GE(last.size(), 2u);
    ASSERT_GE(cache()->getAtlas().getPageCount(), 3u);
    // The items come from a tap: the stickers they show are pending again
    // (evicted, asked for anew) when each item asks for its box beside them.
    scene->removeAllChildren();
    cache()->removeTextureForKey(stickers[static_cast<size_t>(last[0])]);
    {
        TextureCache::DeferredLoads tapping(cache(), true);
        stage({last[1], last[0], last[1]});
    }
    draw();
    EXPECT_EQ(renderer()->getDrawCalls(), 1u) << "boxes and buttons from the stickers' own page";
}
