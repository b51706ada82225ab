// Menus and their items: taps and cancels driven by direct handler calls
// (as a widget that routes touches itself does), selection following the
// finger, disabled and hidden items, the menu's own listener, bad pictures.
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/Touches.h"
#include "ui/Menu.h"
#include "ui/MenuItemImage.h"
#include "ui_test_kit.h"

using namespace engine;

namespace {

using frosttest::touchAt;

// Exercises a menu with a single item, mostly by calling the menu's touch handlers directly with a
// touch the test moves by hand, and in a few tests by a real tap through the menu's own listener.
// A gesture runs from began, which claims the touch and selects the item under it, through moved,
// which updates the selection, to ended, which fires the selected item, or cancelled, which drops
// it. The item's callback stores its sender in a list, so the tests can tell how often it fired
// and for whom. The three pictures differ in colour and are told apart by visibility or by pixel.
class UiMenu : public uitest::SceneTest {
protected:
    Menu* menu = nullptr;
    MenuItemImage* item = nullptr;
    // One entry per callback run, so the size counts taps. The pointers are plain and do not keep
    // their senders alive.
    std::vector<Ref*> clicks;

    void SetUp() override {
        SceneTest::SetUp();
        uitest::solidPicture("menu/normal.png", Color4B(255, 0, 0, 255), 80, 40);
        uitest::solidPicture("menu/selected.png", Color4B(0, 255, 0, 255), 80, 40);
        uitest::solidPicture("menu/disabled.png", Color4B(0, 0, 255, 255), 80, 40);
        item = MenuItemImage::create("menu/normal.png", "menu/selected.png", "menu/disabled.png",
                                     [this](Ref* sender) { clicks.push_back(sender); });
        ASSERT_NE(item, nullptr);
        item->setPosition(100, 100);  // covers x 60..140, y 80..120
        menu = Menu::create(item);
        // With the menu at the origin, item positions equal scene positions, so touches can be
        // given in the same numbers.
        menu->setPosition(0, 0);
        scene->addChild(menu);
        env.frame();
    }
    // Returns the first visible picture in the order normal, selected, disabled, skipping absent
    // ones, or null if none is visible. A normal picture wrongly left visible beside another would
    // be reported here and fail the test.
    Node* shownLook() const {
        for (Node* n : {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()})
            if (n && n->isVisible()) return n;
        return nullptr;
    }
};

TEST_F(UiMenu, ItemIsAsLargeAsItsNormalPictureAndCentredOnItsPosition) {
    EXPECT_EQ(item->getContentSize(), Size(80, 40));
    // 100 - 80 / 2 = 60 and 100 - 40 / 2 = 80: the position is the centre, and rect() starts at
    // the lower-left corner.
    EXPECT_TRUE(item->rect().equals(Rect(60, 80, 80, 40)));
    EXPECT_EQ(shownLook(), item->getNormalImage());
}

TEST_F(UiMenu, TapByDirectCallsFiresTheItemOnceWithItAsSender) {
    auto t = touchAt(Vec2(100, 100));
    ASSERT_TRUE(menu->onTouchBegan(t.get(), nullptr));
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(shownLook(), item->getSelectedImage());
    EXPECT_TRUE(clicks.empty()) << "fires on release, not on press";
    // The same touch object is passed again, because the menu follows one particular touch and
    // ignores the end of others.
    menu->onTouchEnded(t.get(), nullptr);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], item);
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(shownLook(), item->getNormalImage());
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);
}

TEST_F(UiMenu, CancelDropsThePendingTapAndTheHighlight) {
    // Off the centre but still on the item, which covers x 60..140, y 80..120.
    auto t = touchAt(Vec2(70, 90));
    ASSERT_TRUE(menu->onTouchBegan(t.get(), nullptr));
    menu->onTouchCancelled(t.get(), nullptr);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);
    // A later end of the same touch fires nothing either.
    menu->onTouchEnded(t.get(), nullptr);
    EXPECT_TRUE(clicks.empty());
    // The menu takes the next touch.
    auto next = touchAt(Vec2(100, 100));
    EXPECT_TRUE(menu->onTouchBegan(next.get(), nullptr));
    menu->onTouchEnded(next.get(), nullptr);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UiMenu, SelectionFollowsTheFingerAndAReleaseOffEveryItemFiresNothing) {
    auto t = touchAt(Vec2(100, 100));
    ASSERT_TRUE(menu->onTouchBegan(t.get(), nullptr));
    // Moves the existing touch instead of making a new one, so the menu still recognises it. (300,
    // 300) is well outside the item.
    t->setTouchInfo(0, Vec2(300, 300), Vec2(300, 300));
    menu->onTouchMoved(t.get(), nullptr);
    EXPECT_FALSE(item->isSelected());
    menu->onTouchEnded(t.get(), nullptr);
    EXPECT_TRUE(clicks.empty());

    // Off and back on: the item under the finger at the end fires.
    auto again = touchAt(Vec2(100, 100));
    ASSERT_TRUE(menu->onTouchBegan(again.get(), nullptr));
    again->setTouchInfo(0, Vec2(300, 300), Vec2(300, 300));
    menu->onTouchMoved(again.get(), nullptr);
    // Back on the item, 10 in from its right and top edges, which selects it again.
    again->setTouchInfo(0, Vec2(130, 110), Vec2(130, 110));
    menu->onTouchMoved(again.get(), nullptr);
    EXPECT_TRUE(item->isSelected());
    menu->onTouchEnded(again.get(), nullptr);
    EXPECT_EQ(clicks.size(), 1u);
}

// A refusal means onTouchBegan returns false. A menu that claimed such a touch would keep it from
// whatever lies behind it.
TEST_F(UiMenu, TouchesThatCannotSelectAnythingAreNotClaimed) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        Vec2 at;
    };
    const std::vector<Case> cases = {
        {"outside every item", [] {}, Vec2(200, 100)},
        {"disabled item", [this] { item->setEnabled(false); }, Vec2(100, 100)},
        {"hidden item", [this] { item->setVisible(false); }, Vec2(100, 100)},
        {"hidden menu", [this] { menu->setVisible(false); }, Vec2(100, 100)},
        {"disabled menu", [this] { menu->setEnabled(false); }, Vec2(100, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four switches are turned back on, since the cases share one menu and a flag left off
        // would hide the effect of the next.
        item->setEnabled(true);
        item->setVisible(true);
        menu->setVisible(true);
        menu->setEnabled(true);
        c.setup();
        auto t = touchAt(c.at);
        EXPECT_FALSE(menu->onTouchBegan(t.get(), nullptr));
        // Even if a caller passes on the end of a touch the menu refused, nothing may fire.
        menu->onTouchEnded(t.get(), nullptr);
        EXPECT_TRUE(clicks.empty());
    }
}

TEST_F(UiMenu, DisabledItemShowsItsDisabledPicture) {
    item->setEnabled(false);
    // Read without running a frame: the pictures switch as soon as the flag changes, and only the
    // pixel check below needs a drawn frame.
    EXPECT_EQ(shownLook(), item->getDisabledImage());
    env.frame();
    EXPECT_TRUE(frosttest::colorNear(env.pixelAt(Vec2(100, 100)), Color4B(0, 0, 255, 255), 2));
    item->setEnabled(true);
    EXPECT_EQ(shownLook(), item->getNormalImage());
}

// Shows that the listener and the handlers are separate ways in: after the removal a real tap
// leaves the count at 1, while direct calls raise it to 2.
TEST_F(UiMenu, OwnListenerTapsUntilItIsRemoved) {
    env.tap(Vec2(100, 100));
    EXPECT_EQ(clicks.size(), 1u);
    ASSERT_NE(menu->getTouchListener(), nullptr);
    menu->getEventDispatcher()->removeEventListener(menu->getTouchListener());
    env.tap(Vec2(100, 100));
    EXPECT_EQ(clicks.size(), 1u);
    // Direct calls still work once the listener is gone.
    auto t = touchAt(Vec2(100, 100));
    ASSERT_TRUE(menu->onTouchBegan(t.get(), nullptr));
    menu->onTouchEnded(t.get(), nullptr);
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(UiMenu, ACallbackMayRebuildTheMenu) {
    item->setCallback([this](Ref*) {
        clicks.push_back(nullptr);
        // Removes the very item whose callback is running, so the item and this lambda must
        // outlive the call although the menu has let go of them.
        menu->removeAllChildren();
        auto* fresh = MenuItemImage::create("menu/normal.png", "", [this](Ref* s) { clicks.push_back(s); });
        fresh->setPosition(100, 100);
        menu->addChild(fresh);
    });
    auto t = touchAt(Vec2(100, 100));
    ASSERT_TRUE(menu->onTouchBegan(t.get(), nullptr));
    menu->onTouchEnded(t.get(), nullptr);
    ASSERT_EQ(clicks.size(), 1u);
    env.frame();
    auto t2 = touchAt(Vec2(100, 100));
    ASSERT_TRUE(menu->onTouchBegan(t2.get(), nullptr));
    menu->onTouchEnded(t2.get(), nullptr);
    ASSERT_EQ(clicks.size(), 2u);
    // The first callback stores null and the new item's stores its sender, so a non-null entry
    // shows that the replacement took the second tap.
    EXPECT_NE(clicks[1], nullptr);
}

TEST_F(UiMenu, ANewTouchTakesOverAStaleTracking) {
    auto lost = touchAt(Vec2(100, 100));
    ASSERT_TRUE(menu->onTouchBegan(lost.get(), nullptr));
    // The end of `lost` never arrives; the next touch still works.
    auto next = touchAt(Vec2(110, 100));
    ASSERT_TRUE(menu->onTouchBegan(next.get(), nullptr));
    // By now the menu follows next, so the end of the earlier touch must neither fire the item nor
    // stop the tracking of next.
    menu->onTouchEnded(lost.get(), nullptr);
    EXPECT_TRUE(clicks.empty()) << "the stale touch no longer counts";
    menu->onTouchEnded(next.get(), nullptr);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UiMenu, UserObjectAndTagTravelWithTheItem) {
    struct Index : Ref {};
    RefPtr<Ref> index(new Index());
    // The RefPtr has taken a reference of its own, so the one that came with new is given up here
    // and the object is freed when its last holder lets go.
    index->release();
    item->setUserObject(index.get());
    item->setTag(7);
    env.tap(Vec2(100, 100));
    ASSERT_EQ(clicks.size(), 1u);
    // The cast is valid because the callback gets the item itself as its sender.
    auto* sender = static_cast<MenuItem*>(clicks[0]);
    EXPECT_EQ(sender->getTag(), 7);
    EXPECT_EQ(sender->getUserObject(), index.get());
}

// The second call has a good normal picture and a missing selected one: a single bad picture is
// enough to give null, and the log names the one that failed.
TEST_F(UiMenu, MissingPictureLogsTheFileAndGivesNull) {
    frosttest::LogCapture logs;
    EXPECT_EQ(MenuItemImage::create("menu/none.png", "menu/selected.png"), nullptr);
    EXPECT_TRUE(logs.contains("menu/none.png"));
    EXPECT_EQ(MenuItemImage::create("menu/normal.png", "menu/nosel.png"), nullptr);
    EXPECT_TRUE(logs.contains("menu/nosel.png"));
}

}  // namespace
