#pragma once
// The title screen: background, cup and a bouncing logo, with four buttons
// of its own instead of the base layer's bar and coin counter: play, the
// favourites wall, more games (a page the host shows) and the sound switch.
// The back key asks whether to quit the game.
#include "base/Ref.h"
#include "widgets/BaseLayer.h"

namespace engine {
class ControlButton;
}

class HomeLayer : public BaseLayer {
public:
    // Tag of the exit dialog.
    static constexpr int kExitDialogTag = 100;

    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(HomeLayer);
    bool init() override;
    void onEnter() override;

    // The click handler of the four buttons, by the sender's name.
    virtual void btnClicked(engine::Ref* sender, int event);
    // Play: on to the cup selection.
    void loadingLayerClosedCallBack();

    void btnYesClicked(int tag, engine::Ref* sender) override;
    void btnNoClicked(int tag, engine::Ref* sender) override;
    void btnOkClicked(int tag, engine::Ref* sender) override;

    // The host's news pop-up is asked for on the first home scene of a
    // process only. A process starts with it pending; tests that play a
    // second "process" in the same one set it again.
    static bool isNewsBlastPending();
    static void setNewsBlastPending(bool pending);

    engine::ControlButton* getMoreBtn() const { return moreBtn; }
    engine::ControlButton* getSoundBtn() const { return soundBtn; }
    engine::ControlButton* getPlayBtn() const { return playBtn; }
    engine::ControlButton* getFavoriteWallBtn() const { return favoriteWallBtn; }

protected:
    HomeLayer() = default;

    void addButtons() override;
    void onKeyPressed(engine::KeyCode key, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

private:
    void addPictures();
    // A drawn play button for a pack without its picture.
    void givePlayButtonAStandIn();
    // Swaps the sound button's pictures to match the stored switch.
    void showSoundSwitch(bool musicOff);
    void closeDialog();

    engine::ControlButton* moreBtn = nullptr;
    engine::ControlButton* soundBtn = nullptr;
    engine::ControlButton* playBtn = nullptr;
    engine::ControlButton* favoriteWallBtn = nullptr;
};
