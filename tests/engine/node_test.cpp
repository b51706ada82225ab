// Scene-graph behaviour the game relies on: transforms, draw order, reference
// counting and lifecycle hooks.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine.h"
#include "support/Headless.h"

using namespace engine;

namespace {

// GoogleTest builds a new fixture for each test, so no test sees another's 64 by 64 environment.
// Nodes made with create() are autoreleased and live until a pool drains, which is why tests that
// call env.frame() either give a node an owner or retain it.
class NodeTest : public ::testing::Test {
protected:
    frosttest::Headless env{64, 64};
};

TEST_F(NodeTest, ChildRotatedAndScaledInsideRotatedParentHitsTheRightWorldPoint) {
    Node* parent = Node::create();
    parent->setContentSize(Size(100, 100));
    parent->setAnchorPoint(Vec2(0.5f, 0.5f));
    parent->setPosition(200, 300);
    parent->setRotation(90);  // clockwise
    Node* child = Node::create();
    child->setContentSize(Size(20, 10));
    child->setAnchorPoint(Vec2(0, 0));
    // A child's position counts from the parent's lower-left corner, not from its anchor. The
    // centre of the 100 by 100 parent is (50, 50), so x = 60 lies 10 to the right of it.
    child->setPosition(60, 50);  // 10 right of the parent's centre
    child->setScale(2);
    child->setRotation(90);
    parent->addChild(child);

    // The child's origin: parent centre + (10, 0) turned clockwise = (0, -10).
    EXPECT_TRUE(child->convertToWorldSpace(Vec2(0, 0)).equals(Vec2(200, 290), 1e-3f));
    // Child point (5, 0): scaled to (10, 0), turned twice clockwise = (-10, 0) in world.
    EXPECT_TRUE(child->convertToWorldSpace(Vec2(5, 0)).equals(Vec2(190, 290), 1e-3f));
    // And back again.
    EXPECT_TRUE(child->convertToNodeSpace(Vec2(190, 290)).equals(Vec2(5, 0), 1e-3f));
}

// The box's origin is the position minus anchor times size. With anchor (0.5, 0.5) that is 100 -
// 0.5 * 40 = 80 and 100 - 0.5 * 20 = 90; the size stays the same in all three cases.
TEST_F(NodeTest, PositionIsMeasuredAtTheAnchor) {
    struct Case {
        Vec2 anchor;
        Rect expected;
    };
    const Case cases[] = {
        {Vec2(0, 0), Rect(100, 100, 40, 20)},
        {Vec2(0.5f, 0.5f), Rect(80, 90, 40, 20)},
        {Vec2(1, 1), Rect(60, 80, 40, 20)},
    };
    for (const auto& c : cases) {
        Node* n = Node::create();
        n->setContentSize(Size(40, 20));
        n->setAnchorPoint(c.anchor);
        n->setPosition(100, 100);
        EXPECT_TRUE(n->getBoundingBox().equals(c.expected)) << toString(n->getBoundingBox());
    }
    // Layers ignore the anchor for their position.
    Layer* layer = Layer::create();
    layer->setPosition(10, 20);
    EXPECT_TRUE(layer->convertToWorldSpace(Vec2()).equals(Vec2(10, 20)));
}

TEST_F(NodeTest, ChildrenSortByZOrderThenArrival) {
    Node* root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    root->addChild(a, 1);
    root->addChild(b, -1);
    root->addChild(c, 1);
    root->addChild(d, 0);
    // The order is read only after an explicit sort. a and c share z-order 1 and a was added
    // first, so b (-1) and d (0) are followed by a, then c.
    root->sortAllChildren();
    std::vector<Node*> order(root->getChildren().begin(), root->getChildren().end());
    EXPECT_EQ(order, (std::vector<Node*>{b, d, a, c}));
    // Reordering counts as a new arrival among equals.
    root->reorderChild(a, 1);
    root->sortAllChildren();
    order.assign(root->getChildren().begin(), root->getChildren().end());
    EXPECT_EQ(order, (std::vector<Node*>{b, d, c, a}));
}

TEST_F(NodeTest, AutoreleasedObjectsDieWhenThePoolDrainsUnlessRetained) {
    struct Probe : Ref {
        // Points at a flag owned by the test, so the destruction can be checked after the object
        // is gone. The flag has to outlive the probe.
        bool* dead;
        explicit Probe(bool* d) : dead(d) {}
        ~Probe() override { *dead = true; }
    };
    // Each flag turns true when its probe is destroyed, so kept being false means p1 is still
    // alive.
    bool kept = false, dropped = false;
    {
        // This pool becomes the current one and takes both probes. The block closes before the
        // last part of the test, so the probe made there goes to the pool that the frame drains.
        AutoreleasePool pool;
        auto* p1 = new Probe(&kept);
        p1->autorelease();
        // The count goes from 1 to 2. Clearing the pool takes away one, and the release below
        // takes the last and deletes the probe.
        p1->retain();
        (new Probe(&dropped))->autorelease();
        EXPECT_TRUE(pool.contains(p1));
        pool.clear();
        EXPECT_FALSE(kept);
        EXPECT_TRUE(dropped);
        p1->release();
        EXPECT_TRUE(kept);
    }
    // The main loop drains the current pool once per frame.
    bool frameObject = false;
    (new Probe(&frameObject))->autorelease();
    env.frame();
    EXPECT_TRUE(frameObject);
}

// Made only through create(): its constructor is private, its init() can fail.
class Fussy : public Node {
public:
    ENGINE_CREATE_FUNC(Fussy);
    // Static, so it holds for each Fussy made after it is changed and outlives the test; a test
    // that sets it to false has to set it back.
    static inline bool initSucceeds = true;
    static inline int alive = 0;
    ~Fussy() override { --alive; }
    bool init() override { return Node::init() && initSucceeds; }

private:
    // Counting in the constructor and not in init() includes objects whose init() fails, and the
    // destructor balances each of them.
    Fussy() { ++alive; }
};

TEST_F(NodeTest, CreateHandsBackAnAutoreleasedObjectOrNothingWhenInitFails) {
    // A pool of the test's own makes size() count just what is created here.
    AutoreleasePool pool;
    Fussy* made = Fussy::create();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(pool.contains(made));
    // The single reference is the pool's, so clearing the pool is enough to destroy the object.
    EXPECT_EQ(made->getReferenceCount(), 1u);

    Fussy::initSucceeds = false;
    EXPECT_EQ(Fussy::create(), nullptr);
    EXPECT_EQ(Fussy::alive, 1);  // the failed one is gone, not parked in the pool
    EXPECT_EQ(pool.size(), 1u);
    pool.clear();
    EXPECT_EQ(Fussy::alive, 0);
    Fussy::initSucceeds = true;
}

TEST_F(NodeTest, EnterAndExitHooksRunInOrderAndRemovalCleansUp) {
    std::vector<std::string> events;
    struct Hooked : Node {
        std::vector<std::string>* log;
        std::string id;
        // The enter hooks log after the base call and the exit hooks log before it, so each entry
        // is written while the node is still on stage.
        void onEnter() override {
            Node::onEnter();
            log->push_back(id + " enter");
        }
        void onEnterTransitionDidFinish() override {
            Node::onEnterTransitionDidFinish();
            log->push_back(id + " did finish");
        }
        void onExitTransitionDidStart() override {
            log->push_back(id + " exit start");
            Node::onExitTransitionDidStart();
        }
        void onExit() override {
            log->push_back(id + " exit");
            Node::onExit();
        }
        void cleanup() override {
            log->push_back(id + " cleanup");
            Node::cleanup();
        }
    };
    auto* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    // After this frame the scene is running, which is why addChild() below fires both enter hooks
    // at once.
    env.frame();
    auto* n = new Hooked();
    // The log pointer has no initial value and the hooks write through it, so it must be set
    // before addChild().
    n->log = &events;
    n->id = "n";
    n->autorelease();
    scene->addChild(n);
    EXPECT_EQ(events, (std::vector<std::string>{"n enter", "n did finish"}));
    EXPECT_TRUE(n->isRunning());

    int fired = 0;
    n->schedule([&](float) { ++fired; }, "tick");
    n->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    env.frame();
    // A callback scheduled without an interval fires once per frame, and one frame has passed.
    EXPECT_EQ(fired, 1);
    // The frame above drained the pool, so the scene holds the only reference. Without this retain
    // the removal would delete n before the checks that follow.
    n->retain();
    events.clear();
    // Passing true asks for cleanup, which also stops the endless rotation and drops the "tick"
    // callback.
    n->removeFromParentAndCleanup(true);
    EXPECT_EQ(events, (std::vector<std::string>{"n exit start", "n exit", "n cleanup"}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(n->isScheduled("tick"));
    n->release();
}

// A child's exit hook may remove a sibling while the parent is removing all
// of its children: the sibling must leave once and be released once.
TEST_F(NodeTest, RemovingAllChildrenWhileAnExitHookRemovesASibling) {
    struct Counting : Node {
        int exits = 0;
        Node* sibling = nullptr;
        void onExit() override {
            ++exits;
            Node::onExit();
            // Runs while the parent is still working through its children. Only first gets a
            // sibling, so the removal does not call back into a further one.
            if (sibling) sibling->removeFromParent();
        }
    };
    auto* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    env.frame();
    auto* first = new Counting();
    first->autorelease();
    auto* second = new Counting();
    second->autorelease();
    first->sibling = second;
    scene->addChild(first);
    scene->addChild(second);
    env.frame();  // only the scene owns them now
    first->retain();
    second->retain();
    second->retain();  // one more than needed, so a double release shows as a count
    scene->removeAllChildren();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(first->exits, 1);
    EXPECT_EQ(second->exits, 1);
    // The scene's reference plus two retains made 3, and one removal leaves 2. A second release
    // would leave 1, so the object would still be there to show the wrong count.
    EXPECT_EQ(second->getReferenceCount(), 2u);
    EXPECT_EQ(second->getParent(), nullptr);
    first->release();
    // Drop what the test still holds (both retains when the count was right).
    for (unsigned held = second->getReferenceCount(); held > 0; --held) second->release();
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    // The switch reaches the child at once, with no frame in between; before it, the child ignores
    // the parent's 128.
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    // The two opacities multiply: 128 * 128 / 255 is about 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 0, 128));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
}

TEST_F(NodeTest, TagsNamesAndUserObjects) {
    Node* root = Node::create();
    Node* a = Node::create();
    root->addChild(a, 0, 42);
    Node* b = Node::create();
    root->addChild(b, 0, std::string("NextBtn"));
    EXPECT_EQ(root->getChildByTag(42), a);
    EXPECT_EQ(root->getChildByName("NextBtn"), b);
    EXPECT_EQ(root->getChildByTag(7), nullptr);
    Node* payload = Node::create();
    a->setUserObject(payload);
    EXPECT_EQ(payload->getReferenceCount(), 2u);  // the pool's and the user-object slot's
    root->removeChildByTag(42);
    EXPECT_EQ(root->getChildrenCount(), 1u);
}

}  // namespace

namespace {

// A node whose enter and exit hooks run a test's code and count the calls.
struct HookNode : Node {
    // Either may stay empty: the hooks test them first, because calling an empty std::function
    // throws. onEnterDo runs after the base call, onExitDo before it, so both see the node while
    // it is running.
    std::function<void(HookNode*)> onEnterDo, onExitDo;
    int enters = 0, exits = 0;
    static HookNode* make() {
        return createAutoreleased<HookNode>([](HookNode* n) { return n->init(); });
    }
    void onEnter() override {
        Node::onEnter();
        ++enters;
        if (onEnterDo) onEnterDo(this);
    }
    void onExit() override {
        ++exits;
        if (onExitDo) onExitDo(this);
        Node::onExit();
    }
};

TEST_F(NodeTest, HooksThatChangeTheirSiblingsKeepEveryNodeEnteredOrExitedOnce) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    env.frame();

    // Entering: one child adds a sibling, another removes itself.
    Node* parent = Node::create();
    // Paired with the release at the end, so parent outlives its removal from the scene.
    parent->retain();
    HookNode* adder = HookNode::make();
    HookNode* added = HookNode::make();
    HookNode* quitter = HookNode::make();
    adder->onEnterDo = [added](HookNode* self) {
        // The check keeps added from being given a second parent if adder enters again.
        if (!added->getParent()) self->getParent()->addChild(added);
    };
    quitter->onEnterDo = [](HookNode* self) { self->removeFromParent(); };
    parent->addChild(adder);
    parent->addChild(quitter);
    // The children were attached while parent was off stage, so no hook has run yet. This call
    // starts all of them, and the list of children changes while they are being entered.
    scene->addChild(parent);
    EXPECT_EQ(added->enters, 1);
    EXPECT_TRUE(added->isRunning());
    EXPECT_EQ(quitter->getParent(), nullptr);
    EXPECT_FALSE(quitter->isRunning());
    EXPECT_EQ(adder->enters, 1);

    // Exiting: a child removes a sibling, which must not stay marked running.
    HookNode* remover = HookNode::make();
    HookNode* victim = HookNode::make();
    victim->retain();
    remover->onExitDo = [victim](HookNode*) { victim->removeFromParent(); };
    // parent is running now, so both nodes enter as they are added and each owes exactly one exit
    // when parent leaves.
    parent->addChild(remover);
    parent->addChild(victim);
    parent->removeFromParent();
    EXPECT_FALSE(victim->isRunning());
    EXPECT_EQ(victim->exits, 1);
    EXPECT_FALSE(added->isRunning());
    EXPECT_EQ(added->exits, 1);
    victim->release();
    parent->release();
}

}  // namespace
