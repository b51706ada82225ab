/*
 * Runs the icon strip, the random button and the dialogs shared by the selection scenes, leaving
 * the look of a change to the subclass. A change is bracketed by beginChange and changeDone; the
 * `changing` flag between them blocks new changes and paid random picks, and holds back the
 * showing of an item bought meanwhile. Taps, random picks and purchases all reach the scene
 * through itemTapped. Scrolling, the intro and running changes each switch the random button off,
 * and it comes back when they end.
 */
#include "scenes/ChoosingLayer.h"

#include <utility>

#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "frame/DaxVisibleRect.h"
#include "frame/GameController.h"
#include "frame/ItemUnlockManager.h"
#include "frame/SoundPlayer.h"
#include "scenes/IconStrip.h"
#include "ui/ControlButton.h"
#include "ui/MenuItem.h"
#include "ui/ScrollView.h"
#include "widgets/OraSimpleAdapter.h"
#include "widgets/VelGridView.h"

using namespace engine;

void ChoosingLayer::buildStrip(const char* iconPattern, int count, const Size& size, float bottomMargin,
                               const char* category, const Vec2& at, int z) {
    itemCount = count;
    // Starts one past the last index, so the index logged by a random pick is 0 until a scroll or
    // a slide sets a real position.
    firstInView = count;
    adapter = IconStrip::makeAdapter(iconPattern, count);
    grid = IconStrip::makeStrip(size, bottomMargin, category);
    if (!grid || !adapter) return;
    DaxVisibleRect::setPositionAdapted(grid, at, BorderNone, BorderNone);
    grid->setAdapter(adapter);
    grid->setItemClickCall([this](int, MenuItem* item, int index) { itemTapped(item, index); });
    grid->setScrollCallback(this);
    grid->getScrollView()->setBounceable(false);
    addLocksToItems();
    addChild(grid, z);
    IconStrip::runIntro(
        grid, [this] { setRandomEnabled(false); }, [this] { setRandomEnabled(true); });
}

void ChoosingLayer::addChoosingButtons() {
    const ButtonSpec random[] = {
        {&randomBtn, "ui/icon/use_5.png", "RandomSelectBtn", {540, 820}, BorderRight, BorderTop}};
    addButtonTable(random, 1, [this](Ref* sender, int event) { btnClicked(sender, event); });
    setRandomEnabled(false);  // until the intro glide is over
    showNextBtn();
}

void ChoosingLayer::addLocksToItems() { ItemUnlockManager::getInstance()->addLockBadges(grid); }

void ChoosingLayer::setRandomEnabled(bool enabled) {
    // The button is made apart from the strip, whose scroll and intro callbacks also come here, so
    // a missing button is tolerated.
    if (randomBtn) randomBtn->setEnabled(enabled);
}

void ChoosingLayer::choose(MenuItem* item, int index) {
    // Only a real tap carries an item. A null item skips the lock question, which is how random
    // picks and fresh purchases go straight to the change.
    if (item && ItemUnlockManager::hasLockBadge(item)) {
        closeDialog();
        dialog = ItemUnlockManager::openUnlockConfirmation(this, this, kUnlockDialogTag, index);
        return;
    }
    setRandomEnabled(false);
    if (changing) return;
    changeItem(index);
}

void ChoosingLayer::beginChange(int index) {
    changing = true;
    selectedIndex = index;
}

void ChoosingLayer::changeDone() {
    changing = false;
    setRandomEnabled(true);
    // The stored index is reset to -1 before itemTapped runs, so the change it starts does not
    // show the same item again when it ends. This comes after `changing` is cleared, or the bought
    // item would be dropped as a tap during a change.
    if (boughtDuringChange >= 0) itemTapped(nullptr, std::exchange(boughtDuringChange, -1));
}

void ChoosingLayer::btnClicked(Ref* sender, int) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node || node->getName() != "RandomSelectBtn") return;
    GameController* controller = GameController::getInstance();
    const int coins = controller->getCoinsCount();
    if (coins < IconStrip::kRandomPrice) {
        closeDialog();
        dialog = ItemUnlockManager::openNotEnoughCoins(this, this, kNotEnoughDialogTag);
        return;
    }
    // Tested before the coins are taken, so a pick that could not be shown costs nothing.
    if (changing || !grid) return;
    SoundPlayer::playEffectByFile("sound/unlock.mp3", false);
    changeCoins(-IconStrip::kRandomPrice);

    const int r = IconStrip::pickRandom(itemCount);
    log("random------>%d", r);
    // The strip stays locked from the slide until kRandomLock has passed, so the player cannot
    // drag it away from the item being picked.
    runAction(Sequence::create(CallFunc::create([this, r] {
                                   grid->setLock(true);
                                   log("random:%d firstCupInView:%d index:%d", r, firstInView, itemCount - firstInView);
                                   firstInView = IconStrip::slideTo(grid, r, firstInView, itemCount);
                                   itemTapped(nullptr, r);
                               }),
                               DelayTime::create(IconStrip::kRandomLock),
                               CallFunc::create([this] { grid->setLock(false); }), nullptr));
}

void ChoosingLayer::onScrolling(float, float) { setRandomEnabled(false); }

void ChoosingLayer::onScrollEnd(float x, float y) {
    if (!grid) return;
    // The spacing serves the log line only, and each axis is tested for zero before dividing. The
    // strip runs vertically, so firstInView comes from y.
    const Vec2 d = grid->getDistanceOfTwoMenuItems();
    firstInView = IconStrip::firstInViewAt(grid, y);
    logWithTag(LogLevel::Debug, getName().c_str(), "---offsetX:%f,offsetY:%f---   indexX:%d,indexY:%d    index:%d", x,
               y, d.x > 0 ? static_cast<int>(x / d.x) : 0, d.y > 0 ? static_cast<int>(y / d.y) : 0, firstInView);
    // During a change the button stays off; changeDone turns it on again.
    if (!changing) setRandomEnabled(true);
}

void ChoosingLayer::onExit() {
    NotificationCenter::getInstance()->removeAllObservers(this);
    BaseLayer::onExit();
}

// --- Dialog answers ------------------------------------------------------------------

void ChoosingLayer::closeDialog() { Dialog::close(dialog); }

void ChoosingLayer::btnYesClicked(int tag, Ref* sender) {
    switch (tag) {
    case kBackDialogTag:
        BaseLayer::btnYesClicked(tag, sender);
        closeDialog();
        goHome();
        break;
    case kUnlockDialogTag: {
        // The index is read from the open dialog, so this must come before closeDialog.
        const int index = ItemUnlockManager::indexOf(dialog);
        closeDialog();
        const bool paid = ItemUnlockManager::getInstance()->unlockWithCoins(this, grid, index, [this, index] {
            // Paid for: shown now, or once a running change is over.
            if (changing) boughtDuringChange = index;
            else itemTapped(nullptr, index);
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

void ChoosingLayer::btnNoClicked(int tag, Ref*) {
    if (tag == kBackDialogTag || tag == kUnlockDialogTag || tag == kNotEnoughDialogTag) closeDialog();
}
