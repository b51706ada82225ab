#include "scenes/GameLayer.h"

#include <cstdlib>
#include <string>

#include "2d/Animation.h"
#include "2d/ParticleSystemQuad.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "actions/Animate.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "frame/DaxVisibleRect.h"
#include "frame/GameController.h"
#include "frame/SoundPlayer.h"
#include "platform/FileUtils.h"
#include "scenes/GameFailedLayer.h"
#include "scenes/GamePauseLayer.h"
#include "scenes/GameSuccessfulLayer.h"
#include "scenes/GameTipLayer.h"
#include "scenes/MiniGameOverlay.h"
#include "ui/ControlButton.h"
#include "ui/Label.h"
#include "widgets/LabelInk.h"
#include "widgets/QuillHelper.h"
#include "widgets/TouchSizes.h"

using namespace engine;

namespace {

const char* const kFont = "fonts/BRLNSDB.TTF";
const char* const kNotEnoughText = "Sorry, you don't have enough coins. Play the game and get more coins.";
const char* const kBackQuestion = "Do you want to start over with a new Slushy?";

// Actions on the layer that must be found again.
constexpr int kIntroActionTag = 601;
// Several rewards can be in flight under this one tag, so onExit stops them with
// stopAllActionsByTag.
constexpr int kRewardActionTag = 602;

// Row by row from the top, three columns to a row: index 4 is the middle hole at (322, 589.5).
const float kHoleX[GameLayer::kHoleCount] = {104, 322, 532, 104, 322, 532, 104, 322, 532};
const float kHoleY[GameLayer::kHoleCount] = {781.5f, 781.5f, 781.5f, 589.5f, 589.5f, 589.5f, 401.5f, 401.5f, 401.5f};

// One tool button. name becomes the node name, which btnClicked compares and resetGame searches
// for, so it must stay in step with both; at is the resting place in design points, before
// adaptation to the screen.
struct ToolSpec {
    int tool;
    const char* name;
    const char* normal;
    const char* pressed;
    Vec2 at;
};
// In the order they slide in: Handy Tool, Luxury Tool, Electric Drill.
const ToolSpec kTools[] = {
    {GameLayer::HandyTool, "Hammer3", "minigame/Handy Tool_h.png", "minigame/Handy Tool.png", {429.5f, 178}},
    {GameLayer::LuxuryTool, "Hammer2", "minigame/Luxury Tool_h.png", "minigame/Luxury Tool.png", {266, 182}},
    {GameLayer::ElectricDrill, "Hammer1", "minigame/Electric Drill_h.png", "minigame/Electric Drill.png", {84, 184}},
};

// What each tool's hit shows.
const char* const kDrillImage = "minigame/Electric Drill_big.png";
const char* const kDrillSpinImage1 = "minigame/Electric Drill_big_1.png";
const char* const kDrillSpinImage2 = "minigame/Electric Drill_big_2.png";
const char* const kLuxuryHitImage = "minigame/Luxury Tool_big.png";
const char* const kHandyHitImage = "minigame/Handy Tool_big.png";

// kind is the nail's state: 0 flat, 1 raised, 2 hammered. style is 0 or 1 and travels as the
// nail's tag. nailPicture(1, 0) gives "minigame/screw_1_0.png".
std::string nailPicture(int kind, int style) {
    return "minigame/screw_" + std::to_string(kind) + "_" + std::to_string(style) + ".png";
}

// A sprite of `image`, or an empty one (the loader logs the missing picture
// once), so a missing picture never takes a node out of the game.
Sprite* pictureOrEmpty(const std::string& image) {
    if (Sprite* sprite = Sprite::create(image)) return sprite;
    return Sprite::create();
}

// A uniform draw in [0, 1) scaled to `range` and cut to an integer, in
// single precision as the game always did; the cut can reach `range`.
int drawBelow(int range) {
    // lrand48 returns at most 2147483647, which rounds up to 2147483648 as a float. unit can then
    // be exactly 1 and drawBelow(9) can return 9, so callers must cope with that value.
    const float unit = static_cast<float>(lrand48()) / 2147483648.0f;
    return static_cast<int>(unit * static_cast<float>(range));
}

}  // namespace

Vec2 GameLayer::holePosition(int hole) { return Vec2(kHoleX[hole], kHoleY[hole]); }

// A tool number without an entry in kTools gives the origin.
Vec2 GameLayer::toolPosition(int tool) {
    for (const ToolSpec& spec : kTools)
        if (spec.tool == tool) return spec.at;
    return Vec2::ZERO;
}

Scene* GameLayer::createScene() {
    Scene* scene = Scene::create();
    // If the layer cannot be created, the caller still gets a scene, but an empty one.
    if (GameLayer* layer = GameLayer::create()) scene->addChild(layer);
    return scene;
}

bool GameLayer::init() {
    if (!BaseLayer::init()) return false;
    setName("GameLayer");
    SoundPlayer::playBackgroundMusic("sound/gamemusic.mp3", true);

    Sprite* bg = pictureOrEmpty("minigame/bg.jpg");
    DaxVisibleRect::setPositionAdapted(bg, DaxVisibleRect::getDesignCenter(), BorderNone, BorderNone);
    addChild(bg, 0);
    Sprite* bar = pictureOrEmpty("minigame/hentiao.png");
    DaxVisibleRect::setPositionAdapted(bar, DaxVisibleRect::getDesignCenter().x, 180, BorderNone, BorderNone);
    addChild(bar, 0);

    pauseButton = QuillHelper::getClickButton("minigame/pause.png", "minigame/pause.png", "PauseBtn", this,
                                              [this](Ref* sender, int event) { btnClicked(sender, event); });
    pauseButton->setMinimumTouchSize(touchsize::finger());
    DaxVisibleRect::setPositionAdapted(pauseButton, 45, 908, BorderLeft, BorderTop);
    addChild(pauseButton, 10);

    Sprite* clock = clockPicture = pictureOrEmpty("minigame/don.png");
    DaxVisibleRect::setPositionAdapted(clock, 364, 927, BorderNone, BorderTop);
    addChild(clock, 9);
    timeLabel = Label::createWithTTF(std::to_string(kStartTicks), kFont, 40, Size::ZERO, TextHAlignment::LEFT,
                                     TextVAlignment::TOP);
    if (timeLabel) {
        timeLabel->setName("TimeLabel");
        addChild(timeLabel, 10);
        // showTime places the number against clockPicture, so the clock has to exist before this
        // call.
        showTime();
    }  // without the font (named by the label's loader) the clock shows no number

    addNails();
    // While tipLayer is set, resetGame takes the intro to be still running; startPlay and
    // resetGame both clear it.
    tipLayer = GameTipLayer::create();
    if (tipLayer) addChild(tipLayer, kOverlayZOrder);
    addThreeHammers();
    showNextBtn();
    return true;
}

// Stores the flat nails in hole order, so nails[i] belongs to hole i. produceNail relies on this
// when it picks a nail by its hole number.
void GameLayer::addNails() {
    nails.clear();
    for (int i = 0; i < kHoleCount; ++i) {
        Sprite* hole = pictureOrEmpty("minigame/hole.png");
        hole->setName("Hole");
        DaxVisibleRect::setPositionAdapted(hole, holePosition(i), BorderNone, BorderNone);
        addChild(hole, 1);

        // Even holes get style 0 and odd holes style 1. The tag carries the style on to the raised
        // and hammered pictures, so a nail keeps its look through all three states.
        const int style = i % 2;
        Sprite* nail = pictureOrEmpty(nailPicture(0, style));
        nail->setTag(style);
        nail->setName("FlatNail");
        DaxVisibleRect::setPositionAdapted(nail, kHoleX[i], kHoleY[i] - 30, BorderNone, BorderNone);
        addChild(nail, 1);
        nails.push_back(nail);
    }
}

// Builds the whole intro as one timeline on the layer. The tools start to slide at 1, 2 and 3
// seconds, the tips are added at 4 seconds as the last tool arrives, and play starts at 6 seconds.
void GameLayer::addThreeHammers() {
    std::vector<FiniteTimeAction*> intro;
    for (const ToolSpec& spec : kTools) {
        ControlButton* button = QuillHelper::getClickButton(
            spec.normal, spec.pressed, spec.name, this, [this](Ref* sender, int event) { btnClicked(sender, event); });
        DaxVisibleRect::setPositionAdapted(button, -100, DaxVisibleRect::getDesignCenter().y, BorderNone, BorderNone);
        addChild(button, 10);

        // One tool a second, each sliding in for a second.
        const Vec2 target = DaxVisibleRect::getPositionAdapted(spec.at, BorderNone, BorderNone);
        intro.push_back(DelayTime::create(1.0f));
        // The captured button is a raw pointer; it stays good because the button is a child of the
        // layer that runs this action. The slide itself runs on the button, so stopping the intro
        // does not stop it.
        intro.push_back(CallFunc::create([button, target] { button->runAction(MoveTo::create(1.0f, target)); }));
    }
    intro.push_back(DelayTime::create(1.0f));
    intro.push_back(CallFunc::create([this] {
        if (tipLayer) tipLayer->addTips();
    }));
    intro.push_back(DelayTime::create(2.0f));
    intro.push_back(CallFunc::create([this] { startPlay(); }));
    Action* sequence = minigame::timeline(intro);
    // resetGame finds the intro by this tag. If it were left running after a reset, its last step
    // would call startPlay in the middle of the new round.
    sequence->setTag(kIntroActionTag);
    runAction(sequence);
}

void GameLayer::startPlay() {
    if (tipLayer) {
        tipLayer->removeFromParentAndCleanup(true);
        // Cleared because removal can free the tip layer, and the pending reset logic reads this
        // pointer.
        tipLayer = nullptr;
    }
    scheduleTicks();
}

// kStartTicks of 30 at 0.6 seconds a tick make the 18-second round, so the clock shows ticks and
// not seconds.
void GameLayer::scheduleTicks() {
    playing = true;
    schedule(&GameLayer::countdown, kCountdownInterval);
    schedule(&GameLayer::produceNail, kProduceInterval);
}

// Stops the clock and the raising of new nails. Nails already up are timed by actions on the
// layer, so they still go down by themselves.
void GameLayer::stopTicks() {
    playing = false;
    unschedule(&GameLayer::countdown);
    unschedule(&GameLayer::produceNail);
}

void GameLayer::showTime() {
    if (!timeLabel || !clockPicture) return;
    timeLabel->setString(std::to_string(timeLeft));
    // Centred in the pill's free part, clear of the stopwatch (x 10..44 of the 96-point picture).
    const float w = clockPicture->getContentSize().width;
    // With the default anchor, getPosition is the picture's centre. For a width of 96 the offset
    // is 27 - 48 = -21 and the width passed on is 34; both scale with the picture.
    centreLabelInk(timeLabel, clockPicture->getPosition() + Vec2(w * (27.0f / 96 - 0.5f), -1), w * 34 / 96);
}

// --- Ticks ---------------------------------------------------------------------

void GameLayer::countdown(float) {
    // Starting from 30, the thirtieth tick brings timeLeft to 0. That 0 is shown before the round
    // ends.
    timeLeft -= 1;
    showTime();
    if (timeLeft > 0) return;

    // The ticks must end here, or the next countdown would go below zero and add another end
    // overlay.
    stopTicks();
    log("Nail Hitted Number Is : %d", hitCount);
    // One hit is enough for the success overlay, which gets the hit count to turn into stars.
    if (hitCount < 1) {
        SoundPlayer::playEffectByFile("sound/failed.mp3", false);
        if (GameFailedLayer* failed = GameFailedLayer::create()) addChild(failed, kOverlayZOrder);
    } else {
        SoundPlayer::playEffectByFile("sound/win.mp3", false);
        if (GameSuccessfulLayer* won = GameSuccessfulLayer::create()) {
            addChild(won, kOverlayZOrder);
            won->showStarNumberByScore(hitCount);
        }
    }
}

void GameLayer::produceNail(float) {
    // One hole is drawn per tick, and a draw that cannot be used leaves the tick without a nail. A
    // nail holds its hole for about 0.62 seconds and tries come every 0.4, so usually no more than
    // two holes are taken at once.
    const int hole = drawBelow(kHoleCount);
    if (hole < 0 || hole >= kHoleCount) return;  // the rare rounding up to 9
    if (nailBusy[hole]) return;                  // that nail is still up: no retry

    Sprite* flat = nails[hole];
    TouchSprite* raised = TouchSprite::create(nailPicture(1, flat->getTag()));
    if (!raised) {
        logWithTag(LogLevel::Warning, "GameLayer", "no raised nail picture for style %d", flat->getTag());
        return;
    }
    // Marked busy only after the raised sprite exists: a failed creation leaves the hole free and
    // the flat nail in view.
    nailBusy[hole] = 1;
    flat->setVisible(false);
    SoundPlayer::playEffectByFile("sound/dingzi.mp3", false);
    raised->setTag(flat->getTag());
    raised->setName("RaisedNail");
    raised->setMinimumTouchSize(touchsize::finger());
    raised->setDelegate(this);
    // The flat nail's position is already adapted to the screen, so the raised one is placed
    // relative to it and not adapted again.
    raised->setPosition(flat->getPositionX(), flat->getPositionY() + 40);
    addChild(raised, 2);
    raisedNails[hole] = raised;

    // On the layer, so pausing the game holds the nail's time up too.
    runAction(
        minigame::timeline({DelayTime::create(kNailUpTime), CallFunc::create([raised] { raised->setVisible(false); }),
                            DelayTime::create(0.01f), CallFunc::create([flat] { flat->setVisible(true); }),
                            DelayTime::create(0.01f), CallFunc::create([this, raised, hole] {
                                // The entry is emptied before the sprite is removed, because
                                // removal can free it and holeOfRaisedNail would then compare
                                // against a dead pointer. The busy flag falls last, so no new nail
                                // can enter the hole while this one is still there.
                                if (raisedNails[hole] == raised) raisedNails[hole] = nullptr;
                                raised->removeFromParentAndCleanup(true);
                                nailBusy[hole] = 0;
                            })}));
}

// --- Hits ------------------------------------------------------------------------

int GameLayer::holeOfRaisedNail(const TouchSprite* nail) const {
    // Compares pointers only and gives -1 for a sprite that is not up. A null argument would match
    // an empty hole, which is why spriteDidTouchBegan tests for null first.
    for (int i = 0; i < kHoleCount; ++i)
        if (raisedNails[i] == nail) return i;
    return -1;
}

void GameLayer::spriteDidTouchBegan(Touch*, Event*, TouchSprite* sprite) {
    // A nail is hammered once: a second finger on a hammered nail is no hit.
    if (!sprite || holeOfRaisedNail(sprite) < 0 || sprite->getName() != "RaisedNail") return;
    log("---Nail Did Touch Began---");
    hitCount += 1;
    // The new name makes the check above turn away later touches. The hit does not shorten the
    // nail's time: it stays up with the hammered picture until its own timer removes it.
    sprite->setName("HammeredNail");
    sprite->setTexture(nailPicture(2, sprite->getTag()));
    playToolEffect(sprite->getPosition());
    addTenCoins(sprite->getPosition());
}

void GameLayer::spriteDidTouchEnded(Touch*, Event*, TouchSprite*) { log("---Nail Did Touch Ended---"); }

void GameLayer::playToolEffect(const Vec2& at) {
    if (currentTool == ElectricDrill) {
        SoundPlayer::playEffectByFile("sound/use20.mp3", false);
        Sprite* drill = pictureOrEmpty(kDrillImage);
        drill->setName("ToolEffect");
        drill->setPosition(at);
        addChild(drill, 2);
        Sprite* spinning = pictureOrEmpty(kDrillSpinImage1);
        spinning->setName("ToolEffect");
        spinning->setPosition(at);
        spinning->setVisible(false);
        addChild(spinning, 2);

        Animation* frames = Animation::create();
        frames->addSpriteFrameWithFile(kDrillSpinImage1);
        frames->addSpriteFrameWithFile(kDrillSpinImage2);
        frames->setDelayPerUnit(0.2f);
        frames->setLoops(1);
        spinning->runAction(minigame::timeline({DelayTime::create(0.1f), CallFunc::create([drill, spinning] {
                                                    drill->removeFromParentAndCleanup(true);
                                                    spinning->setVisible(true);
                                                }),
                                                Animate::create(frames), RemoveSelf::create(true)}));
        return;
    }

    const bool luxury = currentTool == LuxuryTool;
    SoundPlayer::playEffectByFile(luxury ? "sound/use10.mp3" : "sound/free.mp3", false);
    Sprite* hammer = pictureOrEmpty(luxury ? kLuxuryHitImage : kHandyHitImage);
    hammer->setName("ToolEffect");
    hammer->setAnchorPoint(Vec2(1, 0));
    hammer->setPosition(at.x + (luxury ? 253 : 260), at.y - 40);
    addChild(hammer, 2);
    hammer->runAction(
        minigame::timeline({RotateBy::create(0.1f, -30), DelayTime::create(0.2f), RemoveSelf::create(true)}));
}

void GameLayer::addTenCoins(const Vec2& position) {
    // Draws 95 to 99 win, five in a hundred. A draw rounded up to 100 becomes 0 through the
    // remainder and does not win.
    if (drawBelow(100) % 100 < 95) return;  // a reward one time in twenty

    if (ParticleSystemQuad* sparkle = ParticleSystemQuad::create("config/cointparticle.plist")) {
        sparkle->setName("CoinParticle");
        sparkle->setPositionType(ParticleSystem::PositionType::FREE);
        sparkle->setAutoRemoveOnFinish(true);
        sparkle->setPosition(position);
        addChild(sparkle, 1);
    }

    // Counted at once but paid later, so onExit knows what is still owed if the layer leaves the
    // stage while the coin is in flight.
    ++pendingRewards;
    const Vec2 counter = getCoinPosition() + Vec2(60, 0);
    // The coin sets off at 0.5 seconds, lands at 1.1 and the reward is paid at 1.2. Payment is
    // timed on the layer, as the coin has removed itself by then.
    Action* reward =
        minigame::timeline({DelayTime::create(0.5f), CallFunc::create([this, position, counter] {
                                Sprite* coin = pictureOrEmpty("config/jinbi.png");
                                coin->setName("FlyingCoin");
                                coin->setPosition(position);
                                addChild(coin, 2);
                                coin->runAction(minigame::timeline(
                                    {Spawn::create(MoveTo::create(0.6f, counter), ScaleTo::create(0.6f, 0.5f), nullptr),
                                     RemoveSelf::create(true)}));
                            }),
                            DelayTime::create(0.7f), CallFunc::create([this] {
                                SoundPlayer::playEffectByFile("sound/unlock.mp3", false);
                                payReward();
                            })});
    reward->setTag(kRewardActionTag);
    runAction(reward);
}

void GameLayer::payReward() {
    if (pendingRewards <= 0) return;
    // Taking one off for each payment is also what lets the loop in onExit come to an end.
    --pendingRewards;
    // Read at payment time, so coins spent meanwhile are not given back.
    changeCoins(kCoinReward);
}

// --- Buttons ------------------------------------------------------------------------

void GameLayer::btnClicked(Ref* sender, int) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) return;
    const std::string& name = node->getName();
    if (name == "Hammer1") {
        selectPaidTool(ElectricDrill, kDrillPrice);
    } else if (name == "Hammer2") {
        selectPaidTool(LuxuryTool, kLuxuryPrice);
    } else if (name == "Hammer3") {
        setTool(HandyTool);
    } else if (name == "PauseBtn") {
        log("-------Game Pause-------");
        if (GamePauseLayer* overlay = GamePauseLayer::create()) addChild(overlay, kOverlayZOrder);
        pause();
    }
}

void GameLayer::selectPaidTool(int tool, int price) {
    if (currentTool == tool) return;
    GameController* controller = GameController::getInstance();
    const int coins = controller->getCoinsCount();
    if (coins < price) {
        showNotEnoughCoins();
        return;
    }
    SoundPlayer::playEffectByFile("sound/unlock.mp3", false);
    setTool(tool);
    changeCoins(-price);
}

void GameLayer::showNotEnoughCoins() {
    // Keeps a dialog that is already on the layer; a second one would overwrite the pointer and
    // leave the first with no way to be closed through it.
    if (notEnoughDialog && notEnoughDialog->getParent() == this) return;
    pause();
    notEnoughDialog = Dialog::createDialogWithText(kNotEnoughText, DialogTypeOk, 40);
    if (!notEnoughDialog) {
        // Without a dialog there will be no btnOkClicked to lift the pause, so it is lifted here.
        resume();
        return;
    }
    notEnoughDialog->setDelegate(this);
    // Both dialogs report to this layer, and the tag is how the callbacks know which one was
    // answered.
    notEnoughDialog->setTag(kNotEnoughDialogTag);
    addChild(notEnoughDialog, kOverlayZOrder);
}

// --- Notifications -------------------------------------------------------------------

void GameLayer::resumeGame(Ref*) {
    log("-------Game Resume-------");
    resume();
}

// Starts a new round on the same stage. The chosen tool and the rewards still in flight carry
// over; time and hits start again.
void GameLayer::resetGame(Ref*) {
    log("-------Game Reset-------");
    if (tipLayer) {
        // Reset during the intro: the intro ends here, tools in place, no tips.
        stopActionByTag(kIntroActionTag);
        for (const ToolSpec& spec : kTools)
            if (Node* button = getChildByName(spec.name)) {
                // The slide is the button's own action; left running, it would move the button
                // away from the place set on the next line.
                button->stopAllActions();
                DaxVisibleRect::setPositionAdapted(button, spec.at, BorderNone, BorderNone);
            }
        tipLayer->removeFromParentAndCleanup(true);
        tipLayer = nullptr;
    }
    // Both ticks are taken off before scheduleTicks puts them back, so the new round starts with
    // full intervals.
    stopTicks();
    timeLeft = kStartTicks;
    showTime();
    hitCount = 0;
    // A nail still up finishes its own timer and frees its hole then;
    // clearing its flag now would let a second nail rise in the same hole.
    for (int i = 0; i < kHoleCount; ++i) nailBusy[i] = raisedNails[i] ? 1 : 0;
    scheduleTicks();
}

void GameLayer::gameNext(Ref*) {
    // Once: a second press during the fade must not start a second change.
    if (leaving) return;
    leaving = true;
    log("-------Game Next-------");
    GameController* controller = GameController::getInstance();
    if (controller->isMiniGamePushed) {
        // Reset before leaving, so that a later game entered in the ordinary way is not mistaken
        // for a pushed one and popped.
        controller->isMiniGamePushed = false;
        controller->popToPreviousScene();
    } else {
        controller->enterDecorationScene();
    }
}

void GameLayer::nextClicked(Ref* sender) {
    // gameNext has the same guard, but by then the base class would already have handled the
    // second press.
    if (leaving) return;
    BaseLayer::nextClicked(sender);
    gameNext(sender);
}

// --- Stage ------------------------------------------------------------------------------

void GameLayer::onEnter() {
    BaseLayer::onEnter();
    NotificationCenter* centre = NotificationCenter::getInstance();
    // Observers are added on entering and removed in onExit, so a layer off the stage does not
    // react to these names. The callbacks capture this and must not outlive the layer.
    centre->addObserver(
        this, [this](Ref* o) { resetGame(o); }, "gameReset");
    centre->addObserver(
        this, [this](Ref* o) { gameNext(o); }, "gameNext");
    centre->addObserver(
        this, [this](Ref* o) { resumeGame(o); }, "gameResume");
}

void GameLayer::onEnterTransitionDidFinish() {
    BaseLayer::onEnterTransitionDidFinish();
    wantPicturesAhead();
}

void GameLayer::setTool(int tool) {
    if (tool == currentTool) return;
    currentTool = tool;
    // The old tool's pictures go; a hit with the new one straight after the
    // choice may still decode its own.
    if (isRunning()) wantPicturesAhead();
}

std::vector<std::string> GameLayer::toolEffectPictures(int tool) {
    if (tool == ElectricDrill) return PicturesAhead::fullPaths({kDrillImage, kDrillSpinImage1, kDrillSpinImage2});
    return PicturesAhead::fullPaths({tool == LuxuryTool ? kLuxuryHitImage : kHandyHitImage});
}

void GameLayer::wantPicturesAhead() {
    std::vector<std::string> files;
    if (tipLayer) files.push_back(GameTipLayer::pictureFile());  // shown 4 s in, until play starts
    for (const std::string& file : toolEffectPictures(currentTool)) files.push_back(file);
    for (int look = 1; look <= 2; ++look)
        for (int style = 0; style < 2; ++style)
            files.push_back(FileUtils::getInstance()->fullPathForFilename(nailPicture(look, style)));
    for (const auto& more :
         {GameSuccessfulLayer::pictureFiles(), GameFailedLayer::pictureFiles(), Dialog::pictureFiles()})
        files.insert(files.end(), more.begin(), more.end());
    picturesAhead.want(files);
    picturesAhead.stepWhileRunning(this);
}

void GameLayer::onExit() {
    NotificationCenter::getInstance()->removeAllObservers(this);
    // Coins already won are paid even when the player leaves before they land.
    stopAllActionsByTag(kRewardActionTag);
    while (pendingRewards > 0) payReward();
    SoundPlayer::playBackgroundMusic("sound/bgmusic.mp3", true);
    BaseLayer::onExit();
}

// --- Back key and dialogs -------------------------------------------------------------------

void GameLayer::onKeyReleased(KeyCode key, Event*) {
    if (key != KeyCode::KEY_BACK) return;
    // Another press of the key while the question is open is ignored, so dialogs do not pile up.
    if (isBackDialogOpen()) return;
    pause();
    dialog = Dialog::createDialogWithText(kBackQuestion, DialogTypeYesNo, 40);
    if (!dialog) {
        // As in showNotEnoughCoins, a pause with no dialog to answer would leave the game standing
        // still.
        resume();
        return;
    }
    dialog->setTag(kBackDialogTag);
    dialog->setDelegate(this);
    addChild(dialog, kBackDialogZOrder);
}

void GameLayer::closeDialog(Dialog*& which) { Dialog::close(which); }

void GameLayer::btnYesClicked(int tag, Ref* sender) {
    if (tag != kBackDialogTag) return;
    BaseLayer::btnYesClicked(tag, sender);
    closeDialog(dialog);
    // Lifts the pause set when the back key opened the question.
    resume();
    SoundPlayer::stopAllEffects();
    goHome();
}

void GameLayer::btnNoClicked(int tag, Ref*) {
    if (tag != kBackDialogTag) return;
    // Play goes on where it stopped: time, hits and raised nails were not touched by the question.
    closeDialog(dialog);
    resume();
}

void GameLayer::btnOkClicked(int tag, Ref*) {
    if (tag != kNotEnoughDialogTag) return;
    // The tool in use is unchanged, since selectPaidTool returned before setting it or taking
    // coins.
    closeDialog(notEnoughDialog);
    resume();
}

void GameLayer::addOwnTextures(std::vector<engine::Texture2D*>& out) const {
    BaseLayer::addOwnTextures(out);
    picturesAhead.addTextures(out);
}
