#pragma once
// The second making step: the chosen cup on the counter with a lid above
// it, a strip of lid icons down the left. Tapping an icon swings the lid
// out to the right edge and back in as the new lid; the random button picks
// a lid for 5 coins; locked lids can be bought for 10 coins. Next stores the
// chosen lid and goes on to the juice collection.
#include "scenes/ChoosingLayer.h"

namespace engine {
class MenuItem;
}  // namespace engine
class ShapeUnitSprite;
class VelGridView;

class SelectLidLayer : public ChoosingLayer {
public:
    static constexpr float kSwing = 0.5f;
    static constexpr float kSwingDegrees = 30;

    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(SelectLidLayer);
    bool init() override;

    void createCupLidsListView();
    void cupLidClickedCallBack(int gridTag, engine::MenuItem* item, int index);
    void nextClicked(engine::Ref* sender) override;

    VelGridView* getLidGrid() const { return grid; }
    ShapeUnitSprite* getLid() const { return lid; }

protected:
    SelectLidLayer() = default;
    void itemTapped(engine::MenuItem* item, int index) override { cupLidClickedCallBack(0, item, index); }
    // Swings the lid out, swaps in lid `index`, swings it back.
    void changeItem(int index) override;

private:
    ShapeUnitSprite* lid = nullptr;
};
