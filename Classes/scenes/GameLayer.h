#pragma once
// The coin mini-game: nine holes in a three-by-three field; during an
// 18-second game a nail tries to pop up every 0.4 s at a random hole and
// stays up for 0.6 s; tapping it hammers it down. Hits count towards the
// stars shown at the end and pay 10 coins one time in twenty. Three tools
// (the free Handy Tool, the Luxury Tool for 10 coins, the Electric Drill for
// 20) differ only in picture, sound and hit effect. The overlays (tips,
// pause, success, failure) talk back through "gameReset", "gameNext" and
// "gameResume".
#include <array>
#include <vector>

#include "base/Ref.h"
#include "widgets/BaseLayer.h"
#include "widgets/PicturesAhead.h"
#include "widgets/TouchSprite.h"

namespace engine {
class ControlButton;
class Label;
class Sprite;
}  // namespace engine
class GameTipLayer;

class GameLayer : public BaseLayer, public TouchSpriteDelegate {
public:
    static constexpr int kHoleCount = 9;
    static constexpr int kNotEnoughDialogTag = 1;
    static constexpr int kOverlayZOrder = 20;
    static constexpr int kStartTicks = 30;
    static constexpr float kCountdownInterval = 0.6f;
    static constexpr float kProduceInterval = 0.4f;
    static constexpr float kNailUpTime = 0.6f;
    static constexpr int kCoinReward = 10;
    static constexpr int kDrillPrice = 20;
    static constexpr int kLuxuryPrice = 10;
    enum Tool { ElectricDrill = 1, LuxuryTool = 2, HandyTool = 3 };

    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(GameLayer);
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    // Its pictures held ahead are its own as much as those it shows.
    void addOwnTextures(std::vector<engine::Texture2D*>& out) const override;

    void addNails();
    void addThreeHammers();

    void produceNail(float dt);
    void countdown(float dt);

    void btnClicked(engine::Ref* sender, int event);
    void spriteDidTouchBegan(engine::Touch* touch, engine::Event* event, TouchSprite* sprite) override;
    void spriteDidTouchEnded(engine::Touch* touch, engine::Event* event, TouchSprite* sprite) override;
    void addTenCoins(const engine::Vec2& position);

    void resetGame(engine::Ref* sender);
    void gameNext(engine::Ref* sender);
    void resumeGame(engine::Ref* sender);
    void nextClicked(engine::Ref* sender) override;

    void btnYesClicked(int tag, engine::Ref* sender) override;
    void btnNoClicked(int tag, engine::Ref* sender) override;
    void btnOkClicked(int tag, engine::Ref* sender) override;

    // --- Read by tests and the overlays -------------------------------------
    int getCurrentTool() const { return currentTool; }
    const PicturesAhead& getPicturesAhead() const { return picturesAhead; }
    // What a hit with `tool` shows (full paths).
    static std::vector<std::string> toolEffectPictures(int tool);
    int getHitCount() const { return hitCount; }
    bool isNailBusy(int hole) const { return nailBusy.at(hole) != 0; }
    const std::vector<engine::Sprite*>& getNails() const { return nails; }
    // The raised nail up at `hole`, or null.
    TouchSprite* getRaisedNail(int hole) const { return raisedNails.at(hole); }
    engine::Label* getTimeLabel() const { return timeLabel; }
    int getTimeLeft() const { return timeLeft; }
    GameTipLayer* getTipLayer() const { return tipLayer; }
    Dialog* getNotEnoughDialog() const { return notEnoughDialog; }
    engine::ControlButton* getPauseButton() const { return pauseButton; }
    // Rewards drawn but not yet paid into the balance.
    int getPendingRewards() const { return pendingRewards; }

    // Hole centres in design points, index order.
    static engine::Vec2 holePosition(int hole);
    // Final design position of a tool button.
    static engine::Vec2 toolPosition(int tool);

protected:
    GameLayer() = default;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

private:
    void startPlay();
    void scheduleTicks();
    void stopTicks();
    void showTime();
    void selectPaidTool(int tool, int price);
    void showNotEnoughCoins();
    void playToolEffect(const engine::Vec2& at);
    int holeOfRaisedNail(const TouchSprite* nail) const;
    void payReward();
    void closeDialog(Dialog*& which);
    void setTool(int tool);
    // The tips (during the intro), the current tool's hit pictures, the nails' raised and hammered looks,
    // the end overlays and the coins dialog, loading behind the game.
    void wantPicturesAhead();

    Dialog* notEnoughDialog = nullptr;
    engine::ControlButton* pauseButton = nullptr;
    engine::Label* timeLabel = nullptr;
    engine::Sprite* clockPicture = nullptr;  // the pill the seconds sit in
    GameTipLayer* tipLayer = nullptr;
    int currentTool = HandyTool;
    int hitCount = 0;
    int timeLeft = kStartTicks;
    std::array<int, kHoleCount> nailBusy{};
    std::array<TouchSprite*, kHoleCount> raisedNails{};
    std::vector<engine::Sprite*> nails;
    int pendingRewards = 0;
    bool playing = false;
    bool leaving = false;
    // Decoding them on the hit or the game's end cost those frames 1.5-2 ms.
    PicturesAhead picturesAhead;
};
