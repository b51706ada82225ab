#include "support/TestPictures.h"

#include <vector>

#include "base/Director.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "renderer/TextureCache.h"

namespace frosttest {

using namespace engine;

Texture2D* solidTexture(const std::string& key, Color4B c, int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    RefPtr<Image> img(new Image());
    img->release();
    img->initWithRawData(px.data(), px.size(), w, h);
    return Director::getInstance()->getTextureCache()->addImage(img.get(), key);
}

Texture2D* solidPicture(const std::string& name, Color4B c, int w, int h) {
    return solidTexture(FileUtils::getInstance()->fullPathForFilename(name), c, w, h);
}

}  // namespace frosttest
