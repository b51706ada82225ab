#include "scenes/SelectCupLayer.h"

#include <utility>

#include "2d/Sprite.h"
#include "actions/ActionEase.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "frame/DataContainer.h"
#include "frame/DaxVisibleRect.h"
#include "frame/GameController.h"
#include "frame/ItemUnlockManager.h"
#include "frame/SoundPlayer.h"
#include "scenes/CounterFill.h"
#include "scenes/IconStrip.h"
#include "ui/ControlButton.h"
#include "ui/MenuItem.h"
#include "widgets/OraSimpleAdapter.h"
#include "widgets/ShapeUnitSprite.h"
#include "widgets/VelGridView.h"

using namespace engine;

namespace {

const char* const kTag = "SelectCupLayer";

// A sprite of `file`, or an empty one with a log line when it is missing.
Sprite* picture(const char* file) {
    if (Sprite* s = Sprite::create(file)) return s;
    logWithTag(LogLevel::Warning, kTag, "no %s, the cup scene shows without it", file);
    return Sprite::create();
}

}  // namespace

Scene* SelectCupLayer::createScene() {
    Scene* scene = Scene::create();
    if (SelectCupLayer* layer = SelectCupLayer::create()) scene->addChild(layer);
    return scene;
}

bool SelectCupLayer::init() {
    if (!BaseLayer::init()) return false;
    setName("SelectCupLayer");
    const float centreX = DaxVisibleRect::getDesignCenter().x;

    Sprite* bg = picture("selectcup/bg.jpg");
    DaxVisibleRect::setPositionAdapted(bg, DaxVisibleRect::getDesignCenter(), BorderNone, BorderNone);
    addChild(bg, 0);
    // The counter: its back behind the tray, its front hiding the tray's foot.
    for (auto [file, z] : {std::pair{"selectcup/desk_2.png", 1}, std::pair{"selectcup/desk_1.png", 3}}) {
        Sprite* counter = picture(file);
        counter->setAnchorPoint(Vec2(0.5f, 0));
        DaxVisibleRect::setPositionAdapted(counter, centreX, -90, BorderNone, BorderNone);
        addChild(counter, z);
    }
    fillBelowCounter(this, -90, Color4B(253, 157, 195, 255), 3);

    createCupListView();

    desk = picture("selectcup/desk_3.png");
    desk->setName("Desk");
    DaxVisibleRect::setPositionAdapted(desk, kDeskX, kDeskY, BorderNone, BorderNone);
    addChild(desk, 2);
    const ValueVector cups = DataContainer::getInstance()->getCupsInfo();
    if (!cups.empty() && cups[0].getType() == Value::Type::MAP)
        cup = ShapeUnitSprite::createWithUintInfo(cups[0].asValueMap());
    if (cup) {
        cup->setName("Cup");
        cup->setAnchorPoint(Vec2(0.5f, 0));
        cup->setPosition(desk->getContentSize().width * 0.5f, 130);
        desk->addChild(cup);
    } else {
        logWithTag(LogLevel::Warning, kTag, "no cup 0 in the catalogue; the tray stays empty");
    }
    GameController::getInstance()->setCupSelectedIndex(0);

    const ButtonSpec random[] = {
        {&randomBtn, "ui/icon/use_5.png", "RandomSelectBtn", {540, 820}, BorderRight, BorderTop}};
    addButtonTable(random, 1, [this](Ref* sender, int event) { btnClicked(sender, event); });
    setRandomEnabled(false);  // until the intro glide is over
    showNextBtn();
    return true;
}

void SelectCupLayer::createCupListView() {
    cupCount = static_cast<int>(DataContainer::getInstance()->getCupsInfo().size());
    firstCupInView = cupCount;
    cupAdapter = IconStrip::makeAdapter("selectcup/icon_cup/cup_%d.png", cupCount);
    cupGrid = IconStrip::makeStrip(Size(113, 744), 744 - 189, "cup");
    if (!cupGrid || !cupAdapter) return;
    DaxVisibleRect::setPositionAdapted(cupGrid, 86, 520, BorderNone, BorderNone);
    cupGrid->setAdapter(cupAdapter);
    cupGrid->setItemClickCall([this](int tag, MenuItem* item, int index) { cupsClickedCallBack(tag, item, index); });
    cupGrid->setScrollCallback(this);
    cupGrid->getScrollView()->setBounceable(false);
    addLocksToItems();
    addChild(cupGrid, 1);
    IconStrip::runIntro(
        cupGrid, [this] { setRandomEnabled(false); }, [this] { setRandomEnabled(true); });
}

void SelectCupLayer::addLocksToItems() { ItemUnlockManager::getInstance()->addLockBadges(cupGrid); }

void SelectCupLayer::setRandomEnabled(bool enabled) {
    if (randomBtn) randomBtn->setEnabled(enabled);
}

void SelectCupLayer::cupsClickedCallBack(int, MenuItem* item, int index) {
    log("Cup Index: %d", index);
    if (item && ItemUnlockManager::hasLockBadge(item)) {
        closeDialog();
        dialog = ItemUnlockManager::openUnlockConfirmation(this, this, kUnlockDialogTag, index);
        return;
    }
    setRandomEnabled(false);
    if (changing) return;
    changeCup(index);
}

void SelectCupLayer::changeCup(int index) {
    changing = true;
    selectedIndex = index;
    runAction(Sequence::create(CallFunc::create([this] {
                                   SoundPlayer::playEffectByFile("sound/cupdown.mp3", false);
                                   desk->runAction(MoveBy::create(kDeskMove, Vec2(0, -kDeskRise)));
                               }),
                               DelayTime::create(kChangeGap), CallFunc::create([this, index] {
                                   const ValueVector cups = DataContainer::getInstance()->getCupsInfo();
                                   if (!cup || index < 0 || static_cast<size_t>(index) >= cups.size()) return;
                                   if (cups[static_cast<size_t>(index)].getType() != Value::Type::MAP) return;
                                   ShapeUnitSprite* next = ShapeUnitSprite::createWithUintInfo(
                                       cups[static_cast<size_t>(index)].asValueMap());
                                   if (!next) return;
                                   cup->getBehindSprite()->setTexture(next->getBehindSprite()->getTexture());
                                   cup->getFrontSprite()->setTexture(next->getFrontSprite()->getTexture());
                               }),
                               DelayTime::create(0.1f), CallFunc::create([this] {
                                   SoundPlayer::playEffectByFile("sound/cupup.mp3", false);
                                   desk->runAction(MoveBy::create(kDeskMove, Vec2(0, kDeskRise)));
                               }),
                               DelayTime::create(kChangeGap), CallFunc::create([this] {
                                   changing = false;
                                   setRandomEnabled(true);
                                   if (boughtDuringChange >= 0)
                                       cupsClickedCallBack(0, nullptr, std::exchange(boughtDuringChange, -1));
                               }),
                               nullptr));
}

void SelectCupLayer::btnClicked(Ref* sender, int) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node || node->getName() != "RandomSelectBtn") return;
    GameController* controller = GameController::getInstance();
    const int coins = controller->getCoinsCount();
    if (coins < IconStrip::kRandomPrice) {
        closeDialog();
        dialog = ItemUnlockManager::openNotEnoughCoins(this, this, kNotEnoughDialogTag);
        return;
    }
    if (changing || !cupGrid) return;
    SoundPlayer::playEffectByFile("sound/unlock.mp3", false);
    controller->setCoinsCount(coins - IconStrip::kRandomPrice);
    setCoinCount(coins - IconStrip::kRandomPrice);

    const int r = IconStrip::pickRandom(cupCount);
    log("random------>%d", r);
    runAction(Sequence::create(
        CallFunc::create([this, r] {
            cupGrid->setLock(true);
            log("random:%d firstCupInView:%d index:%d", r, firstCupInView, cupCount - firstCupInView);
            firstCupInView = IconStrip::slideTo(cupGrid, r, firstCupInView, cupCount);
            cupsClickedCallBack(0, nullptr, r);
        }),
        DelayTime::create(IconStrip::kRandomLock), CallFunc::create([this] { cupGrid->setLock(false); }), nullptr));
}

void SelectCupLayer::onScrolling(float, float) { setRandomEnabled(false); }

void SelectCupLayer::onScrollEnd(float x, float y) {
    if (!cupGrid) return;
    const Vec2 d = cupGrid->getDistanceOfTwoMenuItems();
    firstCupInView = IconStrip::firstInViewAt(cupGrid, y);
    logWithTag(LogLevel::Debug, kTag, "---offsetX:%f,offsetY:%f---   indexX:%d,indexY:%d    index:%d", x, y,
               d.x > 0 ? static_cast<int>(x / d.x) : 0, d.y > 0 ? static_cast<int>(y / d.y) : 0, firstCupInView);
    if (!changing) setRandomEnabled(true);
}

void SelectCupLayer::onEnter() {
    BaseLayer::onEnter();
    if (!desk) return;
    desk->stopAllActions();
    DaxVisibleRect::setPositionAdapted(desk, kDeskX, kDeskY, BorderNone, BorderNone);
    desk->runAction(MoveBy::create(0.6f, Vec2(0, kDeskRise)));
    SoundPlayer::playEffectByFile("sound/cupup.mp3", false);
}

void SelectCupLayer::onExit() {
    NotificationCenter::getInstance()->removeAllObservers(this);
    BaseLayer::onExit();
}

void SelectCupLayer::nextClicked(Ref* sender) {
    BaseLayer::nextClicked(sender);
    GameController::getInstance()->setCupSelectedIndex(selectedIndex);
    GameController::getInstance()->enterSelectCupLidScene();
    log("Enter Select Cup Lid Scene");
}

// --- Dialog answers ------------------------------------------------------------------

void SelectCupLayer::closeDialog() {
    if (dialog) dialog->removeFromParentAndCleanup(true);
    dialog = nullptr;
}

void SelectCupLayer::btnYesClicked(int tag, Ref* sender) {
    switch (tag) {
    case kBackDialogTag:
        BaseLayer::btnYesClicked(tag, sender);
        closeDialog();
        goHome();
        break;
    case kUnlockDialogTag: {
        const int index = ItemUnlockManager::indexOf(dialog);
        closeDialog();
        const bool paid = ItemUnlockManager::getInstance()->unlockWithCoins(this, cupGrid, index, [this, index] {
            // Paid for: shown now, or once a running change is over.
            if (changing) boughtDuringChange = index;
            else cupsClickedCallBack(0, nullptr, index);
        });
        if (!paid) dialog = ItemUnlockManager::openNotEnoughCoins(this, this, kNotEnoughDialogTag);
        break;
    }
    case kNotEnoughDialogTag:
        closeDialog();
        ItemUnlockManager::goEarnCoins();
        break;
    default: break;
    }
}

void SelectCupLayer::btnNoClicked(int tag, Ref*) {
    if (tag == kBackDialogTag || tag == kUnlockDialogTag || tag == kNotEnoughDialogTag) closeDialog();
}

void SelectCupLayer::btnOkClicked(int, Ref*) {}
