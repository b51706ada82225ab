#pragma once
// ClippingNode: children show only where the stencil draws. Three stencils:
// a turning star cut out of a picture by its alpha (a star-shaped window onto
// a landscape), the cup mask picture that keeps the rising slush inside the
// cup, and an inverted circle that punches a hole through stripes.
#include "engine.h"

namespace example {

class ClippingLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(ClippingLayer);
    bool init() override;

private:
    void addStarWindow();
    void addSlushInCup();
    void addInvertedHole();
};

}  // namespace example
