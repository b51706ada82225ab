#pragma once
// Root layer of the home scene, the drink-making scenes and the mini-game:
// the navigation bar (home, e-mail, favourite, previous, next; all hidden
// until a scene shows the ones it needs), the coin counter in the top right
// corner, the back key with its start-over dialog, and default dialog
// answers that only log, which the scenes override.
#include <functional>

#include "2d/Scene.h"
#include "base/Ref.h"
#include "base/Types.h"
#include "event/KeyCode.h"
#include "frame/DaxVisibleRect.h"
#include "widgets/Dialog.h"

namespace engine {
class ControlButton;
class Event;
class Label;
class Ref;
class Sprite;
}  // namespace engine

class BaseLayer : public engine::Layer, public DialogDelegate {
public:
    // Tag of the back key's start-over dialog and its z-order.
    static constexpr int kBackDialogTag = 100;
    static constexpr int kBackDialogZOrder = 1020;

    ENGINE_CREATE_FUNC(BaseLayer);
    // A new scene with a BaseLayer as its only child.
    static engine::Scene* createScene();

    bool init() override;
    void onEnter() override;

    // --- Navigation bar ----------------------------------------------------
    void showHomeBtn();
    void hiddenHomeBtn();
    void showEmailBtn();
    void hiddenEmailBtn();
    void showFavoriteBtn();
    void hiddenFavoriteBtn();
    void showPreviousBtn();
    void hiddenPreviousBtn();
    void showNextBtn();
    void hiddenNextBtn();

    virtual void homeClicked(engine::Ref* sender);
    virtual void emailClicked(engine::Ref* sender);
    virtual void favoriteClicked(engine::Ref* sender);
    virtual void previousClicked(engine::Ref* sender);
    virtual void nextClicked(engine::Ref* sender);

    // --- Dialog answers (defaults only log) -------------------------------
    void btnYesClicked(int tag, engine::Ref* sender) override;
    void btnNoClicked(int tag, engine::Ref* sender) override;
    void btnOkClicked(int tag, engine::Ref* sender) override;

    virtual void goHome();

    // --- Coin counter -------------------------------------------------------
    // Shows `coins`; scenes call it right after changing the stored balance.
    void setCoinCount(int coins);
    // Reads the balance from the scene controller and shows it.
    void updateCoinNum();
    // Adds `delta` (negative to pay) to the stored balance and shows the
    // result, which it returns.
    int changeCoins(int delta);
    // Where the counter's number sits, in this layer's coordinates.
    engine::Vec2 getCoinPosition() const;

    Dialog* getDialog() const { return dialog; }
    engine::ControlButton* getNextBtn() const { return nextBtn; }
    engine::ControlButton* getPreviousBtn() const { return previousBtn; }
    engine::ControlButton* getHomeBtn() const { return homeBtn; }
    engine::ControlButton* getEmailBtn() const { return emailBtn; }
    engine::ControlButton* getFavoriteBtn() const { return favoriteBtn; }
    engine::Sprite* getCoinBg() const { return coinBg; }
    engine::Label* getCoinLabel() const { return coinLabel; }

protected:
    // One button of a layer's button table.
    struct ButtonSpec {
        engine::ControlButton** slot;
        const char* image;
        const char* name;
        engine::Vec2 at;
        BorderType horizontal, vertical;
    };
    // Builds a table of ordinary buttons: one picture for both looks, no zoom
    // on press, placed adapted, touch-up-inside sent to `onClick`, z-order 10;
    // each button is stored in its slot.
    void addButtonTable(const ButtonSpec* specs, size_t count,
                        const std::function<void(engine::Ref* sender, int event)>& onClick);
    BaseLayer() = default;

    // Builds the bar and the counter; the home scene puts its own buttons here.
    virtual void addButtons();
    // The one click handler of the five bar buttons, by the sender's name.
    virtual void baseBtnClicked(engine::Ref* sender, int event);

    virtual void onKeyPressed(engine::KeyCode key, engine::Event* event);
    virtual void onKeyReleased(engine::KeyCode key, engine::Event* event);

    // True while the back-key dialog is still one of this layer's children;
    // a scene that removed it without clearing `dialog` does not lock the key.
    bool isBackDialogOpen();

    Dialog* dialog = nullptr;
    engine::ControlButton* nextBtn = nullptr;
    engine::ControlButton* previousBtn = nullptr;
    engine::ControlButton* homeBtn = nullptr;
    engine::ControlButton* emailBtn = nullptr;
    engine::ControlButton* favoriteBtn = nullptr;
    engine::Sprite* coinBg = nullptr;
    engine::Label* coinLabel = nullptr;
    // The coin number is centred by its digits on the board, whatever it reads.
    engine::Vec2 coinNumberCentre() const;
    void placeCoinLabel();
};
