#pragma once
// Scenes are the roots the director runs; layers are full-screen containers.
// Both have the window's size and sit with their lower-left corner at their
// position.
#include "2d/Node.h"

namespace engine {

class Scene : public Node {
public:
    ENGINE_CREATE_FUNC(Scene);
    bool init() override;
};

class Layer : public Node {
public:
    ENGINE_CREATE_FUNC(Layer);
    bool init() override;
};

// A layer filled with one colour (alpha from its opacity).
class LayerColor : public Layer {
public:
    ENGINE_CREATE_FUNC(LayerColor);
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color);

    void changeWidth(float w) { setContentSize(Size(w, _contentSize.height)); }
    void changeHeight(float h) { setContentSize(Size(_contentSize.width, h)); }
    void setBlendFunc(const BlendFunc& b) { _blendFunc = b; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const AffineTransform& transform, bool transformDirty) override;

protected:
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
