#include "ui/Scale9Sprite.h"

#include <algorithm>

#include "2d/SpriteFrame.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace engine {

Scale9Sprite* Scale9Sprite::create() {
    return createAutoreleased<Scale9Sprite>([](Scale9Sprite* s) { return s->init(); });
}
Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    return createAutoreleased<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithFile(file); });
}
Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    return createAutoreleased<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}
Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
    return createAutoreleased<Scale9Sprite>(
        [&](Scale9Sprite* s) { return s->initWithFile(file, Rect::ZERO, capInsets); });
}
Scale9Sprite* Scale9Sprite::createWithTexture(Texture2D* texture, const Rect& capInsets) {
    // A null texture makes creation fail here, whereas create() without arguments gives a sprite
    // that has no texture yet and draws nothing.
    return createAutoreleased<Scale9Sprite>(
        [&](Scale9Sprite* s) { return texture && s->initWithTexture(texture, Rect::ZERO, capInsets); });
}
Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return createAutoreleased<Scale9Sprite>([&](Scale9Sprite* s) {
        // The frame's rectangle limits the nine parts to its own area of a shared texture.
        return frame && frame->getTexture() && s->initWithTexture(frame->getTexture(), frame->getRect(), capInsets);
    });
}

Scale9Sprite::~Scale9Sprite() {
    if (_texture) _texture->release();
}

bool Scale9Sprite::init() { return initWithTexture(nullptr); }

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
    // An empty name is treated like a file that cannot be loaded.
    Texture2D* tex = file.empty() ? nullptr : Director::getInstance()->getTextureCache()->addImage(file);
    if (!tex) {
        if (firstReportAbout(FileUtils::getInstance()->fullPathForFilename(file)))
            logWithTag(LogLevel::Warning, "scale9", "Scale9Sprite: cannot load %s", file.c_str());
        return false;
    }
    return initWithTexture(tex, rect, capInsets);
}

bool Scale9Sprite::initWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // makeQuads transforms the vertices itself, which goes with a program that applies no
    // model-view matrix.
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setRetained(_texture, texture);
    _rect = rect;
    // A rectangle without area in either direction means the whole texture. Without a texture it
    // stays as given.
    if (texture && (_rect.size.width <= 0 || _rect.size.height <= 0)) _rect = Rect(Vec2(), texture->getContentSize());
    _originalSize = _rect.size;
    _capInsets = capInsets;
    setContentSize(_originalSize);
    return true;
}

// The content size and insets are kept, so the new picture is stretched to the size the node
// already has. Zero insets then mean thirds of the new picture. A null texture leaves the old
// rectangle and size in place.
void Scale9Sprite::setTexture(Texture2D* texture) {
    setRetained(_texture, texture);
    if (texture) {
        _rect = Rect(Vec2(), texture->getContentSize());
        _originalSize = _rect.size;
    }
}

void Scale9Sprite::setCapInsets(const Rect& insets) { _capInsets = insets; }

// Moves only the left cut and keeps the right one. For a picture 30 wide with default thirds, the
// centre runs from 10 to 20; an inset of 4 gives x = 4 and width 16, so it still ends at 20.
void Scale9Sprite::setInsetLeft(float v) {
    Rect c = centreRect();
    _capInsets = Rect(v, c.origin.y, c.getMaxX() - v, c.size.height);
}

void Scale9Sprite::setInsetRight(float v) {
    Rect c = centreRect();
    // The right inset is stored as a width: on a picture 30 wide with the centre starting at 10,
    // an inset of 4 gives 30 - 4 - 10 = 16.
    _capInsets = Rect(c.origin.x, c.origin.y, _originalSize.width - v - c.origin.x, c.size.height);
}

void Scale9Sprite::setInsetTop(float v) {
    Rect c = centreRect();
    _capInsets = Rect(c.origin.x, v, c.size.width, c.getMaxY() - v);
}

void Scale9Sprite::setInsetBottom(float v) {
    Rect c = centreRect();
    _capInsets = Rect(c.origin.x, c.origin.y, c.size.width, _originalSize.height - v - c.origin.y);
}

Rect Scale9Sprite::centreRect() const {
    const float w = _originalSize.width, h = _originalSize.height;
    // The defaults apply only when origin and size are both unset. An origin of (5, 5) with zero
    // size is a real choice: a centre without area at that point.
    if (_capInsets.size.width <= 0 && _capInsets.size.height <= 0 && _capInsets.origin == Vec2())
        return Rect(w / 3, h / 3, w / 3, h / 3);
    // Keep the centre inside the picture.
    const float x = clampf(_capInsets.origin.x, 0, w), y = clampf(_capInsets.origin.y, 0, h);
    // The size is limited by what is left after the origin. With a width of 30, x = 20 and a
    // centre width of 25, the width becomes 10 and the right inset 0.
    return Rect(x, y, clampf(_capInsets.size.width, 0, w - x), clampf(_capInsets.size.height, 0, h - y));
}

std::vector<V3F_C4B_T2F_Quad> Scale9Sprite::makeQuads(const AffineTransform& t) const {
    std::vector<V3F_C4B_T2F_Quad> quads;
    if (!_texture || _originalSize.width <= 0 || _originalSize.height <= 0) return quads;
    const Rect c = centreRect();
    float left = c.origin.x, right = _originalSize.width - c.getMaxX();
    float top = c.origin.y, bottom = _originalSize.height - c.getMaxY();
    const float W = _contentSize.width, H = _contentSize.height;
    // Smaller than the corners: shrink the borders, the centre disappears.
    if (left + right > W && left + right > 0) {
        const float k = W / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > H && top + bottom > 0) {
        const float k = H / (top + bottom);
        top *= k;
        bottom *= k;
    }
    // Positions of the cuts in the node. A picture 30 wide with default thirds, stretched to 100,
    // gives 0, 10, 90 and 100: the borders stay 10 wide and the middle takes 80.
    const float xs[4] = {0, left, W - right, W};
    const float ys[4] = {0, bottom, H - top, H};  // upwards
    const Texture2D* tex = _texture;
    // Texture cuts use the unshrunk insets, so a squeezed border still shows its full part of the
    // picture.
    const float us[4] = {tex->texU(_rect.origin.x), tex->texU(_rect.origin.x + c.origin.x),
                         tex->texU(_rect.origin.x + c.getMaxX()), tex->texU(_rect.origin.x + _originalSize.width)};
    // Texture rows run top-down, so the bottom of the picture has the largest v.
    const float vs[4] = {tex->texV(_rect.origin.y + _originalSize.height), tex->texV(_rect.origin.y + c.getMaxY()),
                         tex->texV(_rect.origin.y + c.origin.y), tex->texV(_rect.origin.y)};
    const Color4B col = vertexColor(true);
    auto vertex = [&](float x, float y, float u, float v) {
        Vec2 p = t.apply(Vec2(x, y));
        return V3F_C4B_T2F{p.x, p.y, 0, col, u, v};
    };
    for (int row = 0; row < 3; ++row)
        for (int colIdx = 0; colIdx < 3; ++colIdx) {
            // Parts without area are left out, as happens with a zero inset or a vanished centre,
            // so the result may hold fewer than nine quads.
            if (xs[colIdx + 1] - xs[colIdx] <= 0 || ys[row + 1] - ys[row] <= 0) continue;
            quads.push_back({vertex(xs[colIdx], ys[row], us[colIdx], vs[row]),
                             vertex(xs[colIdx + 1], ys[row], us[colIdx + 1], vs[row]),
                             vertex(xs[colIdx], ys[row + 1], us[colIdx], vs[row + 1]),
                             vertex(xs[colIdx + 1], ys[row + 1], us[colIdx + 1], vs[row + 1])});
        }
    return quads;
}

void Scale9Sprite::addOwnTextures(std::vector<Texture2D*>& out) const {
    Node::addOwnTextures(out);
    if (_texture) out.push_back(_texture);
}

void Scale9Sprite::draw(Renderer* renderer, const AffineTransform& transform, bool) {
    if (!_texture || _displayedOpacity == 0) return;
    // Its nine parts cover the whole picture: a trimmed one needs its own texture.
    if (_texture->isTrimmed()) _texture->detachFromAtlas();
    // Built after the texture has left the atlas, because makeQuads asks the texture for its
    // coordinates.
    std::vector<V3F_C4B_T2F_Quad> quads = makeQuads(transform);
    if (!quads.empty()) renderer->addQuads(quads.data(), quads.size(), _texture, _glProgramState, _blendFunc);
}

}  // namespace engine
