/*
 * Draws dabs of a target picture into a canvas, or erases them, by moving one brush sprite and
 * rendering it once per point. The setters write the brush's shader uniforms and blend function,
 * and paint then adds the one value that differs per dab, the offset into the target. Uniforms
 * live in the brush's program state, so the shader has to be on the brush before they are set. A
 * stroke is first cut into points by interpolate, spaced by strokeStep.
 */
#include "Items/Scribble/Scribble.h"

#include <algorithm>
#include <cmath>

#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "Items/Scribble/ScribbleShader_frag.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "renderer/GL.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

using namespace engine;

namespace {

constexpr uint32_t kGL_ZERO = 0, kGL_ONE = 1;

// Null for a missing sprite, so the uniform setters can skip their work without a brush.
GLProgramState* stateOf(Sprite* sprite) { return sprite ? sprite->getGLProgramState() : nullptr; }

}  // namespace

void setShaderPrograms(Node* node, GLProgram* program) {
    if (!node) return;
    node->setGLProgram(program);
    for (Node* child : node->getChildren())
        if (child) setShaderPrograms(child, program);
}

Scribble::Scribble(Sprite* brushSprite) : brush(brushSprite) {
    if (brush) brush->retain();
}

Scribble::~Scribble() {
    if (brush) brush->release();
    if (target) target->release();
}

GLProgram* Scribble::loadShader(const char* fragmentSource, const std::string& key) {
    GLProgram* program =
        GLProgram::createWithByteArrays(GLProgram::VERTEX_POSITION_TEXTURE_COLOR_NO_MVP, fragmentSource);
    // OpenGL keeps an error until it is asked for, so the code logged here may stem from an
    // earlier call. It does not decide the result; only a null program does.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) log("OpenGL error 0x%04X in %s %s %d\n", error, __FILE__, __func__, __LINE__);
    if (program) GLProgramCache::getInstance()->addGLProgram(program, key);
    return program;
}

void Scribble::setBrushShader() {
    GLProgram* program = loadShader(ScribbleShader_frag, kShaderKey);
    if (!program || !brush || brush->getGLProgram() == program) return;
    // The program goes on first because the calls below write to the program state the brush has
    // at that moment.
    setShaderPrograms(brush, program);
    // At 0 the shader still drops fully transparent brush pixels, since its brush test is "at or
    // below". Its target test is "below", so at 0 no target pixel is dropped.
    setBrushAlphaTestValue(0);
    setTargetAlphaTestValue(0);
    setTargetSolid(true);
    setBrushTexture();
}

void Scribble::setBrush(Texture2D* texture) {
    if (!brush || !texture) return;
    // The shader samples the whole texture, so it needs one of its own.
    texture->detachFromAtlas();
    const Size size = texture->getContentSize();
    brush->setSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, size.width, size.height)));
    // Has to follow the new frame, as it reads the brush's texture and content size.
    setBrushTexture();
}

void Scribble::setBrushTexture() {
    GLProgramState* state = stateOf(brush);
    if (!state || !brush->getTexture()) return;
    const Size size = brush->getContentSize();
    state->setUniformVec2("v_texSize_brush", Vec2(size.width, size.height));
    state->setUniformTexture("s_texture_brush", brush->getTexture());
}

void Scribble::setProgramFloat(const char* name, float value) {
    // An out-of-range value is only logged; it still reaches the shader.
    if (value < 0.0f || value > 1.0f) log("Apha value must in [0.0,1.0]");
    if (GLProgramState* state = stateOf(brush)) state->setUniformFloat(name, value);
}

void Scribble::setBrushAlphaTestValue(float value) { setProgramFloat("f_alpha_value_brush", value); }
void Scribble::setTargetAlphaTestValue(float value) { setProgramFloat("f_alpha_value_target", value); }

void Scribble::setTargetSolid(bool solid) {
    if (GLProgramState* state = stateOf(brush)) state->setUniformInt("v_solid_brush", solid ? 1 : 0);
}

// The shader discards pixels outside the brush's shape before blending, so even Erase, which
// multiplies everything by zero, clears the shape and not the whole rectangle. Paint overwrites
// instead of mixing, so repeated solid dabs at one place do not build up.
void Scribble::setBrushType(BrushType type) {
    brushType = type;
    if (!brush) return;
    if (type == Paint) brush->setBlendFunc(BlendFunc{kGL_ONE, kGL_ZERO});
    else if (type == Erase) brush->setBlendFunc(BlendFunc{kGL_ZERO, kGL_ZERO});
}

void Scribble::setTarget(Sprite* sprite) {
    // Textures are compared, not sprites: another sprite with the same texture is ignored, its
    // position included.
    if (target && sprite && sprite->getTexture() == target->getTexture()) return;
    if (sprite) sprite->retain();
    if (target) target->release();
    target = sprite;
    // A null target leaves the old uniforms in place, which does no harm because paint draws
    // nothing without a target.
    setTargetTexture(target);
}

Sprite* Scribble::getTarget() { return target; }

void Scribble::setTargetTexture(Sprite* sprite) {
    GLProgramState* state = stateOf(brush);
    if (!sprite || !state || !sprite->getTexture()) return;
    const Size size = sprite->getContentSize();
    state->setUniformVec2("v_texSize_target", Vec2(size.width, size.height));
    state->setUniformTexture("s_texture_target", sprite->getTexture());
}

// From (0,0) to (10,0) with step 4, i runs 0, 4, 8 and gives x = 0, 4 and 8. The index is whole,
// so a step of 2.5 advances by 2. Ends less than one point apart give n = 0 and an empty list,
// which also avoids dividing by a zero distance.
std::vector<Vec2> Scribble::interpolate(const Vec2& start, const Vec2& end, float step) {
    // A step below 1 would never move on; one point apart is the finest stroke.
    const float advance = std::max(step, 1.0f);
    std::vector<Vec2> points;
    const float d = start.distance(end);
    const int n = static_cast<int>(d);
    for (int i = 0; i < n; i = static_cast<int>(i + advance)) points.push_back(start + (end - start) * (i / d));
    return points;
}

// A brush 50 wide at scale 1 gives 12.5, cut to 12; one 10 wide at scale 0.3 gives 0.75, cut to 0
// and raised to 1.
float Scribble::strokeStep() const {
    if (!brush) return 1;
    const double step = static_cast<double>(brush->getContentSize().width) / 4 * brush->getScaleX();
    return std::max(1.0f, static_cast<float>(static_cast<int>(step)));
}

// Turns the dab's centre into the brush's top-left corner measured from the target's top-left
// corner, taking both sprites as centred on their positions. The y axis is flipped because canvas
// space runs up and the shader's offset runs down. For a 200 x 100 target at (100,50) and a 20 x
// 20 brush at the same point, x = 100 - 10 = 90 and y = 100 - (50 + 10) = 40.
void Scribble::setPaintPosition(const Vec2& p) {
    Sprite* t = getTarget();
    if (!t || !brush) return;
    const Size ts = t->getContentSize(), bs = brush->getContentSize();
    const Vec2 tp = t->getPosition();
    const double x = (static_cast<double>(p.x) - tp.x) + ts.width / 2.0 - bs.width / 2.0;
    const double y = ts.height - ((static_cast<double>(p.y) - tp.y) + ts.height / 2.0 + bs.height / 2.0);
    if (GLProgramState* state = stateOf(brush))
        state->setUniformVec2("v_texCoord_target", Vec2(static_cast<float>(x), static_cast<float>(y)));
}

void Scribble::paint(RenderTexture* canvas, const Vec2& point) { paint(canvas, std::vector<Vec2>{point}); }

void Scribble::paint(RenderTexture* canvas, const Vec2& current, const Vec2& previous) {
    // A move shorter than one point yields no points, so nothing is drawn for it.
    paint(canvas, interpolate(current, previous, strokeStep()));
}

void Scribble::paint(RenderTexture* canvas, const std::vector<Vec2>& points) {
    // The dab's place in the target comes from the target, and a brush
    // without a picture has no shape: either missing, nothing is drawn.
    if (!canvas || !brush || !brush->getTexture() || !getTarget() || points.empty()) return;
    Sprite* display = canvas->getSprite();
    Renderer* renderer = Director::getInstance()->getRenderer();
    for (const Vec2& world : points) {
        // The target's position is in canvas space, so the world point is converted before it is
        // used for either sprite.
        const Vec2 p = display ? display->convertToNodeSpace(world) : world;
        setPaintPosition(p);
        brush->setPosition(p);
        canvas->begin();
        brush->visit(renderer, AffineTransform::IDENTITY, true);
        canvas->end();
        // All dabs share one brush and one program state. Rendering inside the loop draws each dab
        // with its own offset, before the next turn overwrites it.
        renderer->render();
    }
}

// Filtering is a setting of the texture: it changes how the canvas is sampled when shown, not the
// pixels stored in it.
void Scribble::antiAliasing(RenderTexture* canvas) {
    if (canvas && canvas->getTexture()) canvas->getTexture()->setAntiAliasTexParameters();
}

void Scribble::disAntiAliasing(RenderTexture* canvas) {
    if (canvas && canvas->getTexture()) canvas->getTexture()->setAliasTexParameters();
}

void Scribble::removeTargetObserver(RenderTexture* canvas) {
    if (!canvas) return;
    // Both observers go together, since saving and restoring the picture are of use only as a
    // pair.
    NotificationCenter* centre = NotificationCenter::getInstance();
    centre->removeObserver(canvas, "event_come_to_background");
    centre->removeObserver(canvas, "event_come_to_foreground");
}
