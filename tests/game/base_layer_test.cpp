// The base scene layer: the five bar buttons (names, places on two screen
// shapes, hidden until shown, one click handler), the coin counter and its
// refresh whenever the scene enters, and the back key's start-over dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "engine.h"
#include "frame/DaxVisibleRect.h"
#include "frame/GameController.h"
#include "support/CaseName.h"
#include "support/GameHarness.h"
#include "support/TempDir.h"
#include "ui/ControlButton.h"
#include "ui/FontAtlasCache.h"
#include "ui/Label.h"
#include "widget_test_assets.h"
#include "widgets/BaseLayer.h"
#include "widgets/Dialog.h"

using namespace engine;

namespace {

// Pictures for the bar, the counter and the dialog, made before the game
// harness boots so it can take the folder as its asset root.
struct BarAssets {
    // Must stay above root, because members are initialised in the order they are declared and
    // root calls dir.file().
    frosttest::TempDir dir;
    std::string root = dir.file("assets");
    BarAssets() {
        for (const char* b : {"ui/icon/btn_home.png", "ui/icon/btn_email.png", "ui/icon/btn_favorite.png"})
            widgettest::writePicture(root, b, 84, 84);
        for (const char* b : {"ui/icon/btn_back.png", "ui/icon/btn_next.png"})
            widgettest::writePicture(root, b, 100, 100);
        // The counter test measures from the board's left edge with limits that fit this width of
        // 150, so the two change together.
        widgettest::writePicture(root, "ui/icon/shuzi.png", 150, 56);
        // The dialog tests tap Yes and No at fixed points, so other picture sizes here may move
        // the buttons away from those taps.
        widgettest::writePicture(root, "dialog/frame.png", 520, 400);
        for (const char* b : {"dialog/yes.png", "dialog/no.png", "dialog/ok.png"})
            widgettest::writePicture(root, b, 150, 80);
        widgettest::installFont(root);
    }
};

// Launch is off because the fixture runs a bar scene of its own in place of the app's start-up
// scene.
frosttest::GameHarness::Options optionsFor(const std::string& root, int w, int h) {
    frosttest::GameHarness::Options o;
    o.width = w;
    o.height = h;
    o.assetRoot = root;
    o.launch = false;
    return o;
}

// Boots a harness and runs a scene whose single child is the layer under test. Tests needing
// another screen shape call boot again, and the making-scene tests swap in their own layer.
class BaseLayerTest : public ::testing::Test {
protected:
    // Declared before game and so destroyed after it, which keeps the asset folder's owner alive
    // as long as the harness that reads from it.
    BarAssets assets;
    std::unique_ptr<frosttest::GameHarness> game;
    // Not owned here: the node belongs to its scene, so the pointer is good only while that scene
    // lives.
    BaseLayer* layer = nullptr;

    // 640 x 960 is the size the layout positions are written for, so nothing is shifted on this
    // screen.
    void SetUp() override { boot(640, 960); }

    // An ASSERT that fails in here leaves only this function, not the test that called it, and
    // layer may then still be null.
    void boot(int w, int h) {
        layer = nullptr;
        // Takes the old harness down first; assigning directly would build the new one while the
        // old one was still alive.
        game.reset();
        game = std::make_unique<frosttest::GameHarness>(optionsFor(assets.root, w, h));
        DaxVisibleRect::setupVisibleRect(640, 960);
        // Set before the scene is made, so the counter starts out showing 23.
        GameController::getInstance()->setCoinsCount(23);
        Scene* scene = BaseLayer::createScene();
        ASSERT_EQ(scene->getChildrenCount(), 1u);
        layer = dynamic_cast<BaseLayer*>(scene->getChildren()[0]);
        ASSERT_NE(layer, nullptr);
        Director::getInstance()->runWithScene(scene);
        game->frame();
    }

    ControlButton* button(const std::string& name) { return layer->getChildByName<ControlButton*>(name); }
    // Counts the layer's children that have both the dialog's tag and its type. Looking at the
    // children rather than at getDialog() also reveals a second dialog or one whose pointer was
    // dropped.
    int dialogsOpen() const {
        const auto& kids = layer->getChildren();
        return static_cast<int>(std::count_if(kids.begin(), kids.end(), [](Node* n) {
            return n->getTag() == BaseLayer::kBackDialogTag && dynamic_cast<Dialog*>(n);
        }));
    }
};

// One row describes a bar button completely, so a single test body can drive all of them through
// the member pointers.
struct BarButton {
    const char* name;
    void (BaseLayer::*show)();
    void (BaseLayer::*hide)();
    // Position on the 640 x 960 layout; the two borders say which screen edge it keeps its
    // distance to.
    Vec2 at;
    BorderType horizontal, vertical;
    // Some handlers log one colon after BaseLayer and others two; the match is on the exact text.
    const char* logLine;
    const char* sound;  // "" when the click plays none
};

// HomeBtn at (588, 856) sits 640 - 588 = 52 from the right edge and 960 - 856 = 104 from the top,
// and these distances hold on other screens.
const BarButton kBar[] = {
    {"HomeBtn",
     &BaseLayer::showHomeBtn,
     &BaseLayer::hiddenHomeBtn,
     {588, 856},
     BorderRight,
     BorderTop,
     "BaseLayer:homeClicked",
     ""},
    {"EmailBtn",
     &BaseLayer::showEmailBtn,
     &BaseLayer::hiddenEmailBtn,
     {588, 763.5f},
     BorderRight,
     BorderTop,
     "BaseLayer:emailClicked",
     ""},
    {"FavoriteBtn",
     &BaseLayer::showFavoriteBtn,
     &BaseLayer::hiddenFavoriteBtn,
     {588, 669.5f},
     BorderRight,
     BorderTop,
     "BaseLayer:favoriteClicked",
     ""},
    {"PreviousBtn",
     &BaseLayer::showPreviousBtn,
     &BaseLayer::hiddenPreviousBtn,
     {53.5f, 143},
     BorderLeft,
     BorderNone,
     "BaseLayer::previousClicked",
     "sound/previous.mp3"},
    {"NextBtn",
     &BaseLayer::showNextBtn,
     &BaseLayer::hiddenNextBtn,
     {585, 156.5f},
     BorderRight,
     BorderNone,
     "BaseLayer::nextClicked",
     "sound/next.mp3"},
};

class BarButtonTest : public BaseLayerTest, public ::testing::WithParamInterface<BarButton> {};

// Taps the same spot while the button is hidden and again once it is shown, so visibility is the
// only thing that differs between the two results.
TEST_P(BarButtonTest, HiddenUntilShownThenDispatchedByName) {
    const BarButton& b = GetParam();
    ControlButton* btn = button(b.name);
    ASSERT_NE(btn, nullptr);
    EXPECT_FALSE(btn->isVisible());
    EXPECT_EQ(btn->getLocalZOrder(), 10);
    EXPECT_FALSE(btn->getZoomOnTouchDown());
    EXPECT_EQ(btn->getPosition(), DaxVisibleRect::getPositionAdapted(b.at, b.horizontal, b.vertical));

    // Cleared so that the lines and sounds checked below can come only from the taps in this test.
    game->log().clear();
    game->clearAudioCalls();
    game->tap(b.at, b.horizontal, b.vertical);
    EXPECT_FALSE(game->log().contains(b.logLine)) << "a hidden button takes no touch";

    // Called through a local pointer: GCC's UBSan mis-checks a member-pointer
    // call made straight on the fixture's member.
    BaseLayer* shown = layer;
    (shown->*b.show)();
    EXPECT_TRUE(btn->isVisible());
    game->tap(b.at, b.horizontal, b.vertical);
    EXPECT_TRUE(game->log().contains(b.logLine));
    // With the earlier calls cleared, an empty answer means that no effect was played, as expected
    // for the first three rows.
    EXPECT_EQ(game->lastAudioArg("playEffect"), b.sound);
    // Only this button's handler ran.
    for (const BarButton& other : kBar)
        if (std::string(other.name) != b.name) {
            EXPECT_FALSE(game->log().contains(other.logLine)) << other.name;
        }

    (shown->*b.hide)();
    EXPECT_FALSE(btn->isVisible());
}

// Makes one test for each row of kBar.
INSTANTIATE_TEST_SUITE_P(Bar, BarButtonTest, ::testing::ValuesIn(kBar), frosttest::CaseName{});

TEST_F(BaseLayerTest, BarAndCounterKeepTheirEdgeDistancesOnATallScreen) {
    // 540 x 960 pixels is 9:16: the design area becomes 640 x 1137.8.
    boot(540, 960);
    const Size real = DaxVisibleRect::getRealDesignSize();
    ASSERT_GT(real.height, 1100.f);
    // BorderNone centres the layout, so half the extra height goes below it: (1137.8 - 960) / 2 =
    // 88.9, which lifts PreviousBtn from 143 to 231.9.
    const float dy = (real.height - 960) * 0.5f;
    for (const BarButton& b : kBar) {
        Node* n = layer->getChildByName(b.name);
        ASSERT_NE(n, nullptr);
        const Vec2 p = n->getPosition();
        if (b.horizontal == BorderRight) {
            EXPECT_NEAR(real.width - p.x, 640 - b.at.x, 0.01f) << b.name;
        }
        if (b.horizontal == BorderLeft) {
            EXPECT_NEAR(p.x, b.at.x, 0.01f) << b.name;
        }
        if (b.vertical == BorderTop) {
            // HomeBtn stays 104 below the top, which puts it at about 1033.8 here.
            EXPECT_NEAR(real.height - p.y, 960 - b.at.y, 0.01f) << b.name;
        }
        if (b.vertical == BorderNone) {
            EXPECT_NEAR(p.y - dy, b.at.y, 0.01f) << b.name;
        }
    }
    Sprite* board = layer->getCoinBg();
    ASSERT_NE(board, nullptr);
    EXPECT_NEAR(real.width - board->getPositionX(), 640 - 564, 0.01f);
    EXPECT_NEAR(real.height - board->getPositionY(), 960 - 929, 0.01f);
    // The number's centre moves with the board, 19 to the left of its position and 1 below.
    EXPECT_NEAR(layer->getCoinPosition().x, board->getPositionX() - 19, 0.01f);
    EXPECT_NEAR(layer->getCoinPosition().y, board->getPositionY() - 1, 0.01f);
}

TEST_F(BaseLayerTest, CounterShowsTheBalanceAndSitsOnItsBoard) {
    Sprite* board = layer->getCoinBg();
    Label* label = layer->getCoinLabel();
    ASSERT_TRUE(board && label);
    EXPECT_TRUE(board->isVisible());
    EXPECT_EQ(board->getLocalZOrder(), 9);
    EXPECT_EQ(label->getLocalZOrder(), 10);
    EXPECT_EQ(board->getPosition(), DaxVisibleRect::getPositionAdapted(Vec2(564, 929), BorderRight, BorderTop));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->getString(), "23");
    // The digits themselves (not the text box, which leaves room for descenders) are
    // centred on the board's inner part left of the coin, for short and long balances.
    for (int coins : {23, 7, 12345}) {
        layer->setCoinCount(coins);
        // The limits start inside out, so the first glyph replaces all four and each later one can
        // only widen the box.
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
        for (const Rect& g : label->getGlyphRects()) {
            // Glyph rectangles are relative to the label, so both corners are converted before
            // they are compared with the board.
            const Vec2 a = label->convertToWorldSpace(g.origin);
            const Vec2 b = label->convertToWorldSpace(g.origin + Vec2(g.size.width, g.size.height));
            left = std::min(left, a.x), right = std::max(right, b.x);
            bottom = std::min(bottom, a.y), top = std::max(top, b.y);
        }
        const Vec2 centre = layer->getCoinPosition();
        EXPECT_NEAR((left + right) / 2, centre.x, 0.5f) << coins;
        EXPECT_NEAR((bottom + top) / 2, centre.y, 0.5f) << coins;
        // On the 150 wide board the number is centred at 75 - 19 = 56, midway between the limits
        // of 12 and 100 used below.
        const float boardLeft = board->getPositionX() - board->getContentSize().width / 2;
        EXPECT_GE(left, boardLeft + 12) << coins << ": the number runs off the board";
        EXPECT_LE(right, boardLeft + 100) << coins << ": the number runs into the coin";
    }

    // setCoinCount shows what it is given and does not read the store.
    layer->setCoinCount(-4);
    EXPECT_EQ(label->getString(), "-4");
    EXPECT_EQ(GameController::getInstance()->getCoinsCount(), 23);
    GameController::getInstance()->setCoinsCount(1234567);
    // Changing the stored balance does not reach the label by itself; updateCoinNum is the call
    // that copies it over.
    EXPECT_EQ(label->getString(), "-4");
    layer->updateCoinNum();
    EXPECT_EQ(label->getString(), "1234567");
}

TEST_F(BaseLayerTest, CoveredSceneShowsTheNewBalanceWhenItComesBack) {
    ASSERT_EQ(layer->getCoinLabel()->getString(), "23");
    // Something is pushed over the scene (the mini-game), coins change there, it pops.
    Director::getInstance()->pushScene(Scene::create());
    game->frame();
    EXPECT_FALSE(layer->isRunning());
    GameController::getInstance()->setCoinsCount(33);
    EXPECT_EQ(layer->getCoinLabel()->getString(), "23");
    Director::getInstance()->popScene();
    game->frameThroughUncover();
    EXPECT_TRUE(layer->isRunning());
    EXPECT_EQ(layer->getCoinLabel()->getString(), "33");
}

TEST_F(BaseLayerTest, BackKeyOpensOneStartOverDialog) {
    game->log().clear();
    game->key(static_cast<int>(KeyCode::KEY_BACKSPACE));
    game->key(static_cast<int>(KeyCode::KEY_SPACE));
    EXPECT_EQ(layer->getDialog(), nullptr) << "only the back key (code 6) opens the dialog";
    EXPECT_FALSE(game->log().contains("Back Clicked"));

    game->key(6);
    Dialog* d = layer->getDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(game->log().contains("---BaseLayer: Back Clicked---"));
    EXPECT_EQ(d->getParent(), layer);
    // The tag and the order are written as plain numbers so that a changed constant shows up here.
    // At 1020 the dialog lies well above the bar's 10.
    EXPECT_EQ(d->getTag(), 100);
    EXPECT_EQ(d->getLocalZOrder(), 1020);
    // The cast selects the delegate part of the layer, whose address can differ from that of the
    // layer itself.
    EXPECT_EQ(d->getDelegate(), static_cast<DialogDelegate*>(layer));
    ASSERT_NE(d->getTextLabel(), nullptr);
    EXPECT_EQ(d->getTextLabel()->getString(), "Do you want to start over with a new Slushy?");
    EXPECT_TRUE(d->getYesButton()->isVisible());
    EXPECT_TRUE(d->getNoButton()->isVisible());
    EXPECT_FALSE(d->getOkButton()->isVisible());

    game->frame();
    // Pressing back again while the dialog is up must neither stack a second one nor replace the
    // first.
    game->key(6);
    game->key(6);
    EXPECT_EQ(dialogsOpen(), 1);
    EXPECT_EQ(layer->getDialog(), d);
}

TEST_F(BaseLayerTest, DefaultAnswersOnlyLogAndLeaveTheDialogToTheScene) {
    // The button has to be visible, or the blocked tap at the end would prove nothing about the
    // dialog.
    layer->showNextBtn();
    game->key(6);
    game->frame();
    ASSERT_NE(layer->getDialog(), nullptr);
    game->log().clear();
    game->tap(Vec2(410, 380));  // Yes, on the centred frame
    EXPECT_TRUE(game->log().contains("---BaseLayer: Yes Clicked---"));
    game->tap(Vec2(230, 380));  // No
    EXPECT_TRUE(game->log().contains("---BaseLayer: No Clicked---"));
    // The base handlers do not remove the dialog, so a scene that wants it closed has to do that
    // in its own override.
    EXPECT_EQ(dialogsOpen(), 1);
    // While it is open the bar beneath cannot be touched.
    game->tap(Vec2(585, 156.5f), BorderRight, BorderNone);
    EXPECT_FALSE(game->log().contains("BaseLayer::nextClicked"));
    // This dialog hides its Ok button, so the handler is called directly with the dialog's tag.
    layer->btnOkClicked(100, nullptr);
    EXPECT_TRUE(game->log().contains("---BaseLayer: Ok Clicked---"));
}

// A scene that answers the start-over dialog the way the making scenes do.
class MakingLayer : public BaseLayer {
public:
    ENGINE_CREATE_FUNC(MakingLayer);
    // When true, close() leaves the dialog member pointing at the node it has just removed.
    bool forgetPointer = false;
    int wentHome = 0;
    void btnYesClicked(int tag, Ref* sender) override {
        // Answers from a dialog with another tag are ignored.
        if (tag != kBackDialogTag) return;
        BaseLayer::btnYesClicked(tag, sender);
        // The dialog goes before the move home starts, so it is not part of the scene that fades
        // out.
        close();
        goHome();
    }
    void btnNoClicked(int tag, Ref*) override {
        if (tag == kBackDialogTag) close();
    }
    // Counts the call and then lets the base class do the real scene change.
    void goHome() override {
        ++wentHome;
        BaseLayer::goHome();
    }

private:
    void close() {
        // Needs an open dialog, which holds because only the answers to one lead here. The removal
        // may free the node, so the pointer must not be used afterwards.
        dialog->removeFromParentAndCleanup(true);
        if (!forgetPointer) dialog = nullptr;
    }
};

// Runs a making scene in place of the bar scene; the fixture's layer is then the making layer.
MakingLayer* showMakingScene(BaseLayer*& layer, frosttest::GameHarness& game, bool forgetPointer = false) {
    MakingLayer* making = MakingLayer::create();
    // On failure the fixture's layer pointer is left as it was.
    if (!making) return nullptr;
    making->forgetPointer = forgetPointer;
    Scene* scene = Scene::create();
    scene->addChild(making);
    Director::getInstance()->replaceScene(scene);
    game.frame();
    // The old scene has been replaced, so the fixture must point at the new layer for
    // dialogsOpen() to count the right children.
    layer = making;
    return making;
}

TEST_F(BaseLayerTest, SceneAnswersNoThenBackWorksAgain) {
    // The second pass replaces a scene whose dialog was just reopened, so it starts with a new
    // layer and no dialog.
    for (bool forget : {false, true}) {
        MakingLayer* making = showMakingScene(layer, *game, forget);
        ASSERT_NE(making, nullptr);

        game->key(6);
        game->frame();
        ASSERT_EQ(dialogsOpen(), 1);
        game->tap(Vec2(230, 380));  // No
        game->frame();
        EXPECT_EQ(dialogsOpen(), 0);
        // A scene that removed the dialog but kept its pointer does not lock the back key.
        game->key(6);
        EXPECT_EQ(dialogsOpen(), 1) << "forgot the pointer: " << forget;
        EXPECT_EQ(making->wentHome, 0);
    }
}

TEST_F(BaseLayerTest, SceneAnswersYesAndGoesHomeInAFade) {
    MakingLayer* making = showMakingScene(layer, *game);
    ASSERT_NE(making, nullptr);
    Scene* scene = game->runningScene();
    // Held so that home cannot take its address (it goes before home is built).
    RefPtr<Scene> held(scene);

    game->key(6);
    game->frame();
    game->log().clear();
    game->tap(Vec2(410, 380));  // Yes
    EXPECT_TRUE(game->log().contains("---BaseLayer: Yes Clicked---"));
    EXPECT_EQ(making->wentHome, 1);
    EXPECT_EQ(making->getDialog(), nullptr);
    game->advance(0.5f);
    EXPECT_NE(game->runningScene(), scene) << "home replaced the scene after the fade";
    EXPECT_FALSE(scene->isRunning());
    held = nullptr;
    EXPECT_EQ(Director::getInstance()->getSceneStack().size(), 1u);
}

TEST_F(BaseLayerTest, MissingBoardAndFontLeaveAWorkingLayer) {
    // The fixture has already loaded both files, so the two caches below must be emptied too, or
    // the new layer would still find them.
    std::filesystem::remove(assets.root + "/ui/icon/shuzi.png");
    std::filesystem::remove(assets.root + "/fonts/BRLNSDB.TTF");
    Director::getInstance()->getTextureCache()->removeAllTextures();
    FontAtlasCache::destroyInstance();  // forget the font loaded by the set-up
    game->log().clear();
    BaseLayer* bare = BaseLayer::create();
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(game->log().contains("shuzi.png"));
    EXPECT_TRUE(game->log().contains("BRLNSDB.TTF"));
    // Without its font there is no label, while the board node still exists and carries the
    // position.
    EXPECT_EQ(bare->getCoinLabel(), nullptr);
    ASSERT_NE(bare->getCoinBg(), nullptr);
    // Both calls have to cope with the missing label.
    bare->setCoinCount(5);
    bare->updateCoinNum();
    // With neither picture nor font the offset from the board is (-17, 4), not the (-19, -1) seen
    // when both are there.
    EXPECT_EQ(bare->getCoinPosition(), bare->getCoinBg()->getPosition() + Vec2(-17, 4));
}

}  // namespace
