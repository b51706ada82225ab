#pragma once
// The first making step: a strip of cup icons down the left, the chosen cup
// on a tray at the right. Tapping an icon lowers the tray out of view and
// brings it back with the new cup; the random button picks a cup for 5
// coins; locked cups carry a lock badge and can be bought for 10 coins.
// Next stores the chosen cup and goes on to the lid selection.
#include <vector>

#include "widgets/BaseLayer.h"
#include "widgets/VelGridViewScrollCallback.h"

namespace engine {
class ControlButton;
class MenuItem;
class Sprite;
}  // namespace engine
class OraSimpleAdapter;
class ShapeUnitSprite;
class VelGridView;

class SelectCupLayer : public BaseLayer, public VelGridViewScrollCallback {
public:
    static constexpr int kUnlockDialogTag = 2;
    static constexpr int kNotEnoughDialogTag = 1;
    // Where the tray rests out of view, and how far it rises.
    static constexpr float kDeskX = 391, kDeskY = -346, kDeskRise = 560;
    static constexpr float kDeskMove = 0.58f;
    static constexpr float kChangeGap = 0.6f;

    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(SelectCupLayer);
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void createCupListView();
    void addLocksToItems();
    void cupsClickedCallBack(int gridTag, engine::MenuItem* item, int index);
    void btnClicked(engine::Ref* sender, int event);
    void nextClicked(engine::Ref* sender) override;

    void btnYesClicked(int tag, engine::Ref* sender) override;
    void btnNoClicked(int tag, engine::Ref* sender) override;
    void btnOkClicked(int tag, engine::Ref* sender) override;

    void onScrolling(float x, float y) override;
    void onScrollEnd(float x, float y) override;

    VelGridView* getCupGrid() const { return cupGrid; }
    ShapeUnitSprite* getCup() const { return cup; }
    engine::Sprite* getDesk() const { return desk; }
    engine::ControlButton* getRandomBtn() const { return randomBtn; }
    int getSelectedIndex() const { return selectedIndex; }
    bool isChanging() const { return changing; }

protected:
    SelectCupLayer() = default;

private:
    void closeDialog();
    void setRandomEnabled(bool enabled);
    // Lowers the tray, swaps in cup `index`, raises it again.
    void changeCup(int index);

    engine::ControlButton* randomBtn = nullptr;
    VelGridView* cupGrid = nullptr;
    OraSimpleAdapter* cupAdapter = nullptr;
    engine::Sprite* desk = nullptr;
    ShapeUnitSprite* cup = nullptr;
    bool changing = false;
    // An item bought while a change ran: shown when that change is over.
    int boughtDuringChange = -1;
    int selectedIndex = 0;
    int firstCupInView = 0;
    int cupCount = 0;
};
