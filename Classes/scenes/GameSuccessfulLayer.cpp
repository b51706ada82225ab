#include "scenes/GameSuccessfulLayer.h"

#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "frame/SoundPlayer.h"
#include "scenes/MiniGameOverlay.h"
#include "widgets/PicturesAhead.h"

using namespace engine;

namespace {
const char* const kBannerImage = "minigame/win.png";
const char* const kGreyStarImage = "minigame/xingxin_2.png";
const char* const kGoldStarImage = "minigame/xingxin_1.png";
const char* const kAgainImage = "minigame/again.png";
const char* const kNextImage = "minigame/next.png";
}  // namespace

std::vector<std::string> GameSuccessfulLayer::pictureFiles() {
    return PicturesAhead::fullPaths({kBannerImage, kGreyStarImage, kGoldStarImage, kAgainImage, kNextImage});
}

GameSuccessfulLayer::~GameSuccessfulLayer() {
    for (Sprite* star : starsVector) star->release();
}

bool GameSuccessfulLayer::init() {
    if (!Layer::init()) return false;
    setName("GameSuccessfulLayer");
    minigame::swallowAllTouches(this);
    minigame::addDimmer(this);
    banner = minigame::addPicture(this, kBannerImage, Vec2(320, 650));
    banner->setName("Banner");
    // Grey stars with a hidden gold star on each, in banner coordinates.
    for (int i = 0; i < 5; ++i) {
        const Vec2 at(105.0f * (i + 1), 160);
        if (Sprite* grey = Sprite::create(kGreyStarImage)) {
            grey->setPosition(at);
            banner->addChild(grey);
        }
        Sprite* gold = Sprite::create(kGoldStarImage);
        if (!gold) gold = Sprite::create();  // keeps five slots for the score
        gold->setName("GoldStar");
        gold->setPosition(at);
        gold->setVisible(false);
        banner->addChild(gold);
        gold->retain();
        starsVector.push_back(gold);
    }
    auto click = [this](Ref* sender) { btnClicked(sender, 0); };
    minigame::addButton(this, kAgainImage, "ResetBtn", Vec2(200, 350), click);
    minigame::addButton(this, kNextImage, "NextBtn", Vec2(440, 350), click);
    return true;
}

int GameSuccessfulLayer::starsForScore(int score) {
    // The limits are tested in rising order, so each line needs only its upper bound: 9 fails < 1
    // and < 8, then returns 2 at < 10. Negative scores give 0.
    if (score < 1) return 0;
    if (score < 8) return 1;
    if (score < 10) return 2;
    if (score < 20) return 3;
    if (score < 30) return 4;
    return 5;
}

void GameSuccessfulLayer::showStarNumberByScore(int score) {
    const int earned = starsForScore(score);
    for (int i = 0; i < earned && i < static_cast<int>(starsVector.size()); ++i) {
        Sprite* star = starsVector[i];
        // Star i waits i * 0.5 seconds, so a score of 12 earns three stars, shown at 0, 0.5 and 1
        // second.
        star->runAction(minigame::timeline({DelayTime::create(kStarInterval * i), CallFunc::create([star] {
                                                SoundPlayer::playEffectByFile("sound/star.mp3", false);
                                                star->setVisible(true);
                                            })}));
    }
}

void GameSuccessfulLayer::btnClicked(Ref* sender, int) { minigame::answerEndOverlay(this, sender); }
