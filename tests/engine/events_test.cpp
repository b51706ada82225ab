// Touch and key dispatch: draw order decides who sees a touch first,
// claiming and swallowing, fixed priorities, paused listeners, removal while
// dispatching, and the back key.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine.h"
#include "support/Headless.h"

using namespace engine;

namespace {

// Sends touches and keys through a headless 200x200 environment and checks the strings the
// listeners append to log, so the order of strings is the order of calls. SetUp makes a new scene
// the running one and steps a frame before a test attaches anything. addBox then hangs a centred
// box with a logging listener under a given parent, and tests replace single callbacks where they
// need other behaviour. The NotificationCenter test at the end uses none of this and works on a
// local object.
class EventsTest : public ::testing::Test {
protected:
    frosttest::Headless env{200, 200};
    Scene* scene = nullptr;
    std::vector<std::string> log;
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        env.frame();
    }
    // A 100x100 node at the centre whose listener claims touches inside it.
    EventListenerTouchOneByOne* addBox(Node* parent, const std::string& name, int z, bool swallow) {
        Node* n = Node::create();
        n->setContentSize(Size(100, 100));
        n->setAnchorPoint(Vec2(0.5f, 0.5f));
        // With the anchor in the middle the box covers 50 to 150 on both axes, as long as the
        // parent sits at the origin. So (100, 100) and (110, 100) are hits and (5, 5) is a miss.
        n->setPosition(100, 100);
        parent->addChild(n, z);
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, n, name](Touch* t, Event*) {
            // Logged before the hit test, so "began" means the listener was asked, not that it
            // claimed the touch.
            log.push_back(name + " began");
            // The bounding box is in the parent's space, so the touch is converted to that space
            // too. The result is the claim: true brings the later moves and the end to this
            // listener.
            return n->getBoundingBox().containsPoint(n->getParent()->convertToNodeSpace(t->getLocation()));
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + " ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + " cancelled"); };
        n->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
        return l;
    }
};

TEST_F(EventsTest, FrontNodeFirstAndSwallowingHidesTheTouchFromNodesBehind) {
    // The back box is registered first, so plain registration order would give the opposite
    // result. The front box claims and swallows, and the back one is not even asked: its "began"
    // is missing from the log.
    addBox(scene, "back", 0, true);
    addBox(scene, "front", 1, true);
    env.press(Vec2(100, 100));
    env.move(Vec2(110, 100));
    env.release(Vec2(110, 100));
    EXPECT_EQ(log, (std::vector<std::string>{"front began", "front moved", "front ended"}));
}

TEST_F(EventsTest, WithoutSwallowingEveryClaimingListenerFollowsTheTouch) {
    addBox(scene, "back", 0, false);
    addBox(scene, "front", 1, false);
    env.press(Vec2(100, 100));
    env.release(Vec2(100, 100));
    // Both boxes claim, and each phase runs front to back before the next one starts.
    EXPECT_EQ(log, (std::vector<std::string>{"front began", "back began", "front ended", "back ended"}));
}

TEST_F(EventsTest, TouchOutsideIsNotClaimedAndGetsNoFurtherCalls) {
    addBox(scene, "box", 0, true);
    env.press(Vec2(5, 5));
    // The drag enters the box, but a claim is decided at the press alone, so the refused listener
    // hears neither this move nor the release.
    env.move(Vec2(100, 100));
    env.release(Vec2(100, 100));
    EXPECT_EQ(log, (std::vector<std::string>{"box began"}));
}

TEST_F(EventsTest, DrawOrderFollowsTheTreeNotTheOrderOfRegistration) {
    Node* high = Node::create();
    scene->addChild(high, 5);
    Node* low = Node::create();
    scene->addChild(low, 1);
    addBox(high, "child of high", -10, true);  // negative z, but under a higher parent
    addBox(low, "child of low", 100, true);
    env.press(Vec2(100, 100));
    env.release(Vec2(100, 100));
    // The first entry alone tells which box was asked first. Comparing the boxes' own z values,
    // -10 against 100, would pick the other one; the parents' 5 against 1 decides.
    EXPECT_EQ(log.front(), "child of high began");
}

TEST_F(EventsTest, FixedPrioritiesSurroundTheSceneGraph) {
    // The box claims this touch, so it must not swallow it, or the listener at priority 10 would
    // never be reached.
    addBox(scene, "graph", 0, false);
    auto makeFixed = [this](const std::string& name, int priority) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this, name](Touch*, Event*) {
            log.push_back(name);
            // Refusing the touch keeps these listeners to one log entry each and leaves the touch
            // to those after them.
            return false;
        };
        scene->getEventDispatcher()->addEventListenerWithFixedPriority(l, priority);
    };
    // Registered in the reverse of the expected order. Negative priorities run before the scene
    // graph, lowest first, and positive ones after it.
    makeFixed("after", 10);
    makeFixed("before -1", -1);
    makeFixed("before -5", -5);
    env.press(Vec2(100, 100));
    EXPECT_EQ(log, (std::vector<std::string>{"before -5", "before -1", "graph began", "after"}));
}

TEST_F(EventsTest, ListenersOfPausedOrDetachedNodesAreSkipped) {
    auto* l = addBox(scene, "box", 0, true);
    Node* owner = l->getAssociatedNode();
    owner->pause();
    env.press(Vec2(100, 100));
    env.release(Vec2(100, 100));
    EXPECT_TRUE(log.empty());
    // Resumed before the node is detached, so the second silence comes from the detaching and not
    // from a leftover pause.
    owner->resume();
    // Removal drops the parent's reference; this one keeps the node alive for the second press and
    // is given back at the end.
    owner->retain();
    owner->removeFromParentAndCleanup(false);
    env.press(Vec2(100, 100));
    env.release(Vec2(100, 100));
    EXPECT_TRUE(log.empty());
    owner->release();
}

TEST_F(EventsTest, ListenerAddedToAPausedNodeStaysPausedUntilResume) {
    Node* owner = Node::create();
    owner->setContentSize(Size(200, 200));
    scene->addChild(owner);
    // Pausing comes before the listener exists, so the listener has to take on the paused state
    // when it is registered.
    owner->pause();
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("began");
        return true;
    };
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, owner);
    env.tap(Vec2(100, 100));
    EXPECT_TRUE(log.empty()) << "a paused node's new listener heard a touch";
    owner->resume();
    env.tap(Vec2(100, 100));
    // Exactly one entry: the tap made during the pause was dropped, not kept and delivered on
    // resume.
    EXPECT_EQ(log, std::vector<std::string>{"began"});
}

// A listener that claimed a touch hears how it ends even when its node left
// the running scene meanwhile; otherwise a pressed button stays pressed.
struct LeaveMidTouchCase {
    const char* name;
    // Runs between the press and the end of the touch.
    std::function<void(frosttest::Headless&, Node* owner)> leave;
    // True ends the touch with a cancel, false with a release.
    bool cancel;
    std::vector<std::string> expected;
};

TEST_F(EventsTest, ClaimingListenerHearsTheEndAfterItsNodeLeftMidTouch) {
    const LeaveMidTouchCase cases[] = {
        {"node removed, touch released",
         [](frosttest::Headless&, Node* owner) { owner->removeFromParentAndCleanup(false); },
         false,
         {"box began", "box ended"}},
        {"node removed, touch cancelled",
         [](frosttest::Headless&, Node* owner) { owner->removeFromParentAndCleanup(false); },
         true,
         {"box began", "box cancelled"}},
        {"scene covered by a pushed scene",
         [](frosttest::Headless& env, Node*) {
             // Here the node stays attached to its own scene, and it is the scene that stops
             // running. The frame lets the switch happen while the touch is still down.
             Director::getInstance()->pushScene(Scene::create());
             env.frame();
         },
         false,
         {"box began", "box ended"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // Each case starts from its own scene, because the one before may have left its box
        // detached or another scene on top.
        Scene* home = Scene::create();
        Director::getInstance()->replaceScene(home);
        env.frame();
        auto* l = addBox(home, "box", 0, true);
        // Holds the node past its removal from the parent, so the listener's node still exists
        // when the touch ends.
        RefPtr<Node> owner(l->getAssociatedNode());
        env.press(Vec2(100, 100));
        c.leave(env, owner.get());
        if (c.cancel) env.cancel(Vec2(100, 100));
        else env.release(Vec2(100, 100));
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(EventsTest, RemovingAListenerWhileDispatchingStopsItsCalls) {
    auto* front = addBox(scene, "front", 1, false);
    addBox(scene, "back", 0, false);
    front->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("front began");
        return true;
    };
    // The listener removes itself from inside its own callback, while the dispatcher is still
    // working through the listeners for this release. "back ended" must follow all the same.
    front->onTouchEnded = [this, front](Touch*, Event*) {
        log.push_back("front ended");
        scene->getEventDispatcher()->removeEventListener(front);
    };
    env.press(Vec2(100, 100));
    env.release(Vec2(100, 100));
    // The second press reaches the back box alone, which gives the closing "back began".
    env.press(Vec2(100, 100));
    EXPECT_EQ(log, (std::vector<std::string>{"front began", "back began", "front ended", "back ended", "back began"}));
}

TEST_F(EventsTest, TouchLocationsAreInDesignPoints) {
    Vec2 start, prev, now;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchMoved = [&](Touch* t, Event*) {
        start = t->getStartLocation();
        prev = t->getPreviousLocation();
        now = t->getLocation();
    };
    // No node is involved, and the listener claims every touch, so the moves arrive wherever they
    // happen.
    scene->getEventDispatcher()->addEventListenerWithFixedPriority(l, -1);
    env.press(Vec2(10, 20));
    env.move(Vec2(30, 40));
    env.move(Vec2(50, 60));
    // The captured values are those of the last move: the start is still the press, and the
    // previous point is the first move, not the press.
    EXPECT_TRUE(start.equals(Vec2(10, 20), 0.01f));
    EXPECT_TRUE(prev.equals(Vec2(30, 40), 0.01f));
    EXPECT_TRUE(now.equals(Vec2(50, 60), 0.01f));
}

TEST_F(EventsTest, BackKeyArrivesAsCodeSixOnRelease) {
    std::vector<int> released;
    auto* l = EventListenerKeyboard::create();
    l->onKeyReleased = [&](KeyCode code, Event*) { released.push_back(static_cast<int>(code)); };
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
    env.key(6);
    EXPECT_EQ(released, std::vector<int>{6});
    // Ties the raw 6 sent above to the named constant, so renumbering the enum fails here.
    EXPECT_EQ(static_cast<int>(KeyCode::KEY_BACK), 6);
}

TEST(NotificationCenterTest, DeliveredInRegistrationOrderAndRemovalDuringPostIsSafe) {
    NotificationCenter nc;
    std::vector<std::string> got;
    // Only the addresses matter, as observer identities; the values are never read.
    int a, b, c;
    nc.addObserver(
        &a,
        [&](Ref*) {
            got.push_back("a");
            // Takes out b while the post is under way and b's turn has not come yet, so b must be
            // skipped and c still reached.
            nc.removeObserver(&b, "gameReset");
        },
        "gameReset");
    nc.addObserver(
        &b, [&](Ref*) { got.push_back("b"); }, "gameReset");
    nc.addObserver(
        &c, [&](Ref*) { got.push_back("c"); }, "gameReset");
    nc.addObserver(
        &c, [&](Ref*) { got.push_back("c next"); }, "gameNext");
    nc.postNotification("gameReset");
    EXPECT_EQ(got, (std::vector<std::string>{"a", "c"}));
    got.clear();
    // Counts registrations, not observers: c is registered under two names.
    EXPECT_EQ(nc.removeAllObservers(&c), 2);
    nc.postNotification("gameNext");
    nc.postNotification("gameReset");
    // Nobody is left for "gameNext". On "gameReset" a runs again, and its removal of the already
    // removed b does no harm.
    EXPECT_EQ(got, (std::vector<std::string>{"a"}));
}

}  // namespace
