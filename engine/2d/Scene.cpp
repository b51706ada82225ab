#include "2d/Scene.h"

#include "2d/Transition.h"
#include "base/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/TextureCache.h"

namespace engine {

bool Scene::init() {
    // The pictures its nodes load from now on go into pages of its own.
    if (!dynamic_cast<TransitionScene*>(this))
        if (TextureCache* cache = Director::getInstance()->getTextureCache()) cache->beginScene();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    return createAutoreleased<LayerColor>([&](LayerColor* l) { return l->initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createAutoreleased<LayerColor>([&](LayerColor* l) { return l->initWithColor(color, width, height); });
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    _realColor = _displayedColor = Color3B(color.r, color.g, color.b);
    _realOpacity = _displayedOpacity = color.a;
    // Has to follow Layer::init(), which sets the window's size and would overwrite this one.
    setContentSize(Size(width, height));
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& t, bool) {
    if (_displayedOpacity == 0 || !_glProgramState) return;
    Color4B c = vertexColor(true);
    const float w = _contentSize.width, h = _contentSize.height;
    auto vertex = [&](float x, float y) {
        // The corners are transformed here, on the CPU, and each of them uses the middle of the
        // white texture, so the vertex colour alone decides the fill.
        Vec2 p = t.apply(Vec2(x, y));
        return V3F_C4B_T2F{p.x, p.y, 0, c, 0.5f, 0.5f};
    };
    V3F_C4B_T2F_Quad q{vertex(0, 0), vertex(w, 0), vertex(0, h), vertex(w, h)};
    renderer->addQuads(&q, 1, renderer->getWhiteTexture(), _glProgramState, _blendFunc);
}

}  // namespace engine
