// A child's finger is about 48 dp (86 design points on a phone): the mini-
// game's thin nails and its small pause button answer a tap that misses the
// picture but lands within that finger-sized area, and nothing farther off.
#include "mini_game_fixture.h"
#include "widgets/TouchSizes.h"

using namespace engine;
using minigametest::kPlayStart;
using minigametest::MiniGameFixture;

namespace {

class MiniGameTouchAreas : public MiniGameFixture {
protected:
    void tapAt(const Vec2& world) {
        game->headless().press(world);
        step();
        game->headless().release(world);
        step();
    }
    TouchSprite* waitForNail() {
        for (int f = 0; f < 120; ++f) {
            if (TouchSprite* n = unhitNail()) return n;
            step();
        }
        return nullptr;
    }
};

TEST_F(MiniGameTouchAreas, ARaisedNailAnswersAFingerBesideItsPicture) {
    runTo(kPlayStart + 0.2f);
    TouchSprite* nail = waitForNail();
    ASSERT_NE(nail, nullptr);
    const float half = nail->getContentSize().width / 2;
    ASSERT_LT(half + 5, touchsize::kFingerPoints / 2) << "the picture is already finger-wide";
    // Beside the picture but inside the finger area: a hit.
    tapAt(worldOf(nail) + Vec2(touchsize::kFingerPoints / 2 - 3, 0));
    EXPECT_EQ(layer->getHitCount(), 1);

    // Beyond the finger area: no hit.
    TouchSprite* other = nullptr;
    for (int f = 0; f < 120 && !other; ++f) {
        step();
        TouchSprite* n = unhitNail();
        if (n && n != nail) other = n;
    }
    ASSERT_NE(other, nullptr);
    tapAt(worldOf(other) + Vec2(touchsize::kFingerPoints / 2 + 4, 0));
    EXPECT_EQ(layer->getHitCount(), 1);
}

TEST_F(MiniGameTouchAreas, ThePauseButtonAnswersAFingerBesideItsPicture) {
    runTo(kPlayStart + 0.5f);
    Node* pause = layer->getChildByName("PauseBtn");
    ASSERT_NE(pause, nullptr);
    ASSERT_LT(pause->getContentSize().width, touchsize::kFingerPoints);
    tapAt(worldOf(pause) + Vec2(touchsize::kFingerPoints / 2 + 4, 0));
    EXPECT_FALSE(isPaused()) << "a tap beyond the finger area paused the game";
    tapAt(worldOf(pause) + Vec2(touchsize::kFingerPoints / 2 - 3, 0));
    EXPECT_TRUE(isPaused());
}

}  // namespace
