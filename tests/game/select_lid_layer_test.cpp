// The lid selection scene on the content pack: the chosen cup under lid 0,
// the swing out and back with its sounds, a swing dropping a second tap,
// and what next stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "frame/DataContainer.h"
#include "frame/DaxVisibleRect.h"
#include "frame/GameController.h"
#include "renderer/Texture2D.h"
#include "scenes/SelectLidLayer.h"
#include "support/ChoosingScene.h"
#include "ui/ControlButton.h"
#include "widgets/ShapeUnitSprite.h"
#include "widgets/VelGridView.h"

using namespace engine;
using frosttest::AudioCall;

namespace {

// Seconds that enter() waits beyond the fade, so that every test starts on a settled scene.
constexpr float kIntro = 2.6f;

// The index must exist in the list and its record must hold "frontName", because both are read
// with at() and nothing here supplies a default.
std::string frontOf(const ValueVector& list, int index) {
    return list.at(static_cast<size_t>(index)).asValueMap().at("frontName").asString();
}

// Each test calls enter() first. The accessors look the layer up again on every call, so they
// follow the scene that is running now.
class LidScene : public ::testing::Test, protected frosttest::ChoosingScene {
protected:
    // The ASSERT below leaves only this helper, not the calling test, so a failed start shows up
    // again at the test's first use of layer().
    void enter(int cup) {
        // The controller outlives the harness: the cup chosen before the scene is made.
        GameController::getInstance()->setCupSelectedIndex(cup);
        start(&GameController::enterSelectCupLidScene);
        game->advance(GameController::kFadeDuration + 0.05f + kIntro);
        ASSERT_NE(layer(), nullptr);
    }
    SelectLidLayer* layer() const { return dynamic_cast<SelectLidLayer*>(game->findByName("SelectLidLayer")); }
    ShapeUnitSprite* lid() const { return layer()->getLid(); }
    std::string pathOf(ShapeUnitSprite* unit) const { return unit->getFrontSprite()->getTexture()->getPath(); }
    // Searches all calls recorded since the last clearAudioCalls(), so it tells that a sound was
    // started but not when or how often.
    bool played(const char* file) const {
        const auto& calls = game->audioCalls();
        return std::find(calls.begin(), calls.end(), AudioCall{"playEffect", file}) != calls.end();
    }
};

TEST_F(LidScene, ShowsTheChosenCupUnderLidZero) {
    enter(4);
    auto* cup = dynamic_cast<ShapeUnitSprite*>(game->findByName("Cup"));
    ASSERT_NE(cup, nullptr);
    const DataContainer* catalogue = DataContainer::getInstance();
    // The texture path is searched for the catalogue name instead of compared with it, so a
    // leading asset directory does not matter.
    EXPECT_NE(pathOf(cup).find(frontOf(catalogue->getCupsInfo(), 4)), std::string::npos) << pathOf(cup);
    EXPECT_NE(pathOf(lid()).find(frontOf(catalogue->getLidsInfo(), 0)), std::string::npos) << pathOf(lid());
    EXPECT_EQ(GameController::getInstance()->getCupLidSelectedIndex(), 0);
    EXPECT_FALSE(layer()->getLidGrid()->isLocked());
}

TEST_F(LidScene, ATapSwingsTheLidOutAndBackAsTheNewLidAndDropsASecondTap) {
    enter(0);
    const Vec2 rest = lid()->getPosition();
    // Distance from the lid's left edge to the right screen edge. With a width of 640 and a left
    // edge at 170 it would be 470, which puts the lid just out of view.
    const float dx = DaxVisibleRect::getRealDesignSize().width - lid()->getBoundingBox().origin.x;
    game->clearAudioCalls();
    tapIcon(layer()->getLidGrid(), 2);
    EXPECT_TRUE(layer()->isChanging());
    EXPECT_TRUE(played("sound/lidcome.mp3"));
    game->advance(0.2f);
    // This tap comes 0.2 s into the swing. The index of 2 at the end proves it was dropped and not
    // queued.
    tapIcon(layer()->getLidGrid(), 5);
    game->advance(0.35f);
    // Out at the right edge, turned.
    EXPECT_NEAR(lid()->getPositionX(), rest.x + dx, 0.5f);
    // Checked 0.55 s after the first tap, when the lid is at its far point and the picture has not
    // yet been checked for the change.
    EXPECT_NEAR(lid()->getRotation(), 30, 0.01f);
    game->advance(0.2f);
    EXPECT_NE(pathOf(lid()).find(frontOf(DataContainer::getInstance()->getLidsInfo(), 2)), std::string::npos);
    EXPECT_TRUE(played("sound/lidgo.mp3"));
    // Brings the total to 1.4 s after the tap, by which time the swing back is over and
    // isChanging() is false again.
    game->advance(0.65f);
    EXPECT_FALSE(layer()->isChanging());
    EXPECT_NEAR(lid()->getRotation(), 0, 0.01f);
    EXPECT_NEAR(lid()->getPositionX(), rest.x, 0.01f);
    EXPECT_EQ(layer()->getSelectedIndex(), 2);

    layer()->nextClicked(layer()->getNextBtn());
    EXPECT_EQ(GameController::getInstance()->getCupLidSelectedIndex(), 2);
}

TEST_F(LidScene, NextWithoutATapStoresLidZeroAndGoesOnToTheJuice) {
    enter(1);
    // A value that differs from 0, so the 0 read below must have been written by nextClicked() and
    // not left over from entering the scene.
    GameController::getInstance()->setCupLidSelectedIndex(9);
    layer()->nextClicked(layer()->getNextBtn());
    EXPECT_EQ(GameController::getInstance()->getCupLidSelectedIndex(), 0);
    EXPECT_TRUE(game->log().contains("Enter Collect Juice Scene"));
    game->advance(GameController::kFadeDuration + 0.1f);
    EXPECT_EQ(game->findByName("SelectLidLayer"), nullptr);
}

}  // namespace
