#pragma once
// Looks every example shares: a colour background and a title with a line
// of explanation at the top of the screen, in the content pack's font.
#include <string>

#include "engine.h"

namespace example {

inline const char* const kFont = "fonts/BRLNSDB.TTF";

// A label in the example font, centred on `position`, with a dark outline so
// it reads on any background. Null (after the engine's log line) when the font
// is missing.
inline engine::Label* addLabel(engine::Node* parent, const std::string& text, float size, const engine::Vec2& position,
                               const engine::Color4B& color = engine::Color4B::WHITE) {
    auto* label = engine::Label::createWithTTF(text, kFont, size);
    if (!label) return nullptr;
    label->setTextColor(color);
    label->enableOutline(engine::Color4B(40, 40, 70, 255), 2);
    label->setPosition(position);
    parent->addChild(label, 10);
    return label;
}

// Fills `layer` with `background` and writes the example's name and what it
// shows along the top of the visible area.
inline void addHeader(engine::Node* layer, const engine::Color4B& background, const std::string& title,
                      const std::string& subtitle) {
    auto* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    layer->addChild(engine::LayerColor::create(background), -10);
    const float top = origin.y + visible.height;
    const float midX = origin.x + visible.width / 2;
    addLabel(layer, title, 56, engine::Vec2(midX, top - 60));
    if (auto* line =
            addLabel(layer, subtitle, 26, engine::Vec2(midX, top - 100), engine::Color4B(255, 245, 200, 255))) {
        // Hangs from its top edge, so a second line goes down, away from the title.
        line->setDimensions(visible.width - 60, 0);
        line->setHorizontalAlignment(engine::TextHAlignment::CENTER);
        line->setAnchorPoint(engine::Vec2(0.5f, 1));
    }
}

}  // namespace example
