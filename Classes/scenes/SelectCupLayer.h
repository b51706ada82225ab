#pragma once
// The first making step: a strip of cup icons down the left, the chosen cup
// on a tray at the right. Tapping an icon lowers the tray out of view and
// brings it back with the new cup; the random button picks a cup for 5
// coins; locked cups carry a lock badge and can be bought for 10 coins.
// Next stores the chosen cup and goes on to the lid selection.
#include "scenes/ChoosingLayer.h"

namespace engine {
class MenuItem;
class Sprite;
}  // namespace engine
class ShapeUnitSprite;
class VelGridView;

class SelectCupLayer : public ChoosingLayer {
public:
    // Where the tray rests out of view, and how far it rises.
    static constexpr float kDeskX = 391, kDeskY = -346, kDeskRise = 560;
    static constexpr float kDeskMove = 0.58f;

    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(SelectCupLayer);
    bool init() override;
    void onEnter() override;

    void createCupListView();
    void cupsClickedCallBack(int gridTag, engine::MenuItem* item, int index);
    void nextClicked(engine::Ref* sender) override;

    VelGridView* getCupGrid() const { return grid; }
    ShapeUnitSprite* getCup() const { return cup; }
    engine::Sprite* getDesk() const { return desk; }

protected:
    SelectCupLayer() = default;
    void itemTapped(engine::MenuItem* item, int index) override { cupsClickedCallBack(0, item, index); }
    // Lowers the tray, swaps in cup `index`, raises it again.
    void changeItem(int index) override;

private:
    engine::Sprite* desk = nullptr;
    ShapeUnitSprite* cup = nullptr;
};
