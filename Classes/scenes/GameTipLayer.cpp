#include "scenes/GameTipLayer.h"

#include <new>

#include "2d/Sprite.h"
#include "scenes/MiniGameOverlay.h"

GameTipLayer* GameTipLayer::create() {
    auto* layer = new (std::nothrow) GameTipLayer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool GameTipLayer::init() {
    if (!Layer::init()) return false;
    setName("GameTipLayer");
    minigame::swallowAllTouches(this);
    return true;
}

void GameTipLayer::addTips() {
    // Once only: a second call would stack a second dimmer.
    if (tipsAdded) return;
    tipsAdded = true;
    minigame::addDimmer(this);
    minigame::addPicture(this, "minigame/tips_bg.png", engine::Vec2(320, 580))->setName("TipsBg");
}
