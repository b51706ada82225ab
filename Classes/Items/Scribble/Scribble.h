#pragma once
// The brush and target logic of the scribble canvas. A dab draws the brush
// into a render texture, but not its colours: the brush's shader uses the
// brush as a shape and copies through it the target picture's pixels lying
// at the same place. Paint blends (one, zero), so the target's pixels replace
// the canvas under the shape; Erase blends (zero, zero), so the canvas under
// the shape becomes transparent black. Nothing here is a node: the brush and
// the target are drawn or sampled only, never shown.
#include <string>
#include <vector>

#include "base/Types.h"

namespace engine {
class GLProgram;
class Node;
class RenderTexture;
class Sprite;
class Texture2D;
}  // namespace engine

class Scribble {
public:
    enum BrushType { Paint = 0, Erase = 1 };
    static constexpr const char* kShaderKey = "kScribbleShaderName";

    // Keeps (retains) the brush.
    explicit Scribble(engine::Sprite* brush);
    virtual ~Scribble();
    Scribble(const Scribble&) = delete;
    Scribble& operator=(const Scribble&) = delete;

    // Compiles the brush shader, caches it and puts it on the brush with
    // both alpha tests at 0 and solid dabs.
    virtual void setBrushShader();
    // Paint and Erase set the brush's blend function; another value is only stored.
    virtual void setBrushType(BrushType type);
    // A sprite with the current target's texture keeps the current target.
    virtual void setTarget(engine::Sprite* target);
    virtual engine::Sprite* getTarget();

    // A program from the built-in vertex stage and `fragmentSource`, added to
    // the program cache under `key`; null when it does not compile.
    engine::GLProgram* loadShader(const char* fragmentSource, const std::string& key);
    // The brush shows the whole texture; its uniforms follow.
    void setBrush(engine::Texture2D* texture);
    void setBrushTexture();
    engine::Sprite* getBrush() const { return brush; }
    BrushType getBrushType() const { return brushType; }

    void setBrushAlphaTestValue(float value);
    void setTargetAlphaTestValue(float value);
    void setTargetSolid(bool solid);
    void setTargetTexture(engine::Sprite* target);

    // Points from `start` towards `end`, `step` apart, `end` itself excluded.
    // A step below 1 counts as 1.
    std::vector<engine::Vec2> interpolate(const engine::Vec2& start, const engine::Vec2& end, float step);
    // The brush's spacing along a stroke: a quarter of its scaled width, at least 1.
    float strokeStep() const;

    // Dabs at world points. Without a target or a brush picture nothing is drawn.
    void paint(engine::RenderTexture* canvas, const engine::Vec2& point);
    // A stroke from `current` back towards `previous` (which the previous event painted).
    void paint(engine::RenderTexture* canvas, const engine::Vec2& current, const engine::Vec2& previous);
    void paint(engine::RenderTexture* canvas, const std::vector<engine::Vec2>& points);
    // Where the target is sampled for a dab at `position` (canvas space).
    void setPaintPosition(const engine::Vec2& position);

    static void antiAliasing(engine::RenderTexture* canvas);
    static void disAntiAliasing(engine::RenderTexture* canvas);
    // Stops the canvas from saving and restoring its picture around the
    // application going to the background.
    static void removeTargetObserver(engine::RenderTexture* canvas);

private:
    void setProgramFloat(const char* name, float value);

    engine::Sprite* brush = nullptr;  // retained
    BrushType brushType = Paint;
    engine::Sprite* target = nullptr;  // retained
};

// Puts `program` on `node` and every node below it.
void setShaderPrograms(engine::Node* node, engine::GLProgram* program);
