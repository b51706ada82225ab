#pragma once
// The second making step: the chosen cup on the counter with a lid above
// it, a strip of lid icons down the left. Tapping an icon swings the lid
// out to the right edge and back in as the new lid; the random button picks
// a lid for 5 coins; locked lids can be bought for 10 coins. Next stores the
// chosen lid and goes on to the juice collection.
#include "widgets/BaseLayer.h"
#include "widgets/VelGridViewScrollCallback.h"

namespace engine {
class ControlButton;
class MenuItem;
}  // namespace engine
class OraSimpleAdapter;
class ShapeUnitSprite;
class VelGridView;

class SelectLidLayer : public BaseLayer, public VelGridViewScrollCallback {
public:
    static constexpr int kUnlockDialogTag = 2;
    static constexpr int kNotEnoughDialogTag = 1;
    static constexpr float kSwing = 0.5f;
    static constexpr float kSwingDegrees = 30;
    static constexpr float kChangeGap = 0.6f;

    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(SelectLidLayer);
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void createCupLidsListView();
    void addLocksToItems();
    void cupLidClickedCallBack(int gridTag, engine::MenuItem* item, int index);
    void btnClicked(engine::Ref* sender, int event);
    void nextClicked(engine::Ref* sender) override;

    void btnYesClicked(int tag, engine::Ref* sender) override;
    void btnNoClicked(int tag, engine::Ref* sender) override;
    void btnOkClicked(int tag, engine::Ref* sender) override;

    void onScrolling(float x, float y) override;
    void onScrollEnd(float x, float y) override;

    VelGridView* getLidGrid() const { return lidGrid; }
    ShapeUnitSprite* getLid() const { return lid; }
    engine::ControlButton* getRandomBtn() const { return randomBtn; }
    int getSelectedIndex() const { return selectedIndex; }
    bool isChanging() const { return changing; }

protected:
    SelectLidLayer() = default;

private:
    void closeDialog();
    void setRandomEnabled(bool enabled);
    // Swings the lid out, swaps in lid `index`, swings it back.
    void changeLid(int index);

    engine::ControlButton* randomBtn = nullptr;
    ShapeUnitSprite* lid = nullptr;
    OraSimpleAdapter* lidAdapter = nullptr;
    VelGridView* lidGrid = nullptr;
    bool changing = false;
    // An item bought while a change ran: shown when that change is over.
    int boughtDuringChange = -1;
    int selectedIndex = 0;
    int firstLidInView = 0;
    int lidCount = 0;
};
