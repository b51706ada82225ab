// The juice scene on the content pack, played as a child would: the intro,
// only the centred machine pouring, bands stacking in the poured colours (read
// back from the saved "MyJuice.png"), the full cup, random picks, unlocking,
// earning coins and coming back, the smoke across visits and the two Nexts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "2d/Scene.h"
#include "2d/Transition.h"
#include "base/Director.h"
#include "base/UserDefault.h"
#include "base/Value.h"
#include "base/WorkCounters.h"
#include "frame/DataContainer.h"
#include "frame/GameController.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "platform/ImageLoadJob.h"
#include "platform/PictureWriter.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scenes/CollectJuiceLayer.h"
#include "scenes/GameLayer.h"
#include "support/GameHarness.h"
#include "ui/ControlButton.h"
#include "ui/MenuItem.h"
#include "ui/ScrollView.h"
#include "widgets/ImageColorSpace.h"
#include "widgets/MachineUnitSprite.h"
#include "widgets/ShadeSprite.h"
#include "widgets/VelGridView.h"

using namespace engine;
using frosttest::GameHarness;
using frosttest::rootLayer;

namespace {

constexpr float kIntroSeconds = 8.3f;  // slide, pause, tip blink; then machine 0 takes taps
// The pager snaps so that the current machine always sits under this point. The same tap therefore
// reaches machine 0 after the intro, machine 3 after three pages, or whichever machine a random
// pick stops at.
const Vec2 kCentreMachine(320, 700);

class JuiceScene : public ::testing::Test {
protected:
    std::unique_ptr<GameHarness> game = std::make_unique<GameHarness>(GameHarness::undrawn());

    void SetUp() override {
        // The counter outlives the scene, so a test that ran earlier in the same process would
        // leave it part-way. Starting from 0 makes the first puff of each test show frame 1.
        CollectJuiceLayer::smokeFrameCounter() = 0;
        game->frame();
    }

    // Stores an unlock text for the machines, as an earlier run would have.
    void lockMachines(const std::string& text) {
        // Call this before enter(): the tests expect a new scene to show its badges from the
        // stored text.
        UserDefault::getInstance()->setStringForKey("flavor", text);
        UserDefault::getInstance()->flush();
    }
    // One character per flavour, '1' for open and '0' for locked. With four flavours,
    // flavorText(2) would give "1101"; a negative index locks nothing and gives all ones.
    std::string flavorText(int lockedAt) {
        std::string text(DataContainer::getInstance()->getTasteInfo().size(), '1');
        if (lockedAt >= 0) text[lockedAt] = '0';
        return text;
    }

    // Replaces the running scene with a new juice scene and waits until the fade is over, with 0.1
    // s to spare. Passing false stops there, with the intro still playing, for tests that watch it
    // or only inspect how the scene was built.
    CollectJuiceLayer* enter(bool throughIntro = true) {
        GameController::getInstance()->enterCollectJuiceScene();
        game->advance(GameController::kFadeDuration + 0.1f);
        if (throughIntro) game->advance(kIntroSeconds);
        return layer();
    }
    // Gives null when the top scene is not the juice scene. machine() and level() use the result
    // unchecked, so call them only while the juice scene is on top.
    CollectJuiceLayer* layer() const { return dynamic_cast<CollectJuiceLayer*>(rootLayer(game->topScene())); }
    MachineUnitSprite* machine(int i) const { return layer()->getMachines().at(i); }
    // Counts the effects started since the last clearAudioCalls(). The name is matched as a
    // substring, so "pour_slushy" finds "sound/pour_slushy.m4a" as well.
    int plays(const std::string& file) const {
        int n = 0;
        for (const auto& c : game->audioCalls())
            if (c.call == "playEffect" && c.arg.find(file) != std::string::npos) ++n;
        return n;
    }
    // The height of the juice surface is the y of the shade's source sprite, in points from the
    // bottom of the cup window. A pour raises it by about 150 points a second, and at 435 the cup
    // is full.
    float level() const {
        ShadeSprite* shade = layer()->getJuiceShade();
        return shade->getSrcSprite()->getPositionY();
    }
    // Drags the pager one machine to the left and waits for the snap.
    void nextMachine() {
        // The finger goes down at x = 450, moves in twelve steps of 30 to x = 90 and lifts at 86.
        // That is 364 points in total, exactly the distance between two machines, so the pager
        // settles on the next one. No frames run between the moves.
        game->press(Vec2(450, 700));
        for (int i = 1; i <= 12; ++i) game->move(Vec2(450 - 30.f * i, 700));
        game->release(Vec2(450 - 364, 700));
        game->advance(1);
    }
    // The first tap starts the machine and the second stops it. If the cup fills before the time
    // is up, the machine has already stopped by itself and the second tap does nothing, which is
    // why pour(3.1f) is a way to fill an empty cup.
    void pour(float seconds) {
        game->tap(kCentreMachine);
        game->advance(seconds);
        game->tap(kCentreMachine);
    }
};

TEST_F(JuiceScene, TheIntroSlidesBackToTheFirstMachineThenOnlyItTakesTaps) {
    CollectJuiceLayer* l = enter(false);
    ASSERT_NE(l, nullptr);
    VelGridView* grid = l->getMachineGrid();
    EXPECT_EQ(grid->getName(), "flavor");
    EXPECT_EQ(grid->getMenuItemsVector().size(), DataContainer::getInstance()->getTasteInfo().size());
    EXPECT_TRUE(grid->isLocked());
    EXPECT_FALSE(l->getRandomButton()->isEnabled());
    game->advance(0.5f);
    // Machines are 364 points apart and the content moves left as the index grows, so machine 6 is
    // centred at an offset of -2184. The intro then slides back to 0.
    EXPECT_NEAR(grid->getScrollView()->getContentOffset().x, -6 * 364, 1) << "six machines on";
    game->advance(3);
    EXPECT_NEAR(grid->getScrollView()->getContentOffset().x, 0, 1);
    EXPECT_FALSE(grid->isLocked());
    EXPECT_TRUE(l->getRandomButton()->isEnabled());
    // At this moment the pager is already unlocked and the random button enabled, so this tap
    // shows that machines are held back separately, for as long as the tip is up.
    game->tap(kCentreMachine);
    EXPECT_FALSE(machine(0)->isTurnedOn) << "no machine reacts until the tip has gone";
    // 0.5 s and 3 s of the intro have been played above, so the remaining 4.8 s bring the total to
    // kIntroSeconds.
    game->advance(kIntroSeconds - 3.5f);
    EXPECT_EQ(game->findByName("TipSprite"), nullptr);

    // Machine 1's centre lies at x = 320 + 364 = 684, so x = 600 is on its left part.
    game->tap(Vec2(600, 700));  // the edge of machine 1, not centred
    EXPECT_FALSE(machine(1)->isTurnedOn);
    game->tap(kCentreMachine);
    EXPECT_TRUE(machine(0)->isTurnedOn);
}

TEST_F(JuiceScene, APourStartsAndStopsTheStreamTheSoundAndTheRise) {
    CollectJuiceLayer* l = enter();
    game->clearAudioCalls();
    game->tap(kCentreMachine);
    EXPECT_TRUE(machine(0)->isTurnedOn);
    ASSERT_NE(l->getPourStream(), nullptr);
    EXPECT_EQ(plays("sound/pour_slushy.m4a"), 1);
    EXPECT_FALSE(l->getRandomButton()->isEnabled());
    EXPECT_TRUE(l->getJuiceShade()->getIsRunning());
    game->advance(1);
    game->tap(kCentreMachine);
    EXPECT_FALSE(machine(0)->isTurnedOn);
    EXPECT_EQ(l->getPourStream(), nullptr);
    bool stopped = false;
    for (const auto& c : game->audioCalls()) stopped = stopped || c.call == "stopAllEffects";
    EXPECT_TRUE(stopped) << "the pour sound stops at once";
    const float held = level();
    // One second at 150 points a second, plus the step of one more frame (150 / 60 = 2.5), gives
    // 152.5. The tolerance of 6 leaves room for about two frames of difference in when the taps
    // take effect.
    EXPECT_NEAR(held, 150 + 150.f / 60, 6);
    game->advance(1);
    EXPECT_FLOAT_EQ(level(), held) << "stopping keeps the level";
    EXPECT_TRUE(l->getRandomButton()->isEnabled());
}

// Two flavours: the first fills the bottom 150 points, the second the rest.
// The saved picture holds each band in its own flavour's tint.
TEST_F(JuiceScene, BandsStackInThePouredColoursAndTheFullCupIsSaved) {
    CollectJuiceLayer* l = enter();
    const std::string saved = FileUtils::getInstance()->getWritablePath() + "MyJuice.png";
    pour(1);
    nextMachine();
    nextMachine();
    nextMachine();
    ASSERT_EQ(l->getCurrentIndex(), 3);
    game->tap(kCentreMachine);
    // The first pour left the surface near 152.5, so 282.5 points are missing, or about 1.9 s of
    // pouring. After 2.2 s the cup has filled without a second tap, and the machine must have
    // switched itself off.
    game->advance(2.2f);
    ASSERT_TRUE(l->getJuiceShade()->getIsEnded());
    EXPECT_FALSE(machine(3)->isTurnedOn);
    EXPECT_EQ(l->getPourStream(), nullptr);
    EXPECT_TRUE(l->getMachineGrid()->isLocked());
    EXPECT_FALSE(l->getRandomButton()->isEnabled());
    EXPECT_TRUE(l->getNextBtn()->isVisible());
    PictureWriter::getInstance()->wait(saved);  // written on the picture writer's thread
    ASSERT_TRUE(FileUtils::getInstance()->isFileExist(saved));

    Image picture;
    ASSERT_TRUE(picture.initWithImageFile(saved));
    // The picture has the size of the cup window, one pixel per point. Its rows count from the
    // top, while levels count from the bottom.
    ASSERT_EQ(picture.getWidth(), 300);
    ASSERT_EQ(picture.getHeight(), 435);
    Image slush;
    ASSERT_TRUE(slush.initWithImageFile("pickjuice/yeti.png"));
    const ValueVector hsb = DataContainer::getInstance()->getHSBInfo();
    // Works out the expected colour of one slush pixel in a flavour's tint. imageWithHSB changes
    // the image it is given, so each call tints a fresh copy; tinting the shared picture would add
    // the second flavour on top of the first.
    auto tinted = [&](int flavour, int row, int column) {
        Image copy;
        copy.initWithRawData(slush.getData(), slush.getDataLen(), slush.getWidth(), slush.getHeight());
        const ValueMap& m = hsb[flavour].asValueMap();
        ImageColorSpace::imageWithHSB(&copy, m.at("h").asInt(), m.at("s").asInt(), m.at("b").asInt());
        // Pixels are four bytes each, in the order red, green, blue, alpha, and stored row by row.
        const uint8_t* p = copy.getData() + (size_t(row) * copy.getWidth() + column) * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    auto at = [&](int row, int column) {
        const uint8_t* p = picture.getData() + (size_t(row) * picture.getWidth() + column) * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    const float first = 150 + 150.f / 60;  // the first band's top, in the window
    // Window height y is picture row 435 - y; band 0's source top is at `first`,
    // band 1's at 435.
    const int low = 435 - 60, high = 435 - 330;
    // Each band's slush picture hangs from that band's own top. Height 60 in band 0 is read from
    // slush row 152 - 60 = 92, although it lies in row 435 - 60 = 375 of the saved picture.
    const Color4B want0 = tinted(0, static_cast<int>(first) - 60, 150);
    // Band 1 ends at the top of the window, so here the slush row and the saved picture's row are
    // the same, 435 - 330 = 105.
    const Color4B want1 = tinted(3, 435 - 330, 150);
    EXPECT_TRUE(frosttest::colorNear(at(low, 150), want0, 8))
        << frosttest::describe(at(low, 150)) << " vs " << frosttest::describe(want0);
    EXPECT_TRUE(frosttest::colorNear(at(high, 150), want1, 8))
        << frosttest::describe(at(high, 150)) << " vs " << frosttest::describe(want1);
    EXPECT_EQ(at(0, 0).a, 0) << "outside the cup window the picture is clear";

    // A tap on the full cup's machines does nothing.
    game->clearAudioCalls();
    game->tap(kCentreMachine);
    EXPECT_EQ(plays("pour_slushy"), 0);
}

// The pour's pictures are made while the intro runs (the slush tinted on a
// worker): the tap that pours decodes and tints nothing itself, and the
// full cup's picture is byte for byte the one a tap doing it all saves.
TEST_F(JuiceScene, APourPreparedAheadShowsAndSavesWhatATapMakingItAllWould) {
    const std::string saved = FileUtils::getInstance()->getWritablePath() + "MyJuice.png";
    // What the tap asks for is decoded there or handed to the texture
    // cache's workers (pending after the tap); either way the tap made it.
    auto fullCup = [&](bool ahead, WorkCounters& tapWork, size_t& tapPending) {
        CollectJuiceLayer::preparesPoursAhead() = ahead;
        CollectJuiceLayer* l = enter();
        EXPECT_EQ(l->getPourPreparation()->preparedIndex(), ahead ? 0 : -1);
        // The intro's seconds pass here in a blink: the workers are given
        // theirs, then the frames that take one picture each.
        ImageLoadJob::waitAll();
        game->advance(0.2f);
        EXPECT_EQ(l->getPourPreparation()->isComplete(), true);
        const WorkCounters before = workCounters();
        game->tap(kCentreMachine);
        tapWork = workCounters() - before;
        tapPending = Director::getInstance()->getTextureCache()->getPendingLoadCount();
        EXPECT_NE(l->getPourStream(), nullptr);
        game->advance(3.2f);
        EXPECT_TRUE(l->getJuiceShade()->getIsEnded());
        PictureWriter::getInstance()->wait(saved);
        std::string bytes = FileUtils::getInstance()->getStringFromFile(saved);
        EXPECT_FALSE(bytes.empty());
        return bytes;
    };
    WorkCounters preparedTap, plainTap;
    size_t preparedPending = 0, plainPending = 0;
    const std::string prepared = fullCup(true, preparedTap, preparedPending);
    const std::string plain = fullCup(false, plainTap, plainPending);
    CollectJuiceLayer::preparesPoursAhead() = true;
    EXPECT_EQ(preparedTap.decodes, 0u);
    EXPECT_EQ(preparedPending, 0u);
    EXPECT_EQ(preparedTap.tints, 0u);
    EXPECT_GE(plainTap.decodes + plainPending, 6u) << "the slush, the switch and the stream's five frames";
    EXPECT_EQ(plainTap.tints, 1u);
    EXPECT_TRUE(prepared == plain) << "the prepared pour saved a different MyJuice.png";
}

int coins() { return GameController::getInstance()->getCoinsCount(); }

// The pick the generator will make after srand48(seed), from 19 machines.
int pickAfterSeed(long seed) {
    // Seeds once to look at the coming draw and again to rewind, so the game's next draw is the
    // same number. A draw of 1073741824 gives 0.5 * 19 = 9.5, hence machine 9. The prediction
    // holds only if nothing else draws before the pick and the pack has 19 machines.
    srand48(seed);
    const int pick = static_cast<int>(static_cast<float>(lrand48()) / 2147483648.0f * 19.0f);
    srand48(seed);
    return pick;
}

// Whether a machine's item overlaps the pager's view (so part of it shows).
bool inView(CollectJuiceLayer* l, int i) {
    // Both rectangles are taken in world coordinates, because the item moves with the scrolled
    // content while the view stays in place.
    ScrollView* view = l->getMachineGrid()->getScrollView();
    const Rect shown(view->convertToWorldSpace(Vec2::ZERO), view->getViewSize());
    MenuItem* item = l->getMachineGrid()->getMenuItemsVector().at(i);
    const Rect box(item->convertToWorldSpace(Vec2::ZERO), item->getContentSize());
    return shown.intersectsRect(box);
}

// Every machine in view has its churn frames and shows one of its own.
void expectInViewChurning(CollectJuiceLayer* l, const std::string& when) {
    // The ASSERTs here end only this helper, not the test that calls it, so a calling loop goes on
    // and reports later frames too. Machines out of view are skipped, since they are allowed to
    // have dropped their frames.
    for (int i = 0; i < static_cast<int>(l->getMachines().size()); ++i) {
        if (!inView(l, i)) continue;
        MachineUnitSprite* m = l->getMachines()[i];
        ASSERT_TRUE(m->hasChurnFrames()) << "machine " << i << " " << when;
        ASSERT_NE(m->getFlavorSprite()->getTexture(), nullptr) << "machine " << i << " " << when;
        // Having the frames loaded is not enough: the sprite must be displaying one that belongs
        // to this machine, not one left from elsewhere.
        bool own = false;
        for (const auto& f : m->getFlavorFrames()) own |= m->getFlavorSprite()->isFrameDisplayed(f.get());
        ASSERT_TRUE(own) << "machine " << i << " " << when;
    }
}

std::string churn(int index, int frame) {
    char path[64];
    std::snprintf(path, sizeof path, "pickjuice/kouwei/kouwei_%d_%d.png", index, frame);
    return path;
}

TEST_F(JuiceScene, OnlyTheMachinesNearTheCentreHoldTheirChurnFrames) {
    CollectJuiceLayer* l = enter();
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // Gives one character per machine, '1' if it holds its frames. Comparing whole strings with
    // only() also catches a machine that holds frames when it should not.
    auto held = [&] {
        std::string flags;
        for (MachineUnitSprite* m : l->getMachines()) flags += m->hasChurnFrames() ? '1' : '0';
        return flags;
    };
    const std::string none(l->getMachines().size(), '0');
    auto only = [&](std::initializer_list<int> near) {
        std::string flags = none;
        for (int i : near) flags[i] = '1';
        return flags;
    };
    EXPECT_EQ(held(), only({0, 1})) << "the centred machine and its neighbour";
    // The intro had machine 6 centred a moment ago, so its absence from the cache shows that
    // frames are released once the pager has moved on. Machines 10 and 18 were never near the
    // centre.
    for (int m : {6, 10, 18})
        for (int f = 0; f < 4; ++f) EXPECT_EQ(cache->getTextureForKey(churn(m, f)), nullptr) << m << " " << f;
    // One step further out the next machine's frames are decoded ahead on
    // worker threads: cached, not yet held.
    ImageLoadJob::waitAll();
    // Waiting for the jobs and then running a frame takes the speed of the worker threads out of
    // the cache check below.
    game->frame();
    EXPECT_EQ(held(), only({0, 1}));
    for (int f = 0; f < 4; ++f) EXPECT_NE(cache->getTextureForKey(churn(2, f)), nullptr) << "decoded ahead " << f;

    // Paging with the finger, frame by frame: whatever shows has its frames.
    for (int page = 1; page <= 3; ++page) {
        // The same drag as nextMachine(), but with a frame after every move, so that each position
        // in between is checked as well as the one where the pager stops.
        game->press(Vec2(450, 700));
        for (int i = 1; i <= 12; ++i) {
            game->move(Vec2(450 - 30.f * i, 700));
            game->frame();
            expectInViewChurning(l, "while dragging to " + std::to_string(page));
        }
        game->release(Vec2(450 - 364, 700));
        for (int i = 0; i < 60; ++i) {
            game->frame();
            expectInViewChurning(l, "while snapping to " + std::to_string(page));
        }
    }
    ASSERT_EQ(l->getCurrentIndex(), 3);
    // The centre and both neighbours. At index 0 there was no left neighbour, so only two machines
    // held frames.
    EXPECT_EQ(held(), only({2, 3, 4}));
    // Loaded at different moments, they churn in step, as machines built
    // together do.
    auto shownFrame = [&](int i) {
        // Gives the position of the displayed frame in the machine's own list, or -1 if none of
        // them is displayed.
        MachineUnitSprite* m = machine(i);
        for (size_t f = 0; f < m->getFlavorFrames().size(); ++f)
            if (m->getFlavorSprite()->isFrameDisplayed(m->getFlavorFrames()[f].get())) return static_cast<int>(f);
        return -1;
    };
    // Comparing over forty frames in a row catches machines that agree at one moment but change
    // picture at different ones.
    for (int i = 0; i < 40; ++i) {
        game->frame();
        ASSERT_EQ(shownFrame(2), shownFrame(3)) << i;
        ASSERT_EQ(shownFrame(4), shownFrame(3)) << i;
    }
    // Machine 0 is now three steps from the centre, beyond both the held machines and the one
    // decoded ahead, so its textures must have left the cache too.
    for (int f = 0; f < 4; ++f) EXPECT_EQ(cache->getTextureForKey(churn(0, f)), nullptr) << "machine 0 let go " << f;

    // The centred machine still pours to a full cup.
    game->tap(kCentreMachine);
    // An empty cup takes 435 / 150 = 2.9 s to fill, so 3 s is just enough.
    game->advance(3);
    EXPECT_TRUE(l->getJuiceShade()->getIsEnded());
    EXPECT_TRUE(l->getNextBtn()->isVisible());
}

TEST_F(JuiceScene, AFarRandomPickSweepsPastMachinesThatAllShowTheirFrames) {
    // Looks for a seed whose pick is 15 to 18. From machine 0 the sweep then passes at least
    // fourteen machines, none of which held frames when it began.
    long seed = 1;
    while (pickAfterSeed(seed) < 15) ++seed;
    const int pick = pickAfterSeed(seed);
    CollectJuiceLayer* l = enter();
    GameController::getInstance()->setCoinsCount(10);
    game->tap(Vec2(100, 850), BorderLeft, BorderTop);  // the random button
    int loadedAtOnce = 0;
    for (int i = 0; i < 3 * 60; ++i) {
        game->frame();
        expectInViewChurning(l, "during the pick, frame " + std::to_string(i));
        int n = 0;
        // Each machine that holds its frames adds one, so the maximum over the whole sweep shows
        // whether frames are let go as it moves along.
        for (MachineUnitSprite* m : l->getMachines()) n += m->hasChurnFrames();
        loadedAtOnce = std::max(loadedAtOnce, n);
    }
    EXPECT_EQ(l->getCurrentIndex(), pick);
    // Three machines hold frames when the pager rests away from the ends; the limit allows one
    // more while it is between two machines.
    EXPECT_LE(loadedAtOnce, 4) << "never more than the machines around the view";
    EXPECT_TRUE(l->getMachines()[pick]->hasChurnFrames());
    EXPECT_FALSE(l->getMachines()[0]->hasChurnFrames());
}

struct RandomCase {
    const char* name;
    int coins;
    bool locked;  // the machine the pick lands on is locked
};

class JuiceRandomPick : public JuiceScene, public ::testing::WithParamInterface<RandomCase> {};

TEST_P(JuiceRandomPick, CostsFiveCoinsOrOffersTheMiniGame) {
    const RandomCase& c = GetParam();
    const long seed = 77;
    const int pick = pickAfterSeed(seed);
    ASSERT_GT(pick, 0);
    if (c.locked) lockMachines(flavorText(pick));
    GameController::getInstance()->setCoinsCount(c.coins);
    CollectJuiceLayer* l = enter();
    pickAfterSeed(seed);
    game->clearAudioCalls();
    game->tap(Vec2(100, 850), BorderLeft, BorderTop);
    if (c.coins < 5) {
        ASSERT_NE(l->getSceneDialog(), nullptr);
        EXPECT_EQ(l->getSceneDialog()->getTag(), CollectJuiceLayer::kNotEnoughCoinsTag);
        EXPECT_EQ(coins(), c.coins);
        return;
    }
    EXPECT_EQ(coins(), c.coins - 5);
    EXPECT_EQ(plays("sound/unlock.mp3"), 1);
    EXPECT_FALSE(l->getRandomButton()->isEnabled());
    game->advance(0.5f);
    EXPECT_TRUE(l->getMachineGrid()->isLocked());
    game->advance(c.locked ? 2.7f : 1.1f);
    EXPECT_FALSE(l->getMachineGrid()->isLocked());
    EXPECT_EQ(l->getCurrentIndex(), pick);
    EXPECT_NEAR(l->getMachineGrid()->getScrollView()->getContentOffset().x, -pick * 364.f, 1);
    EXPECT_TRUE(l->getRandomButton()->isEnabled());
    MenuItem* item = l->getMachineGrid()->getMenuItemsVector()[pick];
    EXPECT_EQ(item->getChildByTag(1314), nullptr) << "a locked pick loses its badge for this visit";
    game->tap(kCentreMachine);
    EXPECT_TRUE(machine(pick)->isTurnedOn);

    if (c.locked) {
        // The text is not changed, so the badge is back on the next visit.
        EXPECT_EQ(UserDefault::getInstance()->getStringForKey("flavor"), flavorText(pick));
        game->tap(kCentreMachine);
        // Held so that the next visit's layer cannot take this one's address.
        RefPtr<CollectJuiceLayer> first(l);
        CollectJuiceLayer* again = enter(false);
        ASSERT_NE(again, l);
        first = nullptr;
        EXPECT_NE(again->getMachineGrid()->getMenuItemsVector()[pick]->getChildByTag(1314), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Coins, JuiceRandomPick,
                         ::testing::Values(RandomCase{"FiveCoinsLeaveNone", 5, false},
                                           RandomCase{"FourCoinsAreTooFew", 4, false},
                                           RandomCase{"ALockedPickPoursThisVisitOnly", 7, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct UnlockCase {
    const char* name;
    int coins;
    bool unlocks;
};

class JuiceUnlock : public JuiceScene, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(JuiceUnlock, TenCoinsBuyTheMachineAndTooFewOfferTheMiniGame) {
    const UnlockCase& c = GetParam();
    lockMachines(flavorText(0));
    GameController::getInstance()->setCoinsCount(c.coins);
    CollectJuiceLayer* l = enter();
    MenuItem* item = l->getMachineGrid()->getMenuItemsVector()[0];
    // Making sure the badge is there first gives its later absence a meaning.
    ASSERT_NE(item->getChildByTag(1314), nullptr);
    game->tap(kCentreMachine);
    EXPECT_FALSE(machine(0)->isTurnedOn) << "a locked machine asks first";
    ASSERT_NE(l->getSceneDialog(), nullptr);
    ASSERT_EQ(l->getSceneDialog()->getTag(), CollectJuiceLayer::kUnlockTag);
    // Calls the dialog's answer handler directly. The tag tells the layer which question was
    // answered, so the same handler serves both dialogs in this test.
    l->btnYesClicked(CollectJuiceLayer::kUnlockTag, nullptr);
    if (c.unlocks) {
        EXPECT_EQ(coins(), c.coins - 10);
        EXPECT_EQ(item->getChildByTag(1314), nullptr);
        // Unlike a random pick, a purchase is written to the stored text, so it lasts beyond this
        // visit.
        EXPECT_EQ(UserDefault::getInstance()->getStringForKey("flavor"), flavorText(-1));
        EXPECT_EQ(l->getSceneDialog(), nullptr);
        EXPECT_FALSE(machine(0)->isTurnedOn) << "bought, but not switched on";
        return;
    }
    EXPECT_EQ(coins(), c.coins);
    ASSERT_NE(l->getSceneDialog(), nullptr);
    // The unlock question has given way to the offer of the mini-game, and neither coins nor badge
    // have changed.
    EXPECT_EQ(l->getSceneDialog()->getTag(), CollectJuiceLayer::kNotEnoughCoinsTag);
    EXPECT_NE(item->getChildByTag(1314), nullptr);

    // Yes goes to earn coins over this scene; the mini-game's end comes back
    // to the same scene with the list as it was.
    const Vec2 offset = l->getMachineGrid()->getScrollView()->getContentOffset();
    l->btnYesClicked(CollectJuiceLayer::kNotEnoughCoinsTag, nullptr);
    game->advance(0.1f);
    EXPECT_TRUE(GameController::getInstance()->isMiniGamePushed);
    EXPECT_NE(dynamic_cast<GameLayer*>(rootLayer(game->topScene())), nullptr);
    // Enough coins for the machine are set while the scene is covered. The badge check at the end
    // shows that coming back does not buy it; the child has to ask again.
    GameController::getInstance()->setCoinsCount(40);
    GameController::getInstance()->popToPreviousScene();
    game->advance(0.1f);
    // The mini-game was pushed on top, so the very same layer must reappear, not a newly built
    // one.
    EXPECT_EQ(layer(), l);
    EXPECT_EQ(l->getMachineGrid()->getScrollView()->getContentOffset(), offset);
    EXPECT_NE(item->getChildByTag(1314), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Coins, JuiceUnlock,
                         ::testing::Values(UnlockCase{"TenCoins", 10, true}, UnlockCase{"NineCoins", 9, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JuiceScene, NextRunsTheFinishingShowThenLeavesForTheMiniGame) {
    CollectJuiceLayer* l = enter();
    pour(3.1f);
    ASSERT_TRUE(l->getNextBtn()->isVisible());
    game->tap(Vec2(585, 156.5f), BorderRight, BorderNone);
    EXPECT_TRUE(l->getIsNextPressed());
    EXPECT_FALSE(l->getNextBtn()->isVisible());
    EXPECT_EQ(l->getSmokeSprite(), nullptr);

    // Smoke frames 1, 2, 3, 4, 5, then 4 and 5 in turn, every 2 s from 1 s on.
    const int frames[] = {1, 2, 3, 4, 5, 4, 5};
    // The extra 0.05 s places each check just after a puff: 1.05 s, 3.05 s, 5.05 s and so on,
    // clear of the change itself.
    game->advance(1.05f);
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(l->getSmokeSprite(), nullptr);
        EXPECT_EQ(CollectJuiceLayer::smokeFrameCounter(), frames[i]) << "puff " << i;
        // These two checks, at 3.05 s and 5.05 s, bracket the moment when Next comes back.
        if (i == 1) {
            EXPECT_FALSE(l->getNextBtn()->isVisible()) << "hidden until the answer has grown";
        }
        if (i == 2) {
            EXPECT_TRUE(l->getNextBtn()->isVisible());
        }
        game->advance(2);
    }
    EXPECT_NE(game->findByName("QuestionBubble"), nullptr);
    EXPECT_NE(game->findByName("AnswerBubble"), nullptr);

    // The same button has a second meaning now: the first press started the show, this one leaves
    // the scene.
    game->tap(Vec2(585, 156.5f), BorderRight, BorderNone);
    game->advance(GameController::kFadeDuration + 0.2f);
    EXPECT_NE(dynamic_cast<GameLayer*>(rootLayer(game->topScene())), nullptr);

    // The counter lives for the whole run: a second visit carries on from it.
    const int last = CollectJuiceLayer::smokeFrameCounter();
    ASSERT_GE(last, 4);
    CollectJuiceLayer* again = enter(false);
    // Starts the show directly, without filling a cup, as only the counter matters here. After 5
    // the next puff shows 4, and after 4 it shows 5.
    again->nextClicked(nullptr);
    game->advance(1.05f);
    EXPECT_EQ(CollectJuiceLayer::smokeFrameCounter(), last == 5 ? 4 : 5);
}

}  // namespace
