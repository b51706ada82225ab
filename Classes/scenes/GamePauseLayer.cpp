/*
 * Builds a modal layer whose two buttons share one click handler. The handler tells them apart by
 * node name, so the names given in init() and the one tested in btnClicked() must stay equal.
 */
#include "scenes/GamePauseLayer.h"

#include "2d/Sprite.h"
#include "base/NotificationCenter.h"
#include "scenes/MiniGameOverlay.h"

using namespace engine;

bool GamePauseLayer::init() {
    if (!Layer::init()) return false;
    setName("GamePauseLayer");
    minigame::swallowAllTouches(this);
    minigame::addDimmer(this);
    minigame::addPicture(this, "minigame/fit_bg.png", Vec2(320, 610))->setName("PauseBg");
    auto click = [this](Ref* sender) { btnClicked(sender, 0); };
    minigame::addButton(this, "minigame/fit_reset.png", "ResetBtn", Vec2(200, 570), click);
    minigame::addButton(this, "minigame/fit_play.png", "ResumeBtn", Vec2(440, 570), click);
    return true;
}

void GamePauseLayer::btnClicked(Ref* sender, int) {
    // The game must be running again before it is reset.
    // Kept alive while the game reacts to the notifications.
    retain();
    NotificationCenter* centre = NotificationCenter::getInstance();
    centre->postNotification("gameResume");
    // Resetting is the special case: a sender with another name, or one that is not a node, simply
    // resumes the game.
    if (minigame::senderName(sender) == "ResetBtn") centre->postNotification("gameReset");
    removeFromParentAndCleanup(true);
    release();
}
