#pragma once
// Which items are locked. One text per category lives in the persisted store
// ("cup", "lid", "flavor", "sprinkles", "fruits", "sticker", "straw",
// "scenes"), one character per catalogue item: "1" unlocked, "0" locked.
// Nothing is cached: every test and every write reads the store anew.
//
// A list that can hold locked items is a grid named after its category; a
// locked item's menu item carries the lock badge (child tag 1314), and the
// scenes test that badge when an item is tapped. Unlocking one item costs
// 10 coins; the helpers below are the coin-unlock flow every choosing scene
// runs from its dialog answers.
#include <functional>
#include <string>
#include <vector>

namespace engine {
class MenuItem;
class Node;
}  // namespace engine
class BaseLayer;
class Dialog;
class DialogDelegate;
class VelGridView;

class ItemUnlockManager {
public:
    static constexpr int kLockBadgeTag = 1314;
    static constexpr int kLockBadgeZOrder = 10;
    static constexpr int kUnlockPrice = 10;
    static constexpr int kDialogZOrder = 20;
    static const char* const kLockBadgeImage;
    static const char* const kUnlockQuestion;
    static const char* const kNotEnoughCoins;

    // The first call writes the first-start texts when the store has none.
    static ItemUnlockManager* getInstance();

    // The eight category keys, in the order they are first written.
    static const std::vector<std::string>& categoryKeys();
    // How many catalogue items the category has.
    static int catalogueCount(const std::string& key);

    // Writes every text as all "1" (one per catalogue item) when the store
    // holds no "cup" text; a stored text with other characters than "0" and
    // "1" is damaged and written afresh the same way, with a log line.
    void initUnlockStrings();

    // True only where the stored character is "0". Positions past the end
    // of a short text read as unlocked.
    bool isItemLocked(const std::string& key, int index);
    // Stores "1" at `index` and flushes; a short text is lengthened with "1"s.
    void setItemUnlocked(const std::string& key, int index);
    // Badges every menu item of `grid` whose position is locked under the
    // grid's name. Run once after each build of the list.
    void addLockBadges(VelGridView* grid);

    // --- The coin-unlock flow ------------------------------------------------
    static bool hasLockBadge(engine::Node* item);
    // The confirmation dialog for a badged item, added to `scene` at z-order
    // 20 with `tag` and the item index as user data.
    static Dialog* openUnlockConfirmation(engine::Node* scene, DialogDelegate* delegate, int tag, int index);
    static Dialog* openNotEnoughCoins(engine::Node* scene, DialogDelegate* delegate, int tag);
    // The item index a confirmation dialog carries.
    static int indexOf(Dialog* dialog);
    // Pays 10 coins and unlocks item `index` of `grid`: sound, coins stored
    // and shown, badge removed, `followUp` run, the text written. False, with
    // nothing changed, when fewer than 10 coins are left.
    bool unlockWithCoins(BaseLayer* scene, VelGridView* grid, int index, const std::function<void()>& followUp);
    // Pushes the mini-game to earn coins; its end pops back to this scene.
    static void goEarnCoins();

private:
    ItemUnlockManager() = default;
    static bool isDamaged(const std::string& text);
    static std::string firstStartText(const std::string& key);
};
