#include "support/DrinkPictures.h"

#include <filesystem>
#include <vector>

#include "2d/RenderTexture.h"
#include "2d/Scene.h"
#include "base/Director.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"

using namespace engine;

namespace frosttest {

RenderTexture* twoToneDrink(int width, int height) {
    RenderTexture* rt = RenderTexture::create(width, height);
    if (!rt) return nullptr;
    LayerColor* lower = LayerColor::create(Color4B(40, 90, 230, 255), float(width), height / 2.0f);
    LayerColor* upper = LayerColor::create(Color4B(230, 40, 60, 255), float(width), height / 2.0f);
    // Render coordinates grow upwards, so the offset puts red in the upper half.
    upper->setPosition(0, height / 2.0f);
    rt->beginWithClear(1, 1, 1, 1);
    Renderer* renderer = Director::getInstance()->getRenderer();
    lower->visit(renderer, AffineTransform::IDENTITY, true);
    upper->visit(renderer, AffineTransform::IDENTITY, true);
    rt->end();
    return rt;
}

namespace {

void writeTwoTone(const std::string& path, int width, int height) {
    std::vector<uint8_t> px(size_t(width) * height * 4);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &px[(size_t(row) * width + x) * 4];
            // Row 0 is the top of the picture here, the reverse of the layers' direction. With an
            // odd height the spare row is blue.
            const bool top = row < height / 2;
            p[0] = top ? 230 : 40;
            p[1] = top ? 40 : 90;
            p[2] = top ? 60 : 230;
            p[3] = 255;
        }
    Image image;
    image.initWithRawData(px.data(), px.size(), width, height);
    image.saveToFile(path, true);
}

}  // namespace

void placeFavorite(const std::string& pictureDir, const std::string& name, int width, int height) {
    std::filesystem::create_directories(pictureDir + "/thumbnail");
    writeTwoTone(pictureDir + "/" + name, width, height);
    // The cast drops fractions: 640 x 960 gives a thumbnail of 192 x 288.
    writeTwoTone(pictureDir + "/thumbnail/" + name, int(width * 0.3f), int(height * 0.3f));
}

bool writeFullCupPicture() {
    RefPtr<Image> juice(new Image());
    juice->release();
    return juice->initWithImageFile("pickjuice/yeti.png") &&
           juice->saveToFile(FileUtils::getInstance()->getWritablePath() + "MyJuice.png", false);
}

}  // namespace frosttest
