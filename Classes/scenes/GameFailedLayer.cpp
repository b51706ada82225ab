/*
 * Builds the end screen of a lost round: a touch-swallowing dimmer, a banner with its stars, and
 * two buttons whose presses go on to minigame::answerEndOverlay.
 */
#include "scenes/GameFailedLayer.h"

#include "2d/Sprite.h"
#include "scenes/MiniGameOverlay.h"

using namespace engine;

bool GameFailedLayer::init() {
    if (!Layer::init()) return false;
    setName("GameFailedLayer");
    minigame::swallowAllTouches(this);
    minigame::addDimmer(this);
    banner = minigame::addPicture(this, "minigame/failed.png", Vec2(320, 650));
    banner->setName("Banner");
    // Five empty stars across the banner, in its own coordinates.
    for (int i = 0; i < 5; ++i) {
        if (Sprite* grey = Sprite::create("minigame/xingxin_2.png")) {
            // Counting from i + 1 puts the stars at x 105, 210, 315, 420 and 525.
            grey->setPosition(105.0f * (i + 1), 160);
            banner->addChild(grey);
        }
    }
    // Both buttons share this handler, so the sender is what tells them apart.
    auto click = [this](Ref* sender) { btnClicked(sender, 0); };
    minigame::addButton(this, "minigame/again.png", "ResetBtn", Vec2(200, 350), click);
    minigame::addButton(this, "minigame/next.png", "NextBtn", Vec2(440, 350), click);
    return true;
}

void GameFailedLayer::btnClicked(Ref* sender, int) { minigame::answerEndOverlay(this, sender); }
