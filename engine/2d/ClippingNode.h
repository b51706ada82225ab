#pragma once
// Shows its children only where a stencil node draws (or, inverted, only
// where it does not). The stencil is drawn into one bit of the stencil
// buffer with colour writes off; nested clipping nodes take the next bit, so
// a child of an inner node shows only inside both stencils. The target being
// drawn into needs a stencil buffer (the screen has one; render textures
// need the depth-stencil format).
#include "2d/Node.h"

namespace engine {

class GLProgramState;

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;

    bool init() override;
    virtual bool init(Node* stencil);

    Node* getStencil() const { return _stencil; }
    void setStencil(Node* stencil);

    // 1 (the default) lets every stencil fragment write, transparent texels
    // included. Below 1 only texels whose alpha is above the threshold write.
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float threshold);

    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }

    void visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentDirty) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void addOwnTextures(std::vector<Texture2D*>& out) const override;

private:
    void visitStencil(Renderer* renderer, const AffineTransform& world, bool dirty);

    Node* _stencil = nullptr;  // retained; not a child, but runs with this node
    float _alphaThreshold = 1.0f;
    bool _inverted = false;
    GLProgramState* _alphaTestState = nullptr;  // retained; this node's own threshold
};

}  // namespace engine
