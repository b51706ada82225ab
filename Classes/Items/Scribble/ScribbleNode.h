#pragma once
// A canvas (a render texture, its picture centred on this node) with a
// brush and named target pictures. Painting positions are world points; the
// targets sit in the canvas's own space (lower-left origin), by default at
// its centre.
#include <map>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "Items/Scribble/Scribble.h"
#include "base/Ref.h"

namespace engine {
class RenderTexture;
class Sprite;
}  // namespace engine

class ScribbleNode : public engine::Node {
public:
    static ScribbleNode* create(const engine::Size& size);
    ~ScribbleNode() override;

    using engine::Node::init;
    // Makes the canvas of `size` (whole points), or takes the one set in
    // canvasAhead when it is of that size.
    virtual bool init(const engine::Size& size);

    // Sets the brush picture and type. False, with the brush unchanged, for an
    // empty path or a picture that cannot be loaded. Set brushes once, not per touch.
    bool useBrush(const std::string& path, Scribble::BrushType type);
    bool useBrush(Scribble::BrushType type);

    // Makes a target from a picture file once per path; an existing one is
    // neither replaced nor moved. False when the picture cannot be loaded.
    bool addTarget(const std::string& path, const engine::Vec2& position);
    bool addTarget(const std::string& path);
    // Adds when needed and makes it the current target (moved to `position`).
    bool useTarget(const std::string& path, const engine::Vec2& position);
    virtual bool useTarget(const std::string& path);
    bool useTarget(engine::Sprite* target, const engine::Vec2& position);
    bool useTarget(engine::Sprite* target);

    // A white, opaque display and a transparent canvas.
    bool resetCanvas();

    engine::RenderTexture* getCanvas() const { return canvas; }
    engine::RenderTexture* getRender() const { return canvas; }
    Scribble* getScribble() const { return scribble; }
    const engine::Size& getCanvasSize() const { return canvasSize; }
    engine::Sprite* getTargetFor(const std::string& path) const;

    void paint(const engine::Vec2& point);
    void paint(const engine::Vec2& current, const engine::Vec2& previous);
    void paint(const std::vector<engine::Vec2>& points);

protected:
    ENGINE_CREATE_ACCESS;
    ScribbleNode();

    // A fresh render target made on an earlier frame (its creator holds
    // it until init has taken it): the same clear canvas init would make.
    engine::RenderTexture* canvasAhead = nullptr;
    std::map<std::string, engine::RefPtr<engine::Sprite>> targets;
    engine::RenderTexture* canvas = nullptr;  // retained, and a child
    engine::Size canvasSize;
    Scribble* scribble = nullptr;  // owned
};
