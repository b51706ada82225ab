#pragma once
// What the cup and lid selection scenes share: a strip of icons on the left,
// tapping one changes the chosen item with the scene's own animation (a
// second tap during a change is dropped), the random button picks one for 5
// coins, a locked icon asks to be bought for 10, and too few coins offer the
// mini-game. Each scene gives its pictures, its change animation and where
// Next leads.
#include "widgets/BaseLayer.h"
#include "widgets/VelGridViewScrollCallback.h"

namespace engine {
class ControlButton;
class MenuItem;
}  // namespace engine
class OraSimpleAdapter;
class VelGridView;

class ChoosingLayer : public BaseLayer, public VelGridViewScrollCallback {
public:
    static constexpr int kUnlockDialogTag = 2;
    static constexpr int kNotEnoughDialogTag = 1;
    static constexpr float kChangeGap = 0.6f;

    void onExit() override;
    void addLocksToItems();
    void btnClicked(engine::Ref* sender, int event);

    void btnYesClicked(int tag, engine::Ref* sender) override;
    void btnNoClicked(int tag, engine::Ref* sender) override;
    void btnOkClicked(int tag, engine::Ref* sender) override {}

    void onScrolling(float x, float y) override;
    void onScrollEnd(float x, float y) override;

    engine::ControlButton* getRandomBtn() const { return randomBtn; }
    int getSelectedIndex() const { return selectedIndex; }
    bool isChanging() const { return changing; }

protected:
    ChoosingLayer() = default;

    // The scene's item-tap callback, as the grid calls it (`item` is null
    // when the scene itself picks: random, bought, a change's end).
    virtual void itemTapped(engine::MenuItem* item, int index) = 0;
    // Shows item `index` with the scene's animation; calls changeDone() at its end.
    virtual void changeItem(int index) = 0;

    // The strip of `count` icons from `iconPattern`, named `category` (the
    // unlock category), placed at `at`, with its badges and intro.
    void buildStrip(const char* iconPattern, int count, const engine::Size& size, float bottomMargin,
                    const char* category, const engine::Vec2& at, int z);
    // The random button (disabled until the intro glide is over) and Next.
    void addChoosingButtons();
    // What a tap on icon `index` does: the unlock question for a locked icon,
    // else a change unless one is running.
    void choose(engine::MenuItem* item, int index);
    // Starts a change (it marks the scene as changing).
    void beginChange(int index);
    // Ends a change; an item bought meanwhile is shown now.
    void changeDone();
    void closeDialog();
    void setRandomEnabled(bool enabled);

    engine::ControlButton* randomBtn = nullptr;
    VelGridView* grid = nullptr;
    OraSimpleAdapter* adapter = nullptr;
    bool changing = false;
    // An item bought while a change ran: shown when that change is over.
    int boughtDuringChange = -1;
    int selectedIndex = 0;
    int firstInView = 0;
    int itemCount = 0;
};
