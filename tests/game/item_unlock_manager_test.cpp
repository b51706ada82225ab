// The unlock texts in the store: what a first start writes, what a later
// start leaves alone or mends, reading and writing positions (also past the
// end of a short text), and that the texts survive a restart.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "base/UserDefault.h"
#include "frame/DataContainer.h"
#include "frame/ItemUnlockManager.h"
#include "support/CaseName.h"
#include "support/GameHarness.h"

using namespace engine;
using frosttest::GameHarness;

namespace {

// Starts the game over a prepared UserDefault store and checks the unlock texts that
// ItemUnlockManager writes and reads there. Launching is left to the test, because what a start
// does depends on the texts it finds, so those have to be planted between making the harness and
// calling launch(). A text holds one character for each item of a category, '1' for unlocked and
// '0' for locked. Results are checked twice, through the manager's own answers and as raw text in
// the store.
GameHarness::Options unlaunched() {
    GameHarness::Options o;
    o.launch = false;
    o.draw = false;
    return o;
}

// Reads the raw text past the manager, so a wrong write can't be hidden by a forgiving read.
std::string stored(const std::string& key) { return UserDefault::getInstance()->getStringForKey(key); }

TEST(ItemUnlockManager, AFirstStartUnlocksEveryItemOfEveryCategory) {
    GameHarness game(unlaunched());
    ASSERT_TRUE(game.launch());
    // Fixes the number of categories, so the loop below can't pass on a list that has lost some.
    ASSERT_EQ(ItemUnlockManager::categoryKeys().size(), 8u);
    for (const std::string& key : ItemUnlockManager::categoryKeys()) {
        const std::string text = stored(key);
        // Without this, a catalogue count of zero would match an empty text and pass the next
        // check.
        EXPECT_GT(text.size(), 0u) << key;
        EXPECT_EQ(text, std::string(static_cast<size_t>(ItemUnlockManager::catalogueCount(key)), '1')) << key;
    }
    // These counts come straight from DataContainer, so catalogueCount() is not checked against
    // itself alone.
    EXPECT_EQ(stored("cup").size(), DataContainer::getInstance()->getCupsInfo().size());
    EXPECT_EQ(stored("sprinkles").size(),
              static_cast<size_t>(DataContainer::getInstance()->getDecorationCount("sprinkles")));
}

TEST(ItemUnlockManager, AStoredCupTextKeepsTheStoreAsItIs) {
    GameHarness game(unlaunched());
    // Has to be stored before launch. The zeros matter: a start that filled the text again would
    // turn them into ones.
    UserDefault::getInstance()->setStringForKey("cup", "0101");
    ASSERT_TRUE(game.launch());
    EXPECT_EQ(stored("cup"), "0101");
    // The start finds a cup text and so writes nothing for the other categories either.
    EXPECT_FALSE(UserDefault::getInstance()->hasKey("lid"));
    // A missing text locks nothing.
    EXPECT_FALSE(ItemUnlockManager::getInstance()->isItemLocked("lid", 0));
}

TEST(ItemUnlockManager, ADamagedTextIsReadAndWrittenAgainAsAFirstStartText) {
    GameHarness game(unlaunched());
    UserDefault::getInstance()->setStringForKey("cup", "1101");
    // Six characters, of which just the first and the fourth are a '1' or a '0'. The hex escape
    // ends at the question mark.
    UserDefault::getInstance()->setStringForKey("lid", "1\x01?0zz");
    ASSERT_TRUE(game.launch());
    ItemUnlockManager* unlocks = ItemUnlockManager::getInstance();
    unlocks->initUnlockStrings();  // as a start-up does, whoever made the manager first
    EXPECT_TRUE(game.log().contains("the stored \"lid\" unlock text is damaged"));
    EXPECT_EQ(stored("lid"), std::string(static_cast<size_t>(ItemUnlockManager::catalogueCount("lid")), '1'));
    // Mending one category leaves the others alone, so the locked third cup stays locked.
    EXPECT_EQ(stored("cup"), "1101");

    // Damaged after start-up: every position reads as unlocked, with a log line.
    UserDefault::getInstance()->setStringForKey("fruits", "0x0");
    // Position 0 holds a '0', yet it reads as unlocked because the 'x' spoils the whole text.
    EXPECT_FALSE(unlocks->isItemLocked("fruits", 0));
    EXPECT_TRUE(game.log().contains("the stored \"fruits\" unlock text is damaged"));
    // Writing one position replaces the damaged text with a full row of ones instead of patching
    // position 1.
    unlocks->setItemUnlocked("fruits", 1);
    EXPECT_EQ(stored("fruits"), std::string(static_cast<size_t>(ItemUnlockManager::catalogueCount("fruits")), '1'));
}

// One row: the text to store, the position to read and unlock, the expected answer before, and the
// text expected after.
struct TextCase {
    const char* name;
    const char* text;
    int index;
    bool locked;
    const char* afterUnlock;
};
// GoogleTest finds this by argument lookup and prints the row's name instead of the raw bytes of
// the struct.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class UnlockTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(UnlockTextTest, ReadsAndWritesOnePosition) {
    const TextCase& c = GetParam();
    GameHarness game(unlaunched());
    ASSERT_TRUE(game.launch());
    ItemUnlockManager* unlocks = ItemUnlockManager::getInstance();
    // Stored after launch, since a first start writes its own text for each category.
    UserDefault::getInstance()->setStringForKey("sticker", c.text);
    EXPECT_EQ(unlocks->isItemLocked("sticker", c.index), c.locked);
    unlocks->setItemUnlocked("sticker", c.index);
    EXPECT_EQ(stored("sticker"), c.afterUnlock);
    EXPECT_FALSE(unlocks->isItemLocked("sticker", c.index));
    // Flushed: a restart reads the same text.
    game.restartStore();
    EXPECT_EQ(stored("sticker"), c.afterUnlock);
}

// In FarPastTheEnd, unlocking position 5 of "00" also fills the gap at 2, 3 and 4 with ones,
// giving "001111"; the two zeros stay locked. A negative index reads as unlocked and writes
// nothing.
INSTANTIATE_TEST_SUITE_P(Unlocks, UnlockTextTest,
                         ::testing::Values(TextCase{"LockedMiddle", "101", 1, true, "111"},
                                           TextCase{"UnlockedFirst", "101", 0, false, "101"},
                                           TextCase{"LastPosition", "110", 2, true, "111"},
                                           // Positions past the end read unlocked; writing there lengthens the text.
                                           TextCase{"AtTheEnd", "10", 2, false, "101"},
                                           TextCase{"FarPastTheEnd", "00", 5, false, "001111"},
                                           TextCase{"EmptyText", "", 0, false, "1"},
                                           TextCase{"NegativeIndex", "0", -1, false, "0"}),
                         frosttest::CaseName{});

}  // namespace
