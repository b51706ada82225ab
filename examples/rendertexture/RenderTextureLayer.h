#pragma once
// RenderTexture: a brush paints a looping curve into an off-screen picture,
// a few dabs every frame, and the picture keeps what was painted (it is never
// cleared). After a second the picture is saved to a PNG in the writable
// directory, read back from that file and shown below as "the saved copy".
// Drag a finger over the canvas to paint too; lifting it saves again.
#include <string>

#include "engine.h"

namespace example {

class RenderTextureLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(RenderTextureLayer);
    ~RenderTextureLayer() override;
    bool init() override;
    void update(float dt) override;

private:
    void paintAt(const engine::Vec2& canvasPoint, const engine::Color3B& color);
    void saveAndShowCopy();
    engine::Vec2 canvasPoint(const engine::Vec2& layerPoint) const;

    engine::RenderTexture* _canvas = nullptr;  // child
    engine::Sprite* _brush = nullptr;          // retained; drawn into the canvas, never on screen
    engine::Sprite* _copy = nullptr;           // child
    engine::Label* _savedLine = nullptr;       // child
    float _time = 0;
    bool _savedOnce = false;
    int _saves = 0;
};

}  // namespace example
