#include "scenes/GameTipLayer.h"

#include "2d/Sprite.h"
#include "platform/FileUtils.h"
#include "scenes/MiniGameOverlay.h"

namespace {
const char* const kTipsImage = "minigame/tips_bg.png";
}  // namespace

std::string GameTipLayer::pictureFile() { return engine::FileUtils::getInstance()->fullPathForFilename(kTipsImage); }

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
    minigame::addPicture(this, kTipsImage, engine::Vec2(320, 580))->setName("TipsBg");
}
