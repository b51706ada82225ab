#include "Items/Scribble/MyScribbleTouchNode.h"

#include <algorithm>

#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "renderer/TextureCache.h"

using namespace engine;

namespace {
const char* const kTag = "MyScribbleTouchNode";
const char* const kReportKey = "MyScribbleTouchNode.percent";
}  // namespace

MyScribbleTouchNode* MyScribbleTouchNode::create(int width, int height, RenderTexture* canvasAhead) {
    const Size size(static_cast<float>(width), static_cast<float>(height));
    return createAutoreleased<MyScribbleTouchNode>([&](MyScribbleTouchNode* n) {
        n->canvasAhead = canvasAhead;
        return n->init(size);
    });
}

void MyScribbleTouchNode::eatDrawnPicture(int visible) {
    targetPixelCount = visible;
    Sprite* brush = scribble ? scribble->getBrush() : nullptr;
    if (brush && brush->getTexture()) ScribbleNode::useTarget(Sprite::createWithTexture(brush->getTexture()));
}

int MyScribbleTouchNode::calcute(Image* image) {
    if (!image) return 0;
    const size_t pixels = static_cast<size_t>(image->getWidth()) * static_cast<size_t>(image->getHeight());
    // Four bytes are read per pixel, so a shorter buffer would be read past its end.
    if (image->getDataLen() < pixels * 4) {
        logWithTag(LogLevel::Warning, kTag, "picture data shorter than %d x %d RGBA; counted as empty",
                   image->getWidth(), image->getHeight());
        return 0;
    }
    return countVisible(image->getData(), pixels);
}

int MyScribbleTouchNode::countVisible(const uint8_t* p, size_t pixels) {
    int count = 0;
    for (size_t i = 0; i < pixels; ++i, p += 4) count += (p[3] > 0 && (p[0] | p[1] | p[2]) != 0) ? 1 : 0;
    return count;
}

// With 200 target pixels and 50 left on the canvas the share is 1 - 0.25 = 0.75. A canvas with 250
// would give -0.25, which the clamp turns into 0.
float MyScribbleTouchNode::erasedShare(int canvasCount, int targetCount) {
    if (targetCount <= 0) return 0;
    return std::clamp(1.0f - static_cast<float>(canvasCount) / static_cast<float>(targetCount), 0.0f, 1.0f);
}

bool MyScribbleTouchNode::useTarget(const std::string& path) {
    RefPtr<Image> image(new Image());
    // The RefPtr holds its own reference, so the one from new is given up here.
    image->release();
    if (!image->initWithImageFile(path)) {
        logWithTag(LogLevel::Warning, kTag, "cannot read the target %s; nothing to eat", path.c_str());
        return false;
    }
    targetPixelCount = calcute(image.get());
    // The target's texture from the same pixels: the picture is read once.
    TextureCache* textures = Director::getInstance()->getTextureCache();
    const std::string key = FileUtils::getInstance()->fullPathForFilename(path);
    // Cached under the full path before the base class asks for the same picture; an entry already
    // there is kept.
    if (!textures->getTextureForKey(key)) textures->addImage(image.get(), key);
    image = nullptr;
    return ScribbleNode::useTarget(path);
}

void MyScribbleTouchNode::onEnterTransitionDidFinish() {
    ScribbleTouchNode::onEnterTransitionDidFinish();
    // The fixed key lets stopPercentSchedule cancel the timer; entering again starts it anew.
    schedule([this](float dt) { getPercentCallback(dt); }, kReportInterval, kReportKey);
}

void MyScribbleTouchNode::stopPercentSchedule() { unschedule(kReportKey); }

int MyScribbleTouchNode::countVisible(RenderTexture* canvas, std::vector<uint8_t>& band) {
    if (!canvas) return -1;
    // A count needs no row order and no picture of its own: the rows as GL
    // gives them, a band at a time (a band, not the screen-sized canvas).
    const int width = canvas->getPixelsWide(), height = canvas->getPixelsHigh();
    const int rowsAtATime = std::min(height, kReadBackRows);
    band.resize(static_cast<size_t>(width) * static_cast<size_t>(rowsAtATime) * 4);
    int visible = 0;
    for (int row = 0; row < height; row += rowsAtATime) {
        const int rows = std::min(rowsAtATime, height - row);
        if (!canvas->readRowsInto(row, rows, band.data())) return -1;
        visible += countVisible(band.data(), static_cast<size_t>(width) * static_cast<size_t>(rows));
    }
    return visible;
}

void MyScribbleTouchNode::getPercentCallback(float) {
    if (!percentCallback || !canvas) return;
    const int visible = countVisible(canvas, readBack);  // the band's buffer is kept between reports
    if (visible >= 0) percentCallback(erasedShare(visible, targetPixelCount));
}
