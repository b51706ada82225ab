#include "2d/Sprite.h"

#include <algorithm>

#include "2d/SpriteFrame.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace engine {

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>([](Sprite* s) { return s->init(); });
}
Sprite* Sprite::create(const std::string& f) {
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithFile(f); });
}
Sprite* Sprite::create(const std::string& f, const Rect& r) {
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithFile(f, r); });
}
Sprite* Sprite::createWithTexture(Texture2D* t) {
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithTexture(t); });
}
Sprite* Sprite::createWithTexture(Texture2D* t, const Rect& r) {
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithTexture(t, r); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* f) {
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(f); });
}

Sprite::~Sprite() {
    if (_texture) _texture->release();
}

bool Sprite::init() { return initWithTexture(nullptr, Rect::ZERO); }

bool Sprite::initWithFile(const std::string& filename) {
    Texture2D* tex = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!tex) {
        if (firstReportAbout(FileUtils::getInstance()->fullPathForFilename(filename)))
            logWithTag(LogLevel::Warning, "sprite", "Sprite: cannot create from %s", filename.c_str());
        return false;
    }
    return initWithTexture(tex);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    Texture2D* tex = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!tex) {
        if (firstReportAbout(FileUtils::getInstance()->fullPathForFilename(filename)))
            logWithTag(LogLevel::Warning, "sprite", "Sprite: cannot create from %s", filename.c_str());
        return false;
    }
    return initWithTexture(tex, rect);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    // A null texture is not an error here: it gives an empty rectangle and a sprite that draws
    // nothing itself.
    Rect r = texture ? Rect(Vec2(), texture->getContentSize()) : Rect::ZERO;
    return initWithTexture(texture, r);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP));
    if (!_glProgramState) return false;
    // The texture goes in before the rectangle, since setTextureRect computes coordinates from
    // _texture.
    setRetained(_texture, texture);
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    return initWithTexture(frame->getTexture(), frame->getRect());
}

void Sprite::setTexture(Texture2D* texture) {
    // Read before _texture is replaced. A sprite showing a 64x64 rectangle keeps it on the new
    // texture; one from create() has zero width and takes the whole new size. A null texture only
    // zeroes the coordinates and leaves _rect as it was.
    bool hadPicture = _texture != nullptr && _rect.size.width > 0;
    setRetained(_texture, texture);
    if (!hadPicture && texture) setTextureRect(Rect(Vec2(), texture->getContentSize()));
    else updateTexCoords();
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* tex = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!tex) return;
    setRetained(_texture, tex);
    setTextureRect(Rect(Vec2(), tex->getContentSize()));
}

void Sprite::setTextureRect(const Rect& rect) {
    _rect = rect;
    setContentSize(rect.size);
    updateTexCoords();
}

// The content size may exceed the rectangle: 40x30 pixels in an untrimmed 60x50 give offsets of 10
// and 10 in makeQuad.
void Sprite::setTextureRect(const Rect& rect, bool, const Size& untrimmedSize) {
    _rect = rect;
    setContentSize(untrimmedSize);
    updateTexCoords();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    setRetained(_texture, frame->getTexture());
    setTextureRect(frame->getRect());
}

void Sprite::setSpriteFrame(const std::string& filename) { setTexture(filename); }

// Builds a new frame at each call, so pointers cannot tell what is shown; isFrameDisplayed
// compares texture and rectangle instead.
SpriteFrame* Sprite::getSpriteFrame() const {
    return _texture ? SpriteFrame::createWithTexture(_texture, _rect) : nullptr;
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == _texture && frame->getRect().equals(_rect);
}

void Sprite::setFlippedX(bool f) {
    _flippedX = f;
    updateTexCoords();
}

void Sprite::setFlippedY(bool f) {
    _flippedY = f;
    updateTexCoords();
}

void Sprite::updateTexCoords() {
    if (!_texture) {
        _u0 = _v0 = _u1 = _v1 = 0;
        return;
    }
    _uvPlacement = _texture->getPlacement();
    // A picture still loading has no place yet: its coordinates are made
    // when it is drawn (its placement changes once it is in).
    if (_texture->isPending()) return;
    // v = 0 is the picture's top row.
    _u0 = _texture->texU(_rect.origin.x);
    _u1 = _texture->texU(_rect.origin.x + _rect.size.width);
    _v0 = _texture->texV(_rect.origin.y);                      // top
    _v1 = _texture->texV(_rect.origin.y + _rect.size.height);  // bottom
    if (_flippedX) std::swap(_u0, _u1);
    if (_flippedY) std::swap(_v0, _v1);
}

// Intersects the texture rectangle with the stored one. With columns 0 to 100 wanted and 20 to 70
// stored, part starts at 20, is 50 wide, and cut is true. Without an overlap part can have a
// negative size, so use it only if the result is true. _texture must not be null.
bool Sprite::storedPartOfRect(Rect& part, bool& cut) const {
    const Rect stored = _texture->getStoredRect();
    const float x0 = std::max(_rect.origin.x, stored.origin.x), x1 = std::min(_rect.getMaxX(), stored.getMaxX());
    const float y0 = std::max(_rect.origin.y, stored.origin.y), y1 = std::min(_rect.getMaxY(), stored.getMaxY());
    cut = x0 > _rect.origin.x || x1 < _rect.getMaxX() || y0 > _rect.origin.y || y1 < _rect.getMaxY();
    part = Rect(x0, y0, x1 - x0, y1 - y0);
    return x1 > x0 && y1 > y0;
}

bool Sprite::drawsTransparentAsNothing() const {
    // OpenGL blend factors. For a source pixel with colour and alpha 0, each of them multiplies
    // what is beneath by 1, so leaving the pixel out changes nothing. Another factor, such as
    // zero, would alter the background.
    constexpr uint32_t kOne = 1, kOneMinusSrcColor = 0x0301, kOneMinusSrcAlpha = 0x0303;
    const uint32_t dst = _blendFunc.dst;
    if (dst != kOne && dst != kOneMinusSrcColor && dst != kOneMinusSrcAlpha) return false;
    // A different program might put out something visible for a transparent texel, so only this
    // one qualifies.
    return _glProgramState && _glProgramState->getGLProgram() == GLProgramCache::getInstance()->getGLProgram(
                                                                     GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP);
}

V3F_C4B_T2F_Quad Sprite::makeQuad(const AffineTransform& t) const {
    Color4B c = vertexColor(true);
    const float w = _rect.size.width, h = _rect.size.height;
    // Centre the picture in the content size (they differ only for trimmed frames).
    const float ox = (_contentSize.width - w) * 0.5f, oy = (_contentSize.height - h) * 0.5f;
    auto vertex = [&](float x, float y, float u, float v) {
        Vec2 p = t.apply(Vec2(x, y));
        return V3F_C4B_T2F{p.x, p.y, 0, c, u, v};
    };
    Rect part;
    bool cut = false;
    if (_texture && _texture->isTrimmed() && storedPartOfRect(part, cut) && cut) {
        // Only the stored part of the picture, where it lies in the rect
        // (rect pixels run left to right and top down, unless flipped).
        auto localX = [&](float px) { return _flippedX ? ox + (_rect.origin.x + w - px) : ox + (px - _rect.origin.x); };
        // Example with ox and oy 0, a 100x100 rectangle at the origin and stored columns 20 to 70:
        // unflipped they land at x 20 to 70, flipped at 30 to 80. Stored rows 10 to 40 land at y
        // 60 to 90, because rows count down and y counts up.
        auto localY = [&](float py) { return _flippedY ? oy + (py - _rect.origin.y) : oy + (_rect.origin.y + h - py); };
        // These four name the sides of the drawn quad. Under a flip the picture's edges change
        // roles, so localX(left) stays below localX(right) and the corner order is kept.
        const float left = _flippedX ? part.getMaxX() : part.origin.x;
        const float right = _flippedX ? part.origin.x : part.getMaxX();
        const float bottom = _flippedY ? part.origin.y : part.getMaxY();
        const float top = _flippedY ? part.getMaxY() : part.origin.y;
        const float uL = _texture->texU(left), uR = _texture->texU(right);
        const float vB = _texture->texV(bottom), vT = _texture->texV(top);
        return {vertex(localX(left), localY(bottom), uL, vB), vertex(localX(right), localY(bottom), uR, vB),
                vertex(localX(left), localY(top), uL, vT), vertex(localX(right), localY(top), uR, vT)};
    }
    // Corner order is bottom left, bottom right, top left, top right; the cached coordinates
    // already include the flips.
    return {vertex(ox, oy, _u0, _v1), vertex(ox + w, oy, _u1, _v1), vertex(ox, oy + h, _u0, _v0),
            vertex(ox + w, oy + h, _u1, _v0)};
}

void Sprite::addOwnTextures(std::vector<Texture2D*>& out) const {
    Node::addOwnTextures(out);
    if (_texture) out.push_back(_texture);
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform, bool) {
    if (!_texture || _displayedOpacity == 0 || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    if (_texture->isTrimmed()) {
        Rect part;
        bool cut = false;
        // If cut is set and transparent pixels matter, drawing goes on even when shows is false.
        const bool shows = storedPartOfRect(part, cut);
        // A program or blend for which a transparent pixel is not nothing
        // needs the whole picture: it gets a texture of its own.
        if (cut && !drawsTransparentAsNothing()) _texture->detachFromAtlas();
        else if (!shows) return;  // the rect covers only left-out, transparent pixels
    }
    // The picture may have moved (another page, a texture of its own) since
    // the coordinates were made.
    if (_uvPlacement != _texture->getPlacement()) updateTexCoords();
    // Needs the refresh above, because an uncut quad reads the cached _u0 to _v1.
    V3F_C4B_T2F_Quad q = makeQuad(transform);
    renderer->addQuads(&q, 1, _texture, _glProgramState, _blendFunc);
}

}  // namespace engine
