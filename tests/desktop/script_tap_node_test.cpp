// tap-node and expect-node against a hand-built scene: the front-most
// visible node of the name is tapped at its centre; none, hidden,
// transparent, off the screen and covered by a swallowing listener asked
// before it are failing lines, and a covered touch reaches nobody as a tap.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "Script.h"
#include "ScriptRunner.h"
#include "engine.h"
#include "support/Headless.h"

using namespace engine;

namespace {

// One row of the table. The test calls `build` to fill the scene, plays `script`, and compares
// what the listeners reported with `heard`. Only the end and the cancelling of a touch are
// reported, so a listener that was asked and declined leaves no trace.
struct TapNodeCase {
    const char* name;
    // Takes the fixture because it runs after SetUp, when `scene` is already running. The word
    // `class` inside the parameter list also declares TapNodeTest here, ahead of its definition
    // below.
    std::function<void(class TapNodeTest&)> build;
    const char* script;
    const char* failure;  // "" when the script must pass, else a part of the failing line
    // The full list in order: an extra report or a swapped pair fails the row, and an empty list
    // means that no listener saw a touch end or be cancelled.
    std::vector<std::string> heard;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in messages instead
// of the raw bytes of the struct.
void PrintTo(const TapNodeCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest makes a new fixture for each row, so `scene` and `heard` start afresh and no report
// leaks from one row into the next.
class TapNodeTest : public ::testing::TestWithParam<TapNodeCase> {
public:
    // The screen is 200 wide and 300 high. The positions in the table depend on it: (100, 150) is
    // its middle, and x = 260 lies beyond its right edge.
    frosttest::Headless env{200, 300};
    Scene* scene = nullptr;
    std::vector<std::string> heard;

    // A 40 x 40 node centred on `at`; with a listener it claims touches
    // inside its box (or every touch) and reports each phase.
    Node* box(Node* parent, const std::string& name, Vec2 at, int z, bool listens = true, bool swallow = true,
              bool claimAll = false) {
        Node* n = Node::create();
        n->setName(name);
        n->setContentSize(Size(40, 40));
        // With the anchor in the middle, `at` is the centre of the box and so the point a tap
        // should hit: a box at (30, 40) spans 10 to 50 across and 20 to 60 up.
        n->setAnchorPoint(Vec2(0.5f, 0.5f));
        n->setPosition(at);
        parent->addChild(n, z);
        if (listens) listen(n, name, swallow, claimAll);
        return n;
    }
    // Ties a listener to `n` by scene-graph priority, so the node in front is asked first.
    // Returning true from onTouchBegan claims the touch, and only a claiming listener hears how it
    // ends. The later callbacks copy `name`, as the caller's string may be gone by the time they
    // run.
    void listen(Node* n, const std::string& name, bool swallow, bool claimAll) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [n, claimAll](Touch* t, Event*) {
            // getBoundingBox is in the parent's coordinates, so the touch is converted to that
            // space first. This keeps the test right for boxes nested in a panel, an overlay or a
            // scroll container.
            return claimAll || n->getBoundingBox().containsPoint(n->getParent()->convertToNodeSpace(t->getLocation()));
        };
        l->onTouchEnded = [this, name](Touch*, Event*) { heard.push_back(name + " ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { heard.push_back(name + " cancelled"); };
        n->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    }
    // A full-screen layer that takes every touch, like a modal overlay.
    Node* overlay(int z) {
        // Made without a listener, because the one added below must claim every touch. Growing the
        // node to 200 x 300 about its centre (100, 150) makes it cover the screen exactly, so a
        // child's position inside it equals its position on the screen.
        Node* o = box(scene, "Overlay", Vec2(100, 150), z, false);
        o->setContentSize(Size(200, 300));
        listen(o, "Overlay", true, true);
        return o;
    }

    // The frame lets the scene become the running one before `build` adds to it. The scene-change
    // row needs that, since it replaces a running scene.
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        env.frame();
    }
};

TEST_P(TapNodeTest, PlaysOrFailsAsAPlayerWouldSee) {
    const TapNodeCase& c = GetParam();
    // One more frame runs between building and playing, so a scene change asked for in `build` is
    // under way when the script starts.
    c.build(*this);
    env.frame();
    const frostcup::ParsedScript script = frostcup::parseScript(c.script);
    // A script that does not parse stops the row here, so a failure matched below comes from
    // playing a line and not from reading it.
    ASSERT_EQ(script.error, "");
    frostcup::ScriptRunner runner(env.view(), {}, nullptr, env.dir().path());
    const frostcup::ScriptResult result = runner.run(script.commands);
    if (std::string(c.failure).empty()) {
        EXPECT_EQ(result.exitStatus, 0) << result.failure;
    } else {
        // Only a part of the message is looked for, so a row may leave out the line number and
        // command that lead it.
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_NE(result.failure.find(c.failure), std::string::npos) << result.failure;
    }
    // Checked for failing rows too: a refused tap must not reach a listener as an ended touch.
    EXPECT_EQ(heard, c.heard);
}

const Vec2 kCentre(100, 150);

// The lambda at the end turns each row's name into the test's suffix, so names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Scenes, TapNodeTest,
    ::testing::Values(TapNodeCase{"TapsTheNodeAtItsCentre",
                                  [](TapNodeTest& t) { t.box(t.scene, "Btn", Vec2(30, 40), 0); },
                                  "expect-node Btn\ntap-node Btn",
                                  "",
                                  {"Btn ended"}},
                      TapNodeCase{"FrontMostOfTwoWins",
                                  [](TapNodeTest& t) {
                                      // Back listens under the silent Btn in the middle. Were that
                                      // Btn (z 1) chosen over the one at z 2, the touch at (100,
                                      // 150) would report "Back ended" instead of "Btn ended".
                                      t.box(t.scene, "Back", kCentre, 0, true, false);
                                      t.box(t.scene, "Btn", kCentre, 1, false);
                                      t.box(t.scene, "Btn", Vec2(30, 40), 2);
                                  },
                                  "tap-node Btn",
                                  "",
                                  {"Btn ended"}},
                      TapNodeCase{"AHiddenFrontNodeLeavesTheVisibleOneBehind",
                                  [](TapNodeTest& t) {
                                      t.box(t.scene, "Btn", Vec2(30, 40), 0);
                                      t.box(t.scene, "Btn", kCentre, 1)->setVisible(false);
                                  },
                                  "tap-node Btn",
                                  "",
                                  {"Btn ended"}},
                      TapNodeCase{"NoneOfThatName",
                                  [](TapNodeTest& t) { t.box(t.scene, "Other", kCentre, 0); },
                                  "tap-node Btn",
                                  "1: tap-node Btn: no node named Btn in the running scene",
                                  {}},
                      TapNodeCase{"HiddenByAnAncestor",
                                  [](TapNodeTest& t) {
                                      // Btn's own visible flag stays true, so the answer has to
                                      // come from walking up its parents. At (20, 20) in the 40 x
                                      // 40 panel it sits on the middle of the screen, which rules
                                      // out its position as the reason.
                                      Node* panel = t.box(t.scene, "Panel", kCentre, 0, false);
                                      panel->setVisible(false);
                                      t.box(panel, "Btn", Vec2(20, 20), 0);
                                  },
                                  "tap-node Btn",
                                  "the node Btn is hidden (its ancestor Panel (Node) is not visible)",
                                  {}},
                      TapNodeCase{"ScrolledOutOfSight",
                                  [](TapNodeTest& t) {
                                      auto* list = ScrollView::create(Size(100, 100));
                                      list->setPosition(50, 100);
                                      t.scene->addChild(list);
                                      t.box(list->getContainer(), "Btn", Vec2(50, 50), 0);
                                      // This box spans 150 to 190 across in a view 100 wide, so
                                      // none of it shows. Its higher z would make it the choice if
                                      // clipping were not considered.
                                      t.box(list->getContainer(), "Btn", Vec2(170, 50),
                                            1);  // in front, out of the view
                                  },
                                  "tap-node Btn",
                                  "",
                                  {"Btn ended"}},
                      TapNodeCase{"OnlyOutOfSight",
                                  [](TapNodeTest& t) {
                                      auto* list = ScrollView::create(Size(100, 100));
                                      list->setPosition(50, 100);
                                      t.scene->addChild(list);
                                      t.box(list->getContainer(), "Btn", Vec2(170, 50), 0);
                                  },
                                  "expect-node Btn",
                                  "the node Btn is scrolled out of sight in a ScrollView",
                                  {}},
                      TapNodeCase{"FullyTransparent",
                                  [](TapNodeTest& t) { t.box(t.scene, "Btn", kCentre, 0)->setOpacity(0); },
                                  "expect-node Btn",
                                  "the node Btn is fully transparent",
                                  {}},
                      TapNodeCase{"OffTheScreen",
                                  [](TapNodeTest& t) { t.box(t.scene, "Btn", Vec2(260, 150), 0); },
                                  "tap-node Btn",
                                  "its centre (260, 150) is off the screen",
                                  {}},
                      TapNodeCase{"CoveredByAnOverlayInFront",
                                  [](TapNodeTest& t) {
                                      // Overlay is asked first, claims the touch and swallows it,
                                      // so Btn hears nothing. The touch is then cancelled, not
                                      // ended, which keeps the overlay from acting on it as a tap.
                                      t.box(t.scene, "Btn", kCentre, 0);
                                      t.overlay(5);
                                  },
                                  "expect-node Btn\ntap-node Btn",
                                  "covered: Overlay (Node) took the touch",
                                  {"Overlay cancelled"}},
                      TapNodeCase{"ASwallowingLayerBehindDoesNotCover",
                                  [](TapNodeTest& t) {
                                      // The layer lies behind Btn, so the tap counts as uncovered.
                                      // Btn has no listener of its own, and the touch passes on to
                                      // Overlay and ends there as usual.
                                      t.overlay(-1);
                                      t.box(t.scene, "Btn", kCentre, 0, false);
                                  },
                                  "tap-node Btn",
                                  "",
                                  {"Overlay ended"}},
                      TapNodeCase{"AButtonOnTheOverlayItself",
                                  [](TapNodeTest& t) {
                                      // Btn is a child of Overlay and in front of it, so it is
                                      // asked first and swallows the touch. Neither Overlay nor
                                      // Under, both lying at the same point, may report anything.
                                      t.box(t.scene, "Under", kCentre, 0);
                                      t.box(t.overlay(5), "Btn", Vec2(100, 150), 1);
                                  },
                                  "tap-node Btn",
                                  "",
                                  {"Btn ended"}},
                      TapNodeCase{"ANonSwallowingListenerInFrontShares",
                                  [](TapNodeTest& t) {
                                      // Glass claims the touch without swallowing it, so Btn is
                                      // asked too and both hear the end, in the order they were
                                      // asked.
                                      t.box(t.scene, "Btn", kCentre, 0);
                                      t.box(t.scene, "Glass", kCentre, 5, true, false);
                                  },
                                  "tap-node Btn",
                                  "",
                                  {"Glass ended", "Btn ended"}},
                      TapNodeCase{
                          "CoveredByAFixedPriorityListener",
                          [](TapNodeTest& t) {
                              t.box(t.scene, "Btn", kCentre, 0);
                              // A negative fixed priority is asked before listeners tied to nodes.
                              // This one belongs to no node, so the message gives its priority
                              // where the other covered row gives a node's name.
                              auto* l = EventListenerTouchOneByOne::create();
                              l->setSwallowTouches(true);
                              l->onTouchBegan = [](Touch*, Event*) { return true; };
                              l->onTouchCancelled = [&t](Touch*, Event*) { t.heard.push_back("fixed cancelled"); };
                              Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, -5);
                          },
                          "tap-node Btn",
                          "covered: a listener of fixed priority -5",
                          {"fixed cancelled"}},
                      TapNodeCase{"DuringASceneChange",
                                  [](TapNodeTest& t) {
                                      // Btn exists only in the incoming scene. The fade lasts a
                                      // second and is still running when the line is played, so
                                      // the tap is refused before anything hears it.
                                      Scene* next = Scene::create();
                                      t.box(next, "Btn", kCentre, 0);
                                      Director::getInstance()->replaceScene(TransitionFade::create(1.0f, next));
                                  },
                                  "tap-node Btn",
                                  "a scene change is running and takes no touches",
                                  {}}),
    [](const ::testing::TestParamInfo<TapNodeCase>& info) { return std::string(info.param.name); });

}  // namespace
