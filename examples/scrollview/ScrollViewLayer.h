#pragma once
// ScrollView: a horizontal strip of the 29 cups and a vertical list of the
// flavours (read from the content pack's property list). Drag either one:
// it glides on after the finger lifts and springs back past its ends. A
// delegate follows the strip's offset, prints it and enlarges the cup at
// the centre. A demo finger drags both until the first real touch.
#include "engine.h"

namespace example {

class ScrollViewLayer : public engine::Layer, public engine::ScrollViewDelegate {
public:
    ENGINE_CREATE_FUNC(ScrollViewLayer);
    bool init() override;

    void scrollViewDidScroll(engine::ScrollView* view) override;

private:
    void addCupStrip();
    void addFlavourList();
    void addDemoFinger();

    engine::ScrollView* _cups = nullptr;  // child
    engine::Label* _offset = nullptr;     // child
};

}  // namespace example
