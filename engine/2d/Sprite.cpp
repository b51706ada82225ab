#include "2d/Sprite.h"

#include "2d/SpriteFrame.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "renderer/GLProgram.h"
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
    Rect r = texture ? Rect(Vec2(), texture->getContentSize()) : Rect::ZERO;
    return initWithTexture(texture, r);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP));
    if (!_glProgramState) return false;
    setRetained(_texture, texture);
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    return initWithTexture(frame->getTexture(), frame->getRect());
}

void Sprite::setTexture(Texture2D* texture) {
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
    // v = 0 is the picture's top row.
    _uvPlacement = _texture->getPlacement();
    _u0 = _texture->texU(_rect.origin.x);
    _u1 = _texture->texU(_rect.origin.x + _rect.size.width);
    _v0 = _texture->texV(_rect.origin.y);                      // top
    _v1 = _texture->texV(_rect.origin.y + _rect.size.height);  // bottom
    if (_flippedX) std::swap(_u0, _u1);
    if (_flippedY) std::swap(_v0, _v1);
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
    return {vertex(ox, oy, _u0, _v1), vertex(ox + w, oy, _u1, _v1), vertex(ox, oy + h, _u0, _v0),
            vertex(ox + w, oy + h, _u1, _v0)};
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform, bool) {
    if (!_texture || _displayedOpacity == 0 || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    if (_uvPlacement != _texture->getPlacement()) updateTexCoords();  // the picture moved in the atlas
    V3F_C4B_T2F_Quad q = makeQuad(transform);
    renderer->addQuads(&q, 1, _texture, _glProgramState, _blendFunc);
}

}  // namespace engine
