/*
 * Makes autoreleased frames that keep their texture retained until the frame is destroyed; both
 * factories return null when there is no texture.
 */
#include "2d/SpriteFrame.h"

#include "base/Director.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    Texture2D* tex = Director::getInstance()->getTextureCache()->addImage(filename);
    return tex ? createWithTexture(tex, rect) : nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) return nullptr;
    return createAutoreleased<SpriteFrame>([&](SpriteFrame* f) {
        setRetained(f->_texture, texture);
        // Stored as given, without a check against the texture's size.
        f->_rect = rect;
        return true;
    });
}

SpriteFrame::~SpriteFrame() {
    if (_texture) _texture->release();
}

}  // namespace engine
