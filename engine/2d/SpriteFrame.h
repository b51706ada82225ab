#pragma once
// A rectangle of a texture (in pixels, origin top left), drawn as a sprite's
// picture. Frame animations cycle through these.
#include <string>

#include "base/Ref.h"
#include "base/Types.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return _texture; }
    const Rect& getRect() const { return _rect; }
    Size getOriginalSize() const { return _rect.size; }

private:
    ENGINE_CREATE_ACCESS;
    SpriteFrame() = default;
    Texture2D* _texture = nullptr;  // retained
    Rect _rect;
};

}  // namespace engine
