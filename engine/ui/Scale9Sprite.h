#pragma once
// A picture cut into nine parts by cap insets: the corners keep their size,
// the edges stretch along one axis and the centre along both, so a frame or
// a button background can take any size. Without insets the cut is at a
// third of the picture on each side. The nine quads are one batch.
#include <string>

#include "2d/Node.h"
#include "renderer/Renderer.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    // Null, with a log line naming the file, when the picture cannot be loaded.
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* createWithTexture(Texture2D* texture, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    ~Scale9Sprite() override;

    bool init() override;
    bool initWithFile(const std::string& file, const Rect& rect = Rect::ZERO, const Rect& capInsets = Rect::ZERO);
    // `rect` is the part of the texture to use (pixels, origin top-left);
    // a zero rect takes the whole texture.
    bool initWithTexture(Texture2D* texture, const Rect& rect = Rect::ZERO, const Rect& capInsets = Rect::ZERO);

    // The size the picture is stretched to (the node's content size).
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    const Size& getOriginalSize() const { return _originalSize; }

    // The centre part's rectangle in the picture's own points, measured like
    // texture rectangles from the picture's top-left corner: x is the left
    // inset, y the top inset. A zero rectangle means "a third on each side".
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return _capInsets; }
    void setInsetLeft(float v);
    void setInsetRight(float v);
    void setInsetTop(float v);
    void setInsetBottom(float v);

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }
    void setBlendFunc(const BlendFunc& b) { _blendFunc = b; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const AffineTransform& transform, bool transformDirty) override;
    void addOwnTextures(std::vector<Texture2D*>& out) const override;
    // The nine quads as drawn with a transform (corner parts first row by row from the bottom).
    std::vector<V3F_C4B_T2F_Quad> makeQuads(const AffineTransform& transform) const;

private:
    // The centre rectangle in picture points, from the insets or the default thirds.
    Rect centreRect() const;

    Texture2D* _texture = nullptr;  // retained
    Rect _rect;                     // texture pixels
    Size _originalSize;
    Rect _capInsets;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
