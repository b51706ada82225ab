#pragma once
// Label: TrueType text in sizes and colours, with an outline, wrapped into a
// width, aligned left, centre and right inside a box, and a line that is
// rewritten every frame with setString.
#include "engine.h"

namespace example {

class LabelsLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(LabelsLayer);
    bool init() override;

private:
    void addSizesAndColours();
    void addAlignedBoxes();
    void addWrappedParagraph();
    void addClock();

    engine::Label* _clock = nullptr;  // child
};

}  // namespace example
