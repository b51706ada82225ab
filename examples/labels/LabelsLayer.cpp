#include "LabelsLayer.h"

#include <cstdio>

#include "../common/ExampleUi.h"

using namespace engine;

namespace example {

bool LabelsLayer::init() {
    if (!Layer::init()) return false;
    addHeader(this, Color4B(240, 130, 90, 255), "Labels", "Label::createWithTTF, outlines, wrapping and alignment");
    addSizesAndColours();
    addAlignedBoxes();
    addWrappedParagraph();
    addClock();
    return true;
}

void LabelsLayer::addSizesAndColours() {
    // The same font at four sizes; each size gets a glyph atlas of its own.
    const float sizes[] = {24, 36, 52, 72};
    const Color4B colors[] = {Color4B(255, 255, 255, 255), Color4B(255, 240, 120, 255), Color4B(150, 240, 255, 255),
                              Color4B(255, 180, 230, 255)};
    float y = 745;
    for (int i = 0; i < 4; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "Slushy %.0f pt", sizes[i]);
        auto* label = Label::createWithTTF(text, kFont, sizes[i]);
        if (!label) return;
        label->setTextColor(colors[i]);
        // The outline grows with the size so it reads the same at every size.
        label->enableOutline(Color4B(120, 40, 60, 255), 1 + i);
        label->setPosition(320, y);
        addChild(label);
        y -= sizes[i] * 0.7f + 40;
    }
}

void LabelsLayer::addAlignedBoxes() {
    // Fixed dimensions make a box; the text is aligned inside it.
    const struct {
        TextHAlignment h;
        const char* text;
    } rows[] = {{TextHAlignment::LEFT, "left"}, {TextHAlignment::CENTER, "centre"}, {TextHAlignment::RIGHT, "right"}};
    const Size box(260, 44);
    float y = 470;
    for (const auto& row : rows) {
        auto* back = LayerColor::create(Color4B(255, 255, 255, 90), box.width, box.height);
        back->setPosition(30, y - box.height / 2);
        addChild(back);
        auto* label = Label::createWithTTF(row.text, kFont, 30, box, row.h, TextVAlignment::CENTER);
        if (!label) return;
        label->setTextColor(Color4B(90, 30, 40, 255));
        label->setPosition(30 + box.width / 2, y);
        addChild(label, 1);
        y -= 60;
    }
}

void LabelsLayer::addWrappedParagraph() {
    // A width and no height: lines break between words, the block grows down.
    auto* back = LayerColor::create(Color4B(90, 40, 60, 110), 290, 200);
    back->setPosition(320, 280);
    addChild(back);
    auto* text = Label::createWithTTF(
        "A width makes long text wrap between words.\nA line break starts a new line. Accents too: crème, "
        "café, über.",
        kFont, 24, Size(270, 0), TextHAlignment::LEFT, TextVAlignment::TOP);
    if (!text) return;
    text->setAnchorPoint(Vec2(0, 1));
    text->setPosition(330, 470);
    addChild(text, 1);
}

void LabelsLayer::addClock() {
    _clock = addLabel(this, "", 34, Vec2(320, 180), Color4B(255, 255, 200, 255));
    if (!_clock) return;
    // setString lays the text out again; cheap enough to do every frame.
    schedule(
        [this](float) {
            auto* d = Director::getInstance();
            char text[64];
            std::snprintf(text, sizeof text, "setString: frame %u, %.2f s", d->getTotalFrames(), d->getTotalTime());
            _clock->setString(text);
        },
        "clock");
}

}  // namespace example
