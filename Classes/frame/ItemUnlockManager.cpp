#include "frame/ItemUnlockManager.h"

#include <string>

#include "2d/Sprite.h"
#include "base/Log.h"
#include "base/UserDefault.h"
#include "frame/DataContainer.h"
#include "frame/GameController.h"
#include "frame/SoundPlayer.h"
#include "ui/MenuItem.h"
#include "widgets/BaseLayer.h"
#include "widgets/Dialog.h"
#include "widgets/VelGridView.h"

using namespace engine;

namespace {
const char* const kTag = "ItemUnlockManager";
}

const char* const ItemUnlockManager::kLockBadgeImage = "selectcup/suo.png";
const char* const ItemUnlockManager::kUnlockQuestion = "Would you like to spend 10 coins to unlock this cup?";
const char* const ItemUnlockManager::kNotEnoughCoins =
    "Sorry, you don't have enough coins.Would you like to go to game to get some coins?";

ItemUnlockManager* ItemUnlockManager::getInstance() {
    static ItemUnlockManager* instance = new ItemUnlockManager();
    return instance;
}

const std::vector<std::string>& ItemUnlockManager::categoryKeys() {
    static const std::vector<std::string> keys = {"cup",    "lid",     "flavor", "sprinkles",
                                                  "fruits", "sticker", "straw",  "scenes"};
    return keys;
}

// Cups, lids and flavours have catalogue lists of their own; any other key is passed on as a
// decoration category.
int ItemUnlockManager::catalogueCount(const std::string& key) {
    DataContainer* catalogue = DataContainer::getInstance();
    if (key == "cup") return static_cast<int>(catalogue->getCupsInfo().size());
    if (key == "lid") return static_cast<int>(catalogue->getLidsInfo().size());
    if (key == "flavor") return static_cast<int>(catalogue->getTasteInfo().size());
    return catalogue->getDecorationCount(key);
}

// An empty text is not damaged: the search finds no foreign character in it. A category without a
// text is therefore left alone by the repair and reads as unlocked.
bool ItemUnlockManager::isDamaged(const std::string& text) { return text.find_first_not_of("01") != std::string::npos; }

// A category of three items gives "111".
std::string ItemUnlockManager::firstStartText(const std::string& key) {
    return std::string(static_cast<size_t>(catalogueCount(key)), '1');
}

void ItemUnlockManager::initUnlockStrings() {
    UserDefault* store = UserDefault::getInstance();
    // The "cup" text stands for the whole set. When it is empty all eight texts are written,
    // replacing whatever the other categories held.
    if (store->getStringForKey("cup").empty()) {
        for (const std::string& key : categoryKeys()) store->setStringForKey(key, firstStartText(key));
        store->flush();
        return;
    }
    // Not a first start: only texts that are plainly not unlock texts are
    // written again; every "0" of a whole text stays.
    bool repaired = false;
    for (const std::string& key : categoryKeys()) {
        const std::string text = store->getStringForKey(key);
        if (!isDamaged(text)) continue;
        logWithTag(LogLevel::Warning, kTag, "the stored \"%s\" unlock text is damaged; every %s item is unlocked again",
                   key.c_str(), key.c_str());
        store->setStringForKey(key, firstStartText(key));
        repaired = true;
    }
    // One flush covers all repaired texts, and a start that repaired nothing writes nothing.
    if (repaired) store->flush();
}

bool ItemUnlockManager::isItemLocked(const std::string& key, int index) {
    if (index < 0) return false;
    const std::string text = UserDefault::getInstance()->getStringForKey(key);
    if (isDamaged(text)) {
        logWithTag(LogLevel::Warning, kTag, "the stored \"%s\" unlock text is damaged; read as all unlocked",
                   key.c_str());
        return false;
    }
    // The length test comes first so that a short text is not read past its end: with "10", index
    // 1 is locked and index 2 is not.
    return static_cast<size_t>(index) < text.size() && text[static_cast<size_t>(index)] == '0';
}

void ItemUnlockManager::setItemUnlocked(const std::string& key, int index) {
    if (index < 0) {
        logWithTag(LogLevel::Warning, kTag, "no item %d to unlock in \"%s\"", index, key.c_str());
        return;
    }
    UserDefault* store = UserDefault::getInstance();
    std::string text = store->getStringForKey(key);
    // A damaged text is rebuilt as all unlocked, matching what isItemLocked reports for it;
    // changing one character would leave the rest damaged.
    if (isDamaged(text)) text = firstStartText(key);
    // Positions past the end read as unlocked; writing there keeps that true.
    if (static_cast<size_t>(index) >= text.size()) text.resize(static_cast<size_t>(index) + 1, '1');
    text[static_cast<size_t>(index)] = '1';
    store->setStringForKey(key, text);
    store->flush();
}

void ItemUnlockManager::addLockBadges(VelGridView* grid) {
    if (!grid) return;
    const std::vector<MenuItem*> items = grid->getMenuItemsVector();
    for (size_t i = 0; i < items.size(); ++i) {
        // The grid must list its items in catalogue order, since position i is used directly as
        // the index into the text. Running this twice on the same list would add a second badge,
        // and unlocking removes just one.
        if (!isItemLocked(grid->getName(), static_cast<int>(i))) continue;
        Sprite* badge = Sprite::create(kLockBadgeImage);
        if (!badge) {
            // Without its picture the badge still locks the item.
            logWithTag(LogLevel::Warning, kTag, "no %s; locked items show no lock", kLockBadgeImage);
            // An empty sprite still carries the tag, and the tag is what hasLockBadge looks for.
            badge = Sprite::create();
        }
        const Size size = items[i]->getContentSize();
        // The badge is a child of the item, so the position is relative to it: an item of 120 by
        // 80 gets its badge at (60, 40).
        badge->setPosition(size.width / 2, size.height / 2);
        items[i]->addChild(badge, kLockBadgeZOrder, kLockBadgeTag);
    }
}

// --- The coin-unlock flow ----------------------------------------------------------

bool ItemUnlockManager::hasLockBadge(Node* item) { return item && item->getChildByTag(kLockBadgeTag); }

namespace {
Dialog* openDialog(Node* scene, DialogDelegate* delegate, const char* text, int tag) {
    return Dialog::open(scene, delegate, text, DialogTypeYesNo, tag, ItemUnlockManager::kDialogZOrder);
}
}  // namespace

Dialog* ItemUnlockManager::openUnlockConfirmation(Node* scene, DialogDelegate* delegate, int tag, int index) {
    Dialog* dialog = openDialog(scene, delegate, kUnlockQuestion, tag);
    // The index itself is stored in the pointer value; nothing is allocated, and the pointer must
    // never be dereferenced or freed.
    if (dialog) dialog->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(index)));
    return dialog;
}

Dialog* ItemUnlockManager::openNotEnoughCoins(Node* scene, DialogDelegate* delegate, int tag) {
    return openDialog(scene, delegate, kNotEnoughCoins, tag);
}

// Reverses the cast in openUnlockConfirmation, so 7 comes back as 7. Use it only for dialogs
// opened there, since openNotEnoughCoins stores no index. The -1 for a null dialog fails the range
// checks in unlockWithCoins and setItemUnlocked.
int ItemUnlockManager::indexOf(Dialog* dialog) {
    return dialog ? static_cast<int>(reinterpret_cast<intptr_t>(dialog->getUserData())) : -1;
}

bool ItemUnlockManager::unlockWithCoins(BaseLayer* scene, VelGridView* grid, int index,
                                        const std::function<void()>& followUp) {
    GameController* controller = GameController::getInstance();
    const int coins = controller->getCoinsCount();
    // Tested before any side effect. Exactly 10 coins are enough and leave 0; with 9 the caller
    // gets false and can offer the mini-game.
    if (coins < kUnlockPrice) return false;
    SoundPlayer::playEffectByFile("sound/unlock.mp3", false);
    controller->setCoinsCount(coins - kUnlockPrice);
    // The scene's display is given the new balance separately, because setCoinsCount only writes
    // the store.
    if (scene) scene->setCoinCount(coins - kUnlockPrice);
    if (!grid) return true;
    const std::vector<MenuItem*> items = grid->getMenuItemsVector();
    // The list may be shorter than the index or the badge already gone; then only the removal is
    // skipped and the unlocking goes on.
    if (index >= 0 && static_cast<size_t>(index) < items.size() && hasLockBadge(items[static_cast<size_t>(index)]))
        items[static_cast<size_t>(index)]->removeChildByTag(kLockBadgeTag, true);
    // Runs after the badge is removed but before the text is written, so inside followUp
    // hasLockBadge says unlocked while isItemLocked still says locked.
    if (followUp) followUp();
    setItemUnlocked(grid->getName(), index);
    return true;
}

void ItemUnlockManager::goEarnCoins() {
    GameController* controller = GameController::getInstance();
    // Set before the push, because the push creates the mini-game scene and the flag must already
    // hold by then.
    controller->isMiniGamePushed = true;
    controller->pushToGameScene();
}
