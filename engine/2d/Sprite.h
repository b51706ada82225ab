#pragma once
// A textured quad: a rectangle of a texture, tinted by the node's colour and
// opacity. Sprites of one texture, program and blend function batch into one
// draw call however they are moved, turned or tinted.
#include <string>

#include "2d/Node.h"
#include "renderer/Renderer.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    // An empty sprite (no picture; draws only its children).
    static Sprite* create();
    // Null, with a log line naming the file, when the picture cannot be loaded.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    ~Sprite() override;

    bool init() override;
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    // Swaps the picture and keeps the texture rectangle (pictures of one size
    // replace each other); a sprite that had no picture takes the texture's size.
    virtual void setTexture(Texture2D* texture);
    // Loads a file and takes its whole picture and size.
    void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return _texture; }
    void setTextureRect(const Rect& rectInPixels);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& filename);
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool f);
    void setFlippedY(bool f);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void setBlendFunc(const BlendFunc& b) { _blendFunc = b; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const AffineTransform& transform, bool transformDirty) override;
    void addOwnTextures(std::vector<Texture2D*>& out) const override;

    // The quad as it would be drawn with a transform (for custom drawing).
    // Of a trimmed atlas picture only the stored part (see Texture2D::isTrimmed).
    V3F_C4B_T2F_Quad makeQuad(const AffineTransform& transform) const;

protected:
    void updateTexCoords();
    // The part of the texture rect a trimmed picture keeps, in its pixels;
    // false when that part is empty. `cut`: smaller than the rect.
    bool storedPartOfRect(Rect& part, bool& cut) const;
    // Whether drawing only a picture's stored part leaves the frame the same:
    // the plain sprite program and a blend that keeps what is beneath a
    // transparent pixel.
    bool drawsTransparentAsNothing() const;

    Texture2D* _texture = nullptr;  // retained
    Rect _rect;
    bool _flippedX = false, _flippedY = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    float _u0 = 0, _v0 = 0, _u1 = 0, _v1 = 0;
    unsigned _uvPlacement = 0;  // the texture's placement the coordinates are for
};

}  // namespace engine
