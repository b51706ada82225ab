// The cup selection scene on the content pack: the intro glide and the
// rising tray, lock badges and the coin-unlock flow, a change dropping a
// second tap, random picks and what next stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>

#include "base/Director.h"
#include "base/UserDefault.h"
#include "frame/DataContainer.h"
#include "frame/GameController.h"
#include "frame/ItemUnlockManager.h"
#include "renderer/Texture2D.h"
#include "scenes/SelectCupLayer.h"
#include "scenes/SelectLidLayer.h"
#include "support/CaseName.h"
#include "support/ChoosingScene.h"
#include "ui/ControlButton.h"
#include "widgets/Dialog.h"
#include "widgets/ShapeUnitSprite.h"
#include "widgets/VelGridView.h"

using namespace engine;
using frosttest::AudioCall;

namespace {

// Where the tests tap the dialog's Yes and No and the random button. The random button is tapped
// with BorderRight and BorderTop, the dialog buttons without border arguments.
const Vec2 kYesAt(410, 380);
const Vec2 kNoAt(230, 380);
const Vec2 kRandomAt(540, 820);
// The intro: 0.5 s hold, 2 s glide, 0.1 s wait.
constexpr float kIntro = 2.6f;

// Takes the picture name of a cup from the loaded catalogue, so the tests hold no file names of
// their own.
std::string cupFront(int index) {
    return DataContainer::getInstance()
        ->getCupsInfo()
        .at(static_cast<size_t>(index))
        .asValueMap()
        .at("frontName")
        .asString();
}

class CupScene : public ::testing::Test, protected frosttest::ChoosingScene {
protected:
    void enter(const std::map<std::string, std::string>& texts = {}, int coins = 0) {
        start(&GameController::enterSelectCupScene, texts, coins);
        // The scene is built at the fade's middle and its intro runs from
        // then: 0.35 s into it when the test looks.
        game->advance(GameController::kFadeDuration / 2 + GameController::kFadeDuration + 0.05f);
        ASSERT_NE(layer(), nullptr);
    }
    void enterAndSettle(const std::map<std::string, std::string>& texts = {}, int coins = 0) {
        enter(texts, coins);
        game->advance(kIntro);
    }
    SelectCupLayer* layer() const { return dynamic_cast<SelectCupLayer*>(game->findByName("SelectCupLayer")); }
    VelGridView* grid() const { return layer()->getCupGrid(); }
    Dialog* dialog() const { return layer()->getDialog(); }
    float offset() const { return grid()->getScrollView()->getContentOffset().y; }
    std::string shownCup() const { return layer()->getCup()->getFrontSprite()->getTexture()->getPath(); }
    bool played(const char* file) const {
        const auto& calls = game->audioCalls();
        return std::find(calls.begin(), calls.end(), AudioCall{"playEffect", file}) != calls.end();
    }
    Vec2 deskRest() const { return game->adaptedPoint(Vec2(SelectCupLayer::kDeskX, SelectCupLayer::kDeskY + 560)); }
};

TEST_F(CupScene, OpensWithCupZeroRisingAndTheStripGlidingBackLocked) {
    enter();
    EXPECT_TRUE(played("sound/cupup.mp3"));
    EXPECT_TRUE(shownCup().find(cupFront(0)) != std::string::npos) << shownCup();
    EXPECT_EQ(GameController::getInstance()->getCupSelectedIndex(), 0);
    EXPECT_TRUE(grid()->isLocked());
    EXPECT_FALSE(layer()->getRandomBtn()->isEnabled());
    EXPECT_GT(offset(), grid()->m_MinOffsetY + 100);  // still rows on
    EXPECT_LT(layer()->getDesk()->getPositionY(), deskRest().y);
    // The tray is up long before the list has finished its glide, so it is checked on its own
    // here.
    game->advance(0.3f);
    EXPECT_NEAR(layer()->getDesk()->getPositionY(), deskRest().y, 0.01f);

    tapIcon(grid(), 1);  // refused during the intro
    EXPECT_FALSE(layer()->isChanging());
    // That is 2.0 s more; the rest of the intro has already passed in the steps above.
    game->advance(kIntro - 0.6f);
    EXPECT_FALSE(grid()->isLocked());
    EXPECT_TRUE(layer()->getRandomBtn()->isEnabled());
    EXPECT_NEAR(offset(), grid()->m_MinOffsetY, 0.01f);
    EXPECT_EQ(layer()->getSelectedIndex(), 0);
}

TEST_F(CupScene, AStoredTextBadgesOnlyItsLockedCupAndATapThereOnlyAsks) {
    // The stored text has one character per cup, and 0 means locked, so "101" locks cup 1. Cups
    // beyond the end of the text carry no badge. Thirty coins would pay for the cup, so the test
    // shows that No alone stops the purchase.
    enterAndSettle({{"cup", "101"}}, 30);
    EXPECT_EQ(badges(grid()), 1);
    MenuItem* locked = grid()->getMenuItemsVector()[1];
    Node* badge = locked->getChildByTag(ItemUnlockManager::kLockBadgeTag);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getLocalZOrder(), 10);
    EXPECT_EQ(badge->getPosition(), Vec2(locked->getContentSize().width / 2, locked->getContentSize().height / 2));

    tapIcon(grid(), 1);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getTag(), SelectCupLayer::kUnlockDialogTag);
    EXPECT_EQ(dialog()->getLocalZOrder(), 20);
    // The dialog carries the index of the cup it asks about, which is how the answer finds its
    // cup.
    EXPECT_EQ(ItemUnlockManager::indexOf(dialog()), 1);
    EXPECT_FALSE(layer()->isChanging());
    game->tap(kNoAt);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(GameController::getInstance()->getCoinsCount(), 30);
    EXPECT_EQ(badges(grid()), 1);
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("cup"), "101");
    EXPECT_EQ(layer()->getSelectedIndex(), 0);
}

// A starting balance on either side of the price of 10, and whether Yes then unlocks the cup.
struct UnlockCase {
    const char* name;
    int coins;
    bool unlocks;
};
void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }
class CupUnlockTest : public CupScene, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(CupUnlockTest, YesPaysTenCoinsOrOffersTheMiniGame) {
    const UnlockCase& c = GetParam();
    enterAndSettle({{"cup", "101"}}, c.coins);
    tapIcon(grid(), 1);
    game->tap(kYesAt);
    // Paying does it all in one go: the coins are taken, the badge goes, the text turns from "101"
    // to "111", and the new cup is selected with the change already under way.
    if (c.unlocks) {
        EXPECT_EQ(GameController::getInstance()->getCoinsCount(), c.coins - 10);
        EXPECT_TRUE(played("sound/unlock.mp3"));
        EXPECT_EQ(badges(grid()), 0);
        EXPECT_EQ(UserDefault::getInstance()->getStringForKey("cup"), "111");
        EXPECT_EQ(layer()->getSelectedIndex(), 1);
        EXPECT_TRUE(layer()->isChanging());
        EXPECT_EQ(dialog(), nullptr);
        return;
    }
    // One coin short, the question gives way to a second dialog with its own tag, and the coins,
    // badge and stored text stay as they were.
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getTag(), SelectCupLayer::kNotEnoughDialogTag);
    EXPECT_EQ(GameController::getInstance()->getCoinsCount(), c.coins);
    EXPECT_EQ(badges(grid()), 1);
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("cup"), "101");

    // Yes pushes the mini-game; popping it comes back to this very scene.
    SelectCupLayer* before = layer();
    const float listAt = offset();
    // The intro has already played cupup, so the record is emptied for the check after the return.
    game->clearAudioCalls();
    game->tap(kYesAt);
    game->frame();
    EXPECT_TRUE(GameController::getInstance()->isMiniGamePushed);
    EXPECT_EQ(Director::getInstance()->getSceneStack().size(), 2u);
    GameController::getInstance()->popToPreviousScene();
    // Short enough to catch the tray on its way up again; the 0.6 s below lets it arrive.
    game->advance(0.1f);
    EXPECT_EQ(layer(), before);
    EXPECT_FLOAT_EQ(offset(), listAt);
    EXPECT_EQ(badges(grid()), 1);
    EXPECT_EQ(layer()->getSelectedIndex(), 0);
    EXPECT_TRUE(played("sound/cupup.mp3"));
    EXPECT_LT(layer()->getDesk()->getPositionY(), deskRest().y);  // rising again
    game->advance(0.6f);
    EXPECT_NEAR(layer()->getDesk()->getPositionY(), deskRest().y, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cup, CupUnlockTest,
                         ::testing::Values(UnlockCase{"TenCoins", 10, true}, UnlockCase{"NineCoins", 9, false}),
                         frosttest::CaseName{});

TEST_F(CupScene, ACupBoughtDuringAChangeIsShownWhenTheChangeIsOver) {
    enterAndSettle({{"cup", "101"}}, 10);
    tapIcon(grid(), 2);
    tapIcon(grid(), 1);  // locked: asked at once, even while the tray moves
    game->tap(kYesAt);
    // The coins go at once, but the selection stays on cup 2 until its change is over. Then cup 1
    // follows by itself with a change of its own, so the test waits 1.4 s twice.
    EXPECT_EQ(GameController::getInstance()->getCoinsCount(), 0);
    EXPECT_EQ(layer()->getSelectedIndex(), 2);
    game->advance(1.4f);
    EXPECT_EQ(layer()->getSelectedIndex(), 1);
    game->advance(1.4f);
    EXPECT_FALSE(layer()->isChanging());
    EXPECT_TRUE(shownCup().find(cupFront(1)) != std::string::npos) << shownCup();
}

TEST_F(CupScene, AChangeDropsASecondTapAndNextStoresTheFirst) {
    enterAndSettle();
    game->clearAudioCalls();
    tapIcon(grid(), 2);
    EXPECT_TRUE(layer()->isChanging());
    EXPECT_TRUE(played("sound/cupdown.mp3"));
    // The second tap falls into the running change and must be dropped, not kept for later. At 0.7
    // s the new cup is already on the tray, and at 1.4 s the tray is back up and the buttons work
    // again.
    game->advance(0.2f);
    tapIcon(grid(), 3);
    EXPECT_EQ(layer()->getSelectedIndex(), 2);
    game->advance(0.5f);
    EXPECT_TRUE(shownCup().find(cupFront(2)) != std::string::npos) << shownCup();
    game->advance(0.7f);
    EXPECT_FALSE(layer()->isChanging());
    EXPECT_TRUE(played("sound/cupup.mp3"));
    EXPECT_NEAR(layer()->getDesk()->getPositionY(), deskRest().y, 0.01f);
    EXPECT_TRUE(layer()->getRandomBtn()->isEnabled());

    layer()->nextClicked(layer()->getNextBtn());
    EXPECT_EQ(GameController::getInstance()->getCupSelectedIndex(), 2);
    EXPECT_TRUE(game->log().contains("Enter Select Cup Lid Scene"));
    game->advance(GameController::kFadeDuration + 0.1f);
    EXPECT_NE(game->findByName("SelectLidLayer"), nullptr);
}

// A starting balance on either side of the price of 5, and whether a pick then happens.
struct RandomCase {
    const char* name;
    int coins;
    bool picks;
};
void PrintTo(const RandomCase& c, std::ostream* os) { *os << c.name; }
class CupRandomTest : public CupScene, public ::testing::WithParamInterface<RandomCase> {};

TEST_P(CupRandomTest, CostsFiveCoinsAndSlidesToThePick) {
    const RandomCase& c = GetParam();
    enterAndSettle({}, c.coins);
    srand48(4242);
    // Repeats the game's own draw: lrand48 gives 0 up to 2^31 - 1, so dividing by 2^31 and
    // multiplying by 29 gives an index from 0 to 28. Seeding again afterwards makes the game draw
    // the same number, so nothing may use lrand48 between that and the tap.
    const int expected = static_cast<int>(static_cast<float>(lrand48()) / 2147483648.0f * 29.0f);
    srand48(4242);
    const float before = offset();
    game->tap(kRandomAt, BorderRight, BorderTop);
    if (!c.picks) {
        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(dialog()->getTag(), SelectCupLayer::kNotEnoughDialogTag);
        EXPECT_EQ(GameController::getInstance()->getCoinsCount(), c.coins);
        // Waits longer than a slide takes, to show that no change starts late behind the dialog.
        game->advance(1.5f);
        EXPECT_FALSE(layer()->isChanging());
        return;
    }
    EXPECT_EQ(GameController::getInstance()->getCoinsCount(), c.coins - 5);
    game->frame();
    EXPECT_EQ(layer()->getSelectedIndex(), expected);
    EXPECT_TRUE(layer()->isChanging());
    EXPECT_TRUE(grid()->isLocked());
    game->advance(1.1f);
    const float step = grid()->m_AdjustStep;
    // The list moves one step per index but never past 0. With a start of -1000 and a step of 100,
    // pick 4 would end at -600, while pick 12 would reach 200 and is held at 0.
    EXPECT_NEAR(offset(), std::min(0.0f, before + static_cast<float>(expected) * step), 0.01f);
    game->advance(0.4f);
    EXPECT_FALSE(grid()->isLocked());
}

INSTANTIATE_TEST_SUITE_P(Cup, CupRandomTest,
                         ::testing::Values(RandomCase{"FourCoins", 4, false}, RandomCase{"FiveCoins", 5, true}),
                         frosttest::CaseName{});

TEST(CupSceneSmallCatalogue, RandomPicksStayWithinTheCatalogue) {
    frosttest::ChoosingScene scene;
    frosttest::GameHarness::Options o;
    o.draw = false;
    o.assetRoot = frosttest::GameHarness::fixtureRoot();
    scene.game = std::make_unique<frosttest::GameHarness>(o);
    const int cups = static_cast<int>(DataContainer::getInstance()->getCupsInfo().size());
    // The test means something only while the fixture catalogue is smaller than the 29 of the full
    // one: a draw still scaled to 29 would then run past its end.
    ASSERT_LT(cups, 29);
    GameController::getInstance()->setCoinsCount(1000);
    GameController::getInstance()->enterSelectCupScene();
    scene.game->advance(0.35f + kIntro);
    auto* layer = dynamic_cast<SelectCupLayer*>(scene.game->findByName("SelectCupLayer"));
    ASSERT_NE(layer, nullptr);
    std::set<int> picked;
    for (int seed = 1; seed <= 40; ++seed) {
        srand48(seed);
        layer->btnClicked(layer->getRandomBtn(), 0);
        // Long enough for slide and change to finish, so that the next click is not refused.
        scene.game->advance(1.5f);
        EXPECT_LT(layer->getSelectedIndex(), cups) << "seed " << seed;
        EXPECT_GE(layer->getSelectedIndex(), 0) << "seed " << seed;
        picked.insert(layer->getSelectedIndex());
    }
    // Forty seeds must reach each cup at least once, so a draw that stays in range but leaves out
    // the last cup fails too. Each click costs 5 coins, 200 in all, which the 1000 cover.
    EXPECT_EQ(static_cast<int>(picked.size()), cups);
    EXPECT_EQ(GameController::getInstance()->getCoinsCount(), 1000 - 40 * 5);
}

}  // namespace
