#include "scenes/SelectLidLayer.h"

#include <utility>

#include "2d/Sprite.h"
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

const char* const kTag = "SelectLidLayer";

Sprite* picture(const char* file) {
    if (Sprite* s = Sprite::create(file)) return s;
    logWithTag(LogLevel::Warning, kTag, "no %s, the lid scene shows without it", file);
    return Sprite::create();
}

// Catalogue record `index` of `list` as a unit, or null (with a log line).
ShapeUnitSprite* unitFrom(const ValueVector& list, int index, const char* what) {
    if (index >= 0 && static_cast<size_t>(index) < list.size() &&
        list[static_cast<size_t>(index)].getType() == Value::Type::MAP)
        return ShapeUnitSprite::createWithUintInfo(list[static_cast<size_t>(index)].asValueMap());
    logWithTag(LogLevel::Warning, kTag, "no %s %d in the catalogue", what, index);
    return nullptr;
}

}  // namespace

Scene* SelectLidLayer::createScene() {
    Scene* scene = Scene::create();
    if (SelectLidLayer* layer = SelectLidLayer::create()) scene->addChild(layer);
    return scene;
}

bool SelectLidLayer::init() {
    if (!BaseLayer::init()) return false;
    setName("SelectLidLayer");

    Sprite* bg = picture("selectlid/bg.jpg");
    DaxVisibleRect::setPositionAdapted(bg, DaxVisibleRect::getDesignCenter(), BorderNone, BorderNone);
    addChild(bg, 0);
    Sprite* counter = picture("selectlid/desk_0.png");
    counter->setAnchorPoint(Vec2(0.5f, 0));
    DaxVisibleRect::setPositionAdapted(counter, DaxVisibleRect::getDesignCenter().x, -90, BorderNone, BorderNone);
    addChild(counter, 1);
    fillBelowCounter(this, -90, Color4B(133, 216, 241, 255), 1);

    DataContainer* catalogue = DataContainer::getInstance();
    if (ShapeUnitSprite* cup =
            unitFrom(catalogue->getCupsInfo(), GameController::getInstance()->getCupSelectedIndex(), "cup")) {
        cup->setName("Cup");
        DaxVisibleRect::setPositionAdapted(cup, 402, 371.5f, BorderNone, BorderNone);
        addChild(cup, 1);
    }
    lid = unitFrom(catalogue->getLidsInfo(), 0, "lid");
    if (lid) {
        lid->setName("Lid");
        DaxVisibleRect::setPositionAdapted(lid, 401.5f, 600.5f, BorderNone, BorderNone);
        addChild(lid, 2);
    }
    GameController::getInstance()->setCupLidSelectedIndex(0);

    createCupLidsListView();

    const ButtonSpec random[] = {
        {&randomBtn, "ui/icon/use_5.png", "RandomSelectBtn", {540, 820}, BorderRight, BorderTop}};
    addButtonTable(random, 1, [this](Ref* sender, int event) { btnClicked(sender, event); });
    setRandomEnabled(false);  // until the intro glide is over
    showNextBtn();
    return true;
}

void SelectLidLayer::createCupLidsListView() {
    lidCount = static_cast<int>(DataContainer::getInstance()->getLidsInfo().size());
    firstLidInView = lidCount;
    lidAdapter = IconStrip::makeAdapter("selectlid/icon_lid/lid_%d.png", lidCount);
    lidGrid = IconStrip::makeStrip(Size(150, 644), 644 - 88, "lid");
    if (!lidGrid || !lidAdapter) return;
    DaxVisibleRect::setPositionAdapted(lidGrid, 96, 520, BorderNone, BorderNone);
    lidGrid->setAdapter(lidAdapter);
    lidGrid->setItemClickCall([this](int tag, MenuItem* item, int index) { cupLidClickedCallBack(tag, item, index); });
    lidGrid->setScrollCallback(this);
    lidGrid->getScrollView()->setBounceable(false);
    addLocksToItems();
    addChild(lidGrid, 2);
    IconStrip::runIntro(
        lidGrid, [this] { setRandomEnabled(false); }, [this] { setRandomEnabled(true); });
}

void SelectLidLayer::addLocksToItems() { ItemUnlockManager::getInstance()->addLockBadges(lidGrid); }

void SelectLidLayer::setRandomEnabled(bool enabled) {
    if (randomBtn) randomBtn->setEnabled(enabled);
}

void SelectLidLayer::cupLidClickedCallBack(int, MenuItem* item, int index) {
    log("Cup Lid Index: %d", index);
    if (item && ItemUnlockManager::hasLockBadge(item)) {
        closeDialog();
        dialog = ItemUnlockManager::openUnlockConfirmation(this, this, kUnlockDialogTag, index);
        return;
    }
    setRandomEnabled(false);
    if (changing) return;
    changeLid(index);
}

void SelectLidLayer::changeLid(int index) {
    changing = true;
    selectedIndex = index;
    // From the lid's lower-left corner to the right edge of the real screen.
    const float dx = lid ? DaxVisibleRect::getRealDesignSize().width - lid->getBoundingBox().origin.x : 0;
    auto swing = [this](float by, float degrees) {
        if (lid)
            lid->runAction(
                Spawn::create(MoveBy::create(kSwing, Vec2(by, 0)), RotateBy::create(kSwing, degrees), nullptr));
    };
    runAction(Sequence::create(CallFunc::create([swing, dx] {
                                   SoundPlayer::playEffectByFile("sound/lidcome.mp3", false);
                                   swing(dx, kSwingDegrees);
                               }),
                               DelayTime::create(kChangeGap), CallFunc::create([this, index] {
                                   ShapeUnitSprite* next =
                                       unitFrom(DataContainer::getInstance()->getLidsInfo(), index, "lid");
                                   if (!lid || !next) return;
                                   lid->getBehindSprite()->setTexture(next->getBehindSprite()->getTexture());
                                   lid->getFrontSprite()->setTexture(next->getFrontSprite()->getTexture());
                               }),
                               DelayTime::create(0.1f), CallFunc::create([swing, dx] {
                                   SoundPlayer::playEffectByFile("sound/lidgo.mp3", false);
                                   swing(-dx, -kSwingDegrees);
                               }),
                               DelayTime::create(kChangeGap), CallFunc::create([this] {
                                   changing = false;
                                   setRandomEnabled(true);
                                   if (boughtDuringChange >= 0)
                                       cupLidClickedCallBack(0, nullptr, std::exchange(boughtDuringChange, -1));
                               }),
                               nullptr));
}

void SelectLidLayer::btnClicked(Ref* sender, int) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node || node->getName() != "RandomSelectBtn") return;
    GameController* controller = GameController::getInstance();
    const int coins = controller->getCoinsCount();
    if (coins < IconStrip::kRandomPrice) {
        closeDialog();
        dialog = ItemUnlockManager::openNotEnoughCoins(this, this, kNotEnoughDialogTag);
        return;
    }
    if (changing || !lidGrid) return;
    SoundPlayer::playEffectByFile("sound/unlock.mp3", false);
    controller->setCoinsCount(coins - IconStrip::kRandomPrice);
    setCoinCount(coins - IconStrip::kRandomPrice);

    const int r = IconStrip::pickRandom(lidCount);
    runAction(Sequence::create(CallFunc::create([this, r] {
                                   lidGrid->setLock(true);
                                   firstLidInView = IconStrip::slideTo(lidGrid, r, firstLidInView, lidCount);
                                   cupLidClickedCallBack(0, nullptr, r);
                               }),
                               DelayTime::create(IconStrip::kRandomLock),
                               CallFunc::create([this] { lidGrid->setLock(false); }), nullptr));
}

void SelectLidLayer::onScrolling(float, float) { setRandomEnabled(false); }

void SelectLidLayer::onScrollEnd(float, float y) {
    if (!lidGrid) return;
    firstLidInView = IconStrip::firstInViewAt(lidGrid, y);
    if (!changing) setRandomEnabled(true);
}

void SelectLidLayer::onEnter() { BaseLayer::onEnter(); }

void SelectLidLayer::onExit() {
    NotificationCenter::getInstance()->removeAllObservers(this);
    BaseLayer::onExit();
}

void SelectLidLayer::nextClicked(Ref* sender) {
    BaseLayer::nextClicked(sender);
    GameController::getInstance()->setCupLidSelectedIndex(selectedIndex);
    log("Enter Collect Juice Scene");
    GameController::getInstance()->enterCollectJuiceScene();
}

// --- Dialog answers ------------------------------------------------------------------

void SelectLidLayer::closeDialog() {
    if (dialog) dialog->removeFromParentAndCleanup(true);
    dialog = nullptr;
}

void SelectLidLayer::btnYesClicked(int tag, Ref* sender) {
    switch (tag) {
    case kBackDialogTag:
        BaseLayer::btnYesClicked(tag, sender);
        closeDialog();
        goHome();
        break;
    case kUnlockDialogTag: {
        const int index = ItemUnlockManager::indexOf(dialog);
        closeDialog();
        const bool paid = ItemUnlockManager::getInstance()->unlockWithCoins(this, lidGrid, index, [this, index] {
            // Paid for: shown now, or once a running change is over.
            if (changing) boughtDuringChange = index;
            else cupLidClickedCallBack(0, nullptr, index);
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

void SelectLidLayer::btnNoClicked(int tag, Ref*) {
    if (tag == kBackDialogTag || tag == kUnlockDialogTag || tag == kNotEnoughDialogTag) closeDialog();
}

void SelectLidLayer::btnOkClicked(int, Ref*) {}
