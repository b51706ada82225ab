#include "scenes/GameFailedLayer.h"

#include "2d/Sprite.h"
#include "scenes/MiniGameOverlay.h"
#include "widgets/PicturesAhead.h"

using namespace engine;

namespace {
const char* const kBannerImage = "minigame/failed.png";
const char* const kGreyStarImage = "minigame/xingxin_2.png";
const char* const kAgainImage = "minigame/again.png";
const char* const kNextImage = "minigame/next.png";
}  // namespace

std::vector<std::string> GameFailedLayer::pictureFiles() {
    return PicturesAhead::fullPaths({kBannerImage, kGreyStarImage, kAgainImage, kNextImage});
}

bool GameFailedLayer::init() {
    if (!Layer::init()) return false;
    setName("GameFailedLayer");
    minigame::swallowAllTouches(this);
    minigame::addDimmer(this);
    banner = minigame::addPicture(this, kBannerImage, Vec2(320, 650));
    banner->setName("Banner");
    // Five empty stars across the banner, in its own coordinates.
    for (int i = 0; i < 5; ++i) {
        if (Sprite* grey = Sprite::create(kGreyStarImage)) {
            grey->setPosition(105.0f * (i + 1), 160);
            banner->addChild(grey);
        }
    }
    auto click = [this](Ref* sender) { btnClicked(sender, 0); };
    minigame::addButton(this, kAgainImage, "ResetBtn", Vec2(200, 350), click);
    minigame::addButton(this, kNextImage, "NextBtn", Vec2(440, 350), click);
    return true;
}

void GameFailedLayer::btnClicked(Ref* sender, int) { minigame::answerEndOverlay(this, sender); }
