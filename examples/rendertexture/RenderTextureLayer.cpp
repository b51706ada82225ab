/*
 * Paints coloured dabs into an off-screen canvas and shows the result twice: live, and as a copy
 * read back from a PNG. One brush sprite serves both the curve drawn by update() and the finger,
 * and both go through paintAt(). A single timed save comes from update(), further ones from each
 * finished touch, and both use saveAndShowCopy().
 */
#include "RenderTextureLayer.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "../common/ExampleUi.h"
#include "../common/ProceduralTextures.h"

using namespace engine;

namespace example {

namespace {

constexpr int kCanvasW = 560, kCanvasH = 360;
const Vec2 kCanvasAt(320, 605);  // the canvas's centre on screen
const Vec2 kCopyAt(320, 250);
constexpr float kCopyScale = 0.55f;
constexpr float kSaveAfter = 1.0f;  // seconds
const char* kFileName = "rendertexture_example.png";

// A rainbow colour for a number of seconds.
Color3B hue(float t) {
    // The sine keeps a channel within 95 to 255, so the cast to a byte cannot wrap. The phases lie
    // about a third of a turn apart: at t = 0 the channels are 175, 244 and 105.
    auto channel = [t](float phase) {
        return static_cast<uint8_t>(std::lround(175 + 80 * std::sin(t * 2.1f + phase)));
    };
    return Color3B(channel(0), channel(2.1f), channel(4.2f));
}

}  // namespace

RenderTextureLayer::~RenderTextureLayer() {
    if (_brush) _brush->release();
}

bool RenderTextureLayer::init() {
    if (!Layer::init()) return false;
    addHeader(this, Color4B(220, 110, 150, 255), "Render texture",
              "A brush paints into an off-screen picture, saved to PNG");
    // The PNG goes to a scratch folder, not next to the program.
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::temp_directory_path(ec) / "frostcup-examples";
    FileUtils::getInstance()->setWritablePath(ec ? std::string("/tmp/frostcup-examples") : dir.string());

    _canvas = RenderTexture::create(kCanvasW, kCanvasH);
    Texture2D* dab = ballTexture(48);
    // Returning here leaves update() unscheduled and the touches unregistered, which is why
    // update() can use _brush without a null check.
    if (!_canvas || !dab) return true;        // the engine logged why; the header still shows
    _canvas->clear(1.0f, 0.97f, 0.9f, 1.0f);  // outside begin/end: at once
    _canvas->setPosition(kCanvasAt);          // the picture is centred on the node
    addChild(_canvas);
    addLabel(this, "the live RenderTexture", 24, Vec2(320, kCanvasAt.y - kCanvasH / 2 - 22));

    _brush = Sprite::createWithTexture(dab);
    // The brush gets no parent, so this reference keeps it alive between frames; the destructor
    // gives it back.
    _brush->retain();
    _savedLine = addLabel(this, "saving after one second...", 20, Vec2(320, 75), Color4B(255, 250, 200, 255));

    auto* touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](Touch* touch, Event*) {
        // A touch that starts off the canvas is declined, so it neither paints nor saves when it
        // ends.
        const Vec2 p = canvasPoint(touch->getLocation());
        if (p.x < 0 || p.y < 0 || p.x > kCanvasW || p.y > kCanvasH) return false;
        paintAt(p, Color3B(80, 60, 160));
        return true;
    };
    touches->onTouchMoved = [this](Touch* touch, Event*) {
        paintAt(canvasPoint(touch->getLocation()), Color3B(80, 60, 160));
    };
    touches->onTouchEnded = [this](Touch*, Event*) { saveAndShowCopy(); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    scheduleUpdate();
    return true;
}

Vec2 RenderTextureLayer::canvasPoint(const Vec2& p) const {
    // Subtracts the canvas's lower-left corner, (320 - 280, 605 - 180) = (40, 425), so a touch at
    // (320, 605) becomes (280, 180), the middle of the picture. Points off the canvas come out
    // below zero or past its size.
    return Vec2(p.x - (kCanvasAt.x - kCanvasW / 2.0f), p.y - (kCanvasAt.y - kCanvasH / 2.0f));
}

void RenderTextureLayer::paintAt(const Vec2& canvasPoint, const Color3B& color) {
    if (!_canvas || !_brush) return;
    _brush->setPosition(canvasPoint);
    _brush->setColor(color);
    // Between begin() and end() a visited node draws into the picture, in its
    // pixel space; end() draws at once.
    _canvas->begin();
    _brush->visit(Director::getInstance()->getRenderer(), AffineTransform::IDENTITY, true);
    _canvas->end();
}

void RenderTextureLayer::update(float dt) {
    // Four dabs a frame along a looping curve (two circles turning at different speeds).
    for (int i = 0; i < 4; ++i) {
        // Splitting dt spaces the dabs along the curve instead of stacking them on one point.
        // Their centres stay within x 60 to 500 and y 10 to 350, inside the 560 x 360 canvas.
        _time += dt / 4;
        const float t = _time * 3.2f;
        const Vec2 p(kCanvasW / 2.0f + 150 * std::cos(t) + 70 * std::cos(4.3f * t),
                     kCanvasH / 2.0f + 110 * std::sin(t) + 60 * std::sin(4.3f * t));
        _brush->setScale(0.5f + 0.25f * std::sin(t * 3));
        paintAt(p, hue(_time));
    }
    if (!_savedOnce && _time >= kSaveAfter) {
        _savedOnce = true;
        saveAndShowCopy();
    }
}

void RenderTextureLayer::saveAndShowCopy() {
    if (!_canvas) return;
    const std::string path = FileUtils::getInstance()->getWritablePath() + kFileName;
    if (!_canvas->saveToFile(kFileName, Image::Format::PNG, false)) {
        if (_savedLine) _savedLine->setString("could not save " + path);
        return;
    }
    // Read the file back, so what shows below is what was written.
    auto* image = new Image();
    auto* cache = Director::getInstance()->getTextureCache();
    // A fresh number per save gives each picture its own cache key, apart from that of the copy
    // still on screen.
    const std::string key = "saved-copy-" + std::to_string(++_saves);
    Texture2D* texture = image->initWithImageFile(path) ? cache->addImage(image, key) : nullptr;
    image->release();
    if (!texture) {
        if (_savedLine) _savedLine->setString("saved, but could not read back " + path);
        return;
    }
    // The old texture is looked up through the old sprite, so this must come before the sprite
    // leaves its parent, which may free it.
    if (_copy) {
        cache->removeTexture(_copy->getTexture());
        _copy->removeFromParent();
    }
    _copy = Sprite::createWithTexture(texture);
    _copy->setPosition(kCopyAt);
    _copy->setScale(kCopyScale);
    addChild(_copy);
    if (_savedLine) {
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(path, ec);
        char text[256];
        std::snprintf(text, sizeof text, "the saved copy, read back from\n%s\n(%d x %d, %ju bytes)", path.c_str(),
                      texture->getPixelsWide(), texture->getPixelsHigh(), static_cast<uintmax_t>(ec ? 0 : bytes));
        _savedLine->setDimensions(600, 0);  // long paths wrap
        _savedLine->setHorizontalAlignment(TextHAlignment::CENTER);
        _savedLine->setString(text);
    }
    std::printf("saved %s\n", path.c_str());
    std::fflush(stdout);
}

}  // namespace example
