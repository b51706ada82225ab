// Places saved drinks in a data directory's storage before a script opens
// the favourites wall: each drink is put together from the content pack
// (background, cup, slush, lid, straw, toppings) the way the share scene
// draws it, at the real design size of the given frame, and saved through
// the favourite store itself.
//     frost_place_favorites DATA_DIR WxH [COUNT]   (5 drinks when not told)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "2d/ClippingNode.h"
#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "frame/DaxVisibleRect.h"
#include "frame/FavoriteManager.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "utils/SystemFunctionManager.h"

using namespace engine;

namespace {

// Answers the request for the SD card path with a folder under DATA_DIR, which is how the saved
// drinks end up there.
struct Storage : SystemFunctionHost {
    std::string path;
    std::string getSdCardPath() override { return path; }
};

// The four numbers go into picture file names, while `topping` and `sticker` are whole paths.
struct Drink {
    int cup, lid, scene, straw;
    Color3B slush;
    const char* topping;
    const char* sticker;
};

// The slush, recoloured and cut to the cup's inside by the juice mask.
void addSlush(Color3B tint) {
    // If either picture is missing, the drink is drawn without slush and the run goes on.
    Sprite* mask = Sprite::create("pickjuice/mask.png");
    Sprite* slush = Sprite::create("pickjuice/yeti.png");
    if (!mask || !slush) return;
    slush->setColor(tint);
    ClippingNode* clip = ClippingNode::create(mask);
    clip->setAlphaThreshold(0.5f);
    clip->addChild(slush);
    DaxVisibleRect::setPositionAdapted(clip, Vec2(363, 400.5f), BorderNone, BorderNone);
    clip->setScale(1.24f);
    // The node joins no scene and is visited by hand, so this must run between beginWithClear and
    // end for the drawing to land in the texture. The same holds for `add`.
    clip->visit(Director::getInstance()->getRenderer(), AffineTransform::IDENTITY, true);
}

// A picture that cannot be loaded is skipped, leaving the other layers as they are.
void add(RenderTexture* into, const std::string& file, Vec2 at, float scale = 1.0f, Color3B tint = Color3B::WHITE) {
    Sprite* sprite = Sprite::create(file);
    if (!sprite) return;
    DaxVisibleRect::setPositionAdapted(sprite, at, BorderNone, BorderNone);
    sprite->setScale(scale);
    sprite->setColor(tint);
    sprite->visit(Director::getInstance()->getRenderer(), AffineTransform::IDENTITY, true);
    (void)into;
}

// Numbers below 5 are in the free folder: 3 gives deco/scenes/free/scenes3.jpg and 7 gives
// deco/scenes/scenes7.jpg.
std::string scenePicture(int i) {
    return i < 5 ? "deco/scenes/free/scenes" + std::to_string(i) + ".jpg"
                 : "deco/scenes/scenes" + std::to_string(i) + ".jpg";
}
// Splits at 5 as the scenes do, but with .png files.
std::string strawPicture(int i) {
    return i < 5 ? "deco/straw/free/straw" + std::to_string(i) + ".png"
                 : "deco/straw/straw" + std::to_string(i) + ".png";
}

}  // namespace

int main(int argc, char** argv) {
    int width = 0, height = 0;
    // The argument count is tested first, so argv[2] is read only when it was given. Both numbers
    // must parse and be above zero, as in 640x960.
    if ((argc != 3 && argc != 4) || std::sscanf(argv[2], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
        std::fprintf(stderr, "usage: frost_place_favorites DATA_DIR WxH [COUNT]\n");
        return 2;
    }
    // A COUNT of 0 places nothing and still exits with 0, because `saved` equals it.
    const int count = argc > 3 ? std::atoi(argv[3]) : 5;
    FileUtils::getInstance()->setAssetRoot(FROSTCUP_SOURCE_ASSETS);
    GLViewHeadless* view = GLViewHeadless::create("favorites", width, height);
    if (!view) return 2;
    // The view is set before setupVisibleRect, which fits the 640 x 960 design to the frame; the
    // real design size read further down depends on both.
    Director::getInstance()->setOpenGLView(view);
    DaxVisibleRect::setupVisibleRect(640, 960);
    Storage storage;
    storage.path = std::string(argv[1]) + "/storage";
    std::error_code ec;
    std::filesystem::create_directories(storage.path, ec);  // as the game's start-up makes it
    SystemFunctionManager::getInstance()->setHost(&storage);

    const Drink drinks[] = {
        {0, 0, 1, 0, Color3B(255, 120, 170), "deco/fruits/free/fruits0.png", "deco/sticker/free/sticker0.png"},
        {2, 3, 3, 2, Color3B(120, 200, 255), "deco/sprinkles/free/sprinkles1.png", "deco/sticker/free/sticker2.png"},
        {4, 1, 0, 4, Color3B(170, 255, 120), "deco/fruits/free/fruits3.png", "deco/sticker/free/sticker1.png"},
        {1, 4, 2, 1, Color3B(255, 200, 90), "deco/sprinkles/free/sprinkles3.png", "deco/sticker/free/sticker4.png"},
        {3, 2, 4, 3, Color3B(200, 140, 255), "deco/fruits/free/fruits1.png", "deco/sticker/free/sticker3.png"},
    };
    const Size real = DaxVisibleRect::getRealDesignSize();
    FavoriteManager::getInstance()->setThumbScale(0.3f);
    int saved = 0;
    for (int i = 0; i < count; ++i) {
        // The five drinks repeat in order: a count of 7 places all five, then the first two again.
        const Drink& d = drinks[i % std::size(drinks)];
        // The stencil buffer is needed by the ClippingNode in addSlush, which cuts the slush to
        // the mask's shape.
        RenderTexture* rt = RenderTexture::create(
            int(real.width), int(real.height), RenderTexture::PixelFormat::RGBA8888, RenderTexture::DEPTH24_STENCIL8);
        if (!rt) return 1;
        const std::string cup = "cup/cup" + std::to_string(d.cup), lid = "lid/lid" + std::to_string(d.lid);
        rt->beginWithClear(1, 1, 1, 1);
        // Layers go from back to front. Slush, straw and topping come between the behind and front
        // pictures of the cup, so they appear to be inside it.
        add(rt, scenePicture(d.scene), Vec2(320, 480));
        add(rt, lid + "_behind.png", Vec2(361.5f, 570.5f));
        add(rt, cup + "_behind.png", Vec2(362, 341.5f));
        addSlush(d.slush);
        add(rt, strawPicture(d.straw), Vec2(340, 480.5f));
        add(rt, d.topping, Vec2(330, 640));
        add(rt, cup + "_front.png", Vec2(362, 341.5f));
        add(rt, lid + "_front.png", Vec2(361.5f, 570.5f));
        add(rt, d.sticker, Vec2(250, 300), 0.8f);
        rt->end();
        // Each success reported adds 1 to `saved` and a failure adds 0; the exit status rests on
        // that sum.
        FavoriteManager::getInstance()->saveToFavorite(
            rt, [&](bool ok) { saved += ok; }, "RoDoroza");
    }
    std::printf("placed %d of %d drinks in %s\n", saved, count, storage.path.c_str());
    // `storage` is local to main, so the manager lets go of its address before it is destroyed.
    SystemFunctionManager::getInstance()->setHost(nullptr);
    Director::destroyInstance();
    return saved == count ? 0 : 1;
}
