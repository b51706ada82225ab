// Armatures: loading a file in our JSON format, bones as z-ordered sprites
// with pictures beside the file, the rest-pose content size, playing by index
// with the loop setting from the data, keyframe interpolation through the bone
// hierarchy, pausing with the node, and malformed or missing files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine.h"
#include "support/CaseName.h"
#include "support/Headless.h"
#include "support/LogCapture.h"
#include "support/TestPictures.h"

using namespace engine;

namespace {

// Writes armature files and pictures into the test's folder, registers them with
// ArmatureDataManager, then builds an Armature by name and reads its bone sprites. The manager is
// one shared instance, so the fixture destroys it before and after each test; otherwise names from
// an earlier test could still be found. Playback tests go from addArmatureFileInfo() to create()
// and play(), then advance the frame clock. Their expected numbers come straight from the hero
// data below, so a change there changes them too. Broken files have to be logged and refused as a
// whole.
const char* const kHero = R"({
  "format": "frost-armature", "version": 1,
  "armatures": [{
    "name": "hero",
    "bones": [
      { "name": "body", "parent": "", "image": "parts/body.png", "x": 0, "y": 0, "z": 1 },
      { "name": "head", "parent": "body", "image": "parts/head.png", "x": 0, "y": 30, "z": 2 },
      { "name": "arm", "parent": "body", "image": "parts/arm.png", "x": 10, "y": 0, "anchorX": 0, "z": 0 },
      { "name": "hat", "parent": "head", "image": "", "y": 10, "z": 3 }
    ],
    "animations": [
      { "name": "nod", "duration": 1.0, "loop": true, "tracks": {
          "head": [ { "t": 0, "rotation": 0 }, { "t": 0.5, "rotation": 20 }, { "t": 1.0, "rotation": 0 } ] } },
      { "name": "fade", "duration": 0.5, "loop": false, "tracks": {
          "body": [ { "t": 0, "opacity": 255 }, { "t": 0.5, "opacity": 0, "ease": "in" } ] } },
      { "name": "turn", "duration": 1.0, "tracks": {
          "body": [ { "t": 0, "rotation": 0 }, { "t": 1.0, "rotation": 90 } ] } }
    ]
  }]
})";

// Returns void because a fatal gtest assertion needs that; on failure it leaves this function
// only, and SetUp carries on with the failure recorded.
void writePicture(const std::string& path, int w, int h) {
    ASSERT_TRUE(frosttest::writeSolidPng(path, w, h, Color4B(200, 200, 200, 200)));
}

class ArmatureTest : public ::testing::Test {
protected:
    frosttest::Headless env{128, 128};
    Scene* scene = nullptr;
    std::string file;

    void SetUp() override {
        ArmatureDataManager::destroyInstance();
        // An ofstream does not create folders, so this comes before any file is written. The parts
        // folder sits beside the armature file because the image paths are relative to it.
        FileUtils::getInstance()->createDirectory(env.dir().file("mimbo/parts"));
        writePicture(env.dir().file("mimbo/parts/body.png"), 20, 40);
        writePicture(env.dir().file("mimbo/parts/head.png"), 10, 10);
        writePicture(env.dir().file("mimbo/parts/arm.png"), 16, 4);
        file = write("mimbo/hero.ExportJson", kHero);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        env.frame();
    }
    void TearDown() override { ArmatureDataManager::destroyInstance(); }

    std::string write(const std::string& name, const std::string& text) {
        std::string path = env.dir().file(name);
        // The temporary stream closes at the end of this statement, so the text is written out
        // before a loader opens the path.
        std::ofstream(path) << text;
        return path;
    }
    Armature* hero() {
        // A method that returns a value can't use ASSERT, so a failed load is only recorded and
        // the result may be null; callers check that before they use it.
        EXPECT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(file));
        Armature* a = Armature::create("hero");
        if (a) scene->addChild(a);
        return a;
    }
    static Vec2 worldOf(Node* n) { return n->convertToWorldSpace(n->getAnchorPointInPoints()); }
};

TEST_F(ArmatureTest, BonesAreSpritesOrderedByZWithTheirPictures) {
    Armature* a = hero();
    ASSERT_NE(a, nullptr);
    // Sorted by hand, since no frame runs between creation and the check. The data lists body,
    // head, arm and hat with z 1, 2, 0 and 3, which gives the order below. Head and hat appear
    // here too: bones with a parent bone are still direct children of the armature.
    a->sortAllChildren();
    std::vector<std::string> order;
    for (Node* c : a->getChildren()) order.push_back(c->getName());
    EXPECT_EQ(order, (std::vector<std::string>{"arm", "body", "head", "hat"}));
    EXPECT_EQ(a->getBoneSprite("body")->getContentSize(), Size(20, 40));
    EXPECT_EQ(a->getBoneSprite("hat")->getTexture(), nullptr) << "a bone without a picture";
}

TEST_F(ArmatureTest, ContentSizeIsTheRestPoseBoxAndThePositionPlacesTheOrigin) {
    // The hat sits at (0, 40) but has no picture, so it must not stretch the box; counted, it
    // would make the height 60 instead of 55.
    Armature* a = hero();
    ASSERT_NE(a, nullptr);
    // body (-10,-20)-(10,20), head (-5,25)-(5,35), arm (10,-2)-(26,2).
    EXPECT_TRUE(a->getContentSize().equals(Size(36, 55), 1e-3f)) << toString(a->getContentSize());
    // The position says where the armature's origin goes, not the corner of its box: the body
    // lands on (64, 64), the head 30 above it, and the box starts at 64 - 10 = 54 and 64 - 20 =
    // 44.
    a->setPosition(64, 64);
    EXPECT_TRUE(worldOf(a->getBoneSprite("body")).equals(Vec2(64, 64), 1e-3f));
    EXPECT_TRUE(worldOf(a->getBoneSprite("head")).equals(Vec2(64, 94), 1e-3f));
    EXPECT_TRUE(a->getBoundingBox().equals(Rect(54, 44, 36, 55), 1e-3f)) << toString(a->getBoundingBox());
}

TEST_F(ArmatureTest, PlayWithIndexLoopsAsTheDataSaysAndPausesWithTheNode) {
    Armature* a = hero();
    ASSERT_NE(a, nullptr);
    a->getAnimation()->playWithIndex(0, -1, -1);
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "nod");
    Sprite* head = a->getBoneSprite("head");
    env.advance(0.25f);
    EXPECT_NEAR(head->getRotation(), 10, 0.5);
    env.advance(0.5f);  // t = 0.75
    EXPECT_NEAR(head->getRotation(), 10, 0.5);
    env.advance(0.5f);  // t = 1.25: looped
    // The time has wrapped to 0.25 s, so 10 degrees again; a nod that stopped at its end would
    // show 0.
    EXPECT_NEAR(head->getRotation(), 10, 0.5);
    EXPECT_TRUE(a->getAnimation()->isPlaying());

    a->pause();
    const float held = head->getRotation();
    env.advance(0.2f);
    EXPECT_EQ(head->getRotation(), held);
    a->resume();
    // 0.2 s takes the nod from 0.25 to 0.45 s, about 18 degrees. Half a second would land on 0.75
    // s, which is 10 degrees again and looks like no movement.
    env.advance(0.2f);
    EXPECT_NE(head->getRotation(), held);
}

TEST_F(ArmatureTest, OneShotHoldsItsLastPoseAndEasesIn) {
    Armature* a = hero();
    ASSERT_NE(a, nullptr);
    std::vector<MovementEventType> events;
    a->getAnimation()->setMovementEventCallFunc([&](Armature*, MovementEventType t, const std::string& id) {
        if (id == "fade") events.push_back(t);
    });
    a->getAnimation()->play("fade");
    // The ease is written on the key at 0.5 s, so a key's ease shapes the stretch that leads up to
    // it, not the one after.
    env.advance(0.25f);
    // "in" ease: u^2 at u = 0.5 gives a quarter of the way.
    EXPECT_NEAR(a->getBoneSprite("body")->getOpacity(), 255 - 255 * 0.25, 3);
    // Children fade with their parent bone.
    EXPECT_NEAR(a->getBoneSprite("head")->getOpacity(), 255 - 255 * 0.25, 3);
    // This runs 0.25 s past the end: the last pose must hold, and COMPLETE must not come a second
    // time.
    env.advance(0.5f);
    EXPECT_EQ(a->getBoneSprite("body")->getOpacity(), 0);
    EXPECT_TRUE(a->getAnimation()->isComplete());
    EXPECT_EQ(events, (std::vector<MovementEventType>{MovementEventType::START, MovementEventType::COMPLETE}));
}

TEST_F(ArmatureTest, ChildBonesFollowTheirParentsRotation) {
    Armature* a = hero();
    ASSERT_NE(a, nullptr);
    // Loop is passed as 0, because at exactly 1 s a looping turn could wrap back to 0 degrees.
    a->getAnimation()->play("turn", -1, 0);
    env.advance(1.0f);
    // Body turned 90 degrees clockwise: the head, 30 above, is now 30 to the right.
    Vec2 head = a->getBoneSprite("head")->getPosition() - a->getBoneSprite("body")->getPosition();
    EXPECT_TRUE(head.equals(Vec2(30, 0), 0.05f)) << toString(head);
    EXPECT_NEAR(a->getBoneSprite("head")->getRotation(), 90, 0.01);
}

TEST_F(ArmatureTest, UnknownNamesLogAndChangeNothing) {
    Armature* a = hero();
    ASSERT_NE(a, nullptr);
    frosttest::LogCapture logs;
    EXPECT_EQ(Armature::create("villain"), nullptr);
    EXPECT_TRUE(logs.contains("villain"));
    a->getAnimation()->play("dance");
    EXPECT_TRUE(logs.contains("dance"));
    a->getAnimation()->playWithIndex(7);
    // The hero has animations 0 to 2 and nothing was playing, so the name has to stay empty after
    // both failed calls.
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "");
}

TEST_F(ArmatureTest, MissingPictureLogsButTheArmatureStillBuilds) {
    write("mimbo/ghost.ExportJson",
          R"({"armatures":[{"name":"ghost","bones":[{"name":"sheet","image":"parts/sheet.png"}]}]})");
    // Capture starts before loading, so the message counts whether the load or the build reports
    // it.
    frosttest::LogCapture logs;
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(env.dir().file("mimbo/ghost.ExportJson")));
    Armature* a = Armature::create("ghost");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(logs.contains("sheet.png"));
}

TEST_F(ArmatureTest, TinyLoopDurationStillAdvancesInOneStep) {
    // Wrapping by repeated subtraction took 0.25 / 1e-9 steps here, and never
    // ended once time - duration rounded back to time.
    write("mimbo/blink.ExportJson", R"({"armatures":[{"name":"blink","bones":[{"name":"a"}],
        "animations":[{"name":"m","duration":1e-9,"loop":true,"tracks":{"a":[{"t":0,"x":3}]}}]}]})");
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(env.dir().file("mimbo/blink.ExportJson")));
    Armature* a = Armature::create("blink");
    ASSERT_NE(a, nullptr);
    a->getAnimation()->playWithIndex(0);
    // One step covers 250 million loop lengths. It is made by hand, as the armature is not in the
    // scene and no frame would reach it.
    a->update(0.25f);
    EXPECT_GE(a->getAnimation()->getCurrentTime(), 0.0f);
    EXPECT_LT(a->getAnimation()->getCurrentTime(), 1e-9f);
    EXPECT_TRUE(a->getAnimation()->isPlaying());
}

TEST_F(ArmatureTest, VeryDeepNestingDoesNotExhaustTheStack) {
    std::string open, close;
    // A parser that recurses once per bracket would need 100000 nested calls here, enough to
    // overflow a usual stack.
    for (int i = 0; i < 100000; ++i) open += "[", close += "]";
    // Unknown keys are ignored, however deep; an unclosed nest is invalid JSON.
    write("deep.ExportJson", R"({"armatures":[{"name":"deep","bones":[{"name":"a"}],"tool":)" + open + close + "}]}");
    write("unclosed.ExportJson", R"({"armatures":[{"name":"open","bones":[],"tool":)" + open);
    frosttest::LogCapture logs;
    EXPECT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(env.dir().file("deep.ExportJson")));
    EXPECT_NE(Armature::create("deep"), nullptr);
    EXPECT_FALSE(ArmatureDataManager::getInstance()->addArmatureFileInfo(env.dir().file("unclosed.ExportJson")));
    EXPECT_TRUE(logs.contains("not valid JSON"));
}

struct BadFileCase {
    const char* name;
    const char* text;     // null: the file does not exist
    const char* problem;  // part of the log line
};

class ArmatureBadFileTest : public ArmatureTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(ArmatureBadFileTest, LogsTheFileAndRegistersNothing) {
    const BadFileCase& c = GetParam();
    std::string path = env.dir().file("broken.ExportJson");
    // With a null text nothing is written, so the loader meets a path with no file behind it.
    if (c.text) write("broken.ExportJson", c.text);
    frosttest::LogCapture logs;
    EXPECT_FALSE(ArmatureDataManager::getInstance()->addArmatureFileInfo(path)) << c.name;
    EXPECT_TRUE(logs.contains("broken.ExportJson")) << c.name;
    EXPECT_TRUE(logs.contains(c.problem)) << c.name;
    // The first armature in these files is always named "bad": none of it is kept.
    EXPECT_EQ(ArmatureDataManager::getInstance()->getArmatureData("bad"), nullptr) << c.name;
    EXPECT_EQ(Armature::create("bad"), nullptr);
}

// The format key may be absent, as in the ghost and blink files above, but a wrong value is
// refused. A parent must be listed before its child, so 'a' fails even though its parent 'b'
// exists further on. Key times must not go down: 0.1 after 0.5 fails. 1e300 exceeds the largest
// float, about 3.4e38, and 1e30 the largest int, so both are valid JSON yet fail the range check.
INSTANTIATE_TEST_SUITE_P(
    Files, ArmatureBadFileTest,
    ::testing::Values(
        BadFileCase{"missing", nullptr, "cannot find"}, BadFileCase{"not json", "{\"armatures\": [", "not valid JSON"},
        BadFileCase{"no armatures", "{\"format\": \"frost-armature\"}", "armatures"},
        BadFileCase{"wrong format", R"({"format":"other","armatures":[{"name":"bad","bones":[]}]})", "format"},
        BadFileCase{"parent after child",
                    R"({"armatures":[{"name":"bad","bones":[{"name":"a","parent":"b"},{"name":"b"}]}]})", "parent"},
        BadFileCase{"text for a number", R"({"armatures":[{"name":"bad","bones":[{"name":"a","x":"ten"}]}]})", "'x'"},
        BadFileCase{"unsorted keyframes",
                    R"({"armatures":[{"name":"bad","bones":[{"name":"a"}],"animations":[{"name":"m","duration":1,
                       "tracks":{"a":[{"t":0.5},{"t":0.1}]}}]}]})",
                    "sorted"},
        BadFileCase{"unknown ease",
                    R"({"armatures":[{"name":"bad","bones":[{"name":"a"}],"animations":[{"name":"m","duration":1,
                       "tracks":{"a":[{"t":0,"ease":"bouncy"}]}}]}]})",
                    "bouncy"},
        BadFileCase{"track of no bone",
                    R"({"armatures":[{"name":"bad","bones":[{"name":"a"}],"animations":[{"name":"m","duration":1,
                       "tracks":{"b":[{"t":0}]}}]}]})",
                    "no such bone"},
        BadFileCase{"bone twice", R"({"armatures":[{"name":"bad","bones":[{"name":"a"},{"name":"b","parent":"a"},
                       {"name":"a"}]}]})",
                    "bone 'a' appears twice"},
        BadFileCase{"animation twice",
                    R"({"armatures":[{"name":"bad","bones":[{"name":"a"}],"animations":[{"name":"m"},{"name":"m"}]}]})",
                    "animation 'm' appears twice"},
        // Beyond the float range: narrowing it is undefined.
        BadFileCase{"x beyond float", R"({"armatures":[{"name":"bad","bones":[{"name":"a","x":1e300}]}]})",
                    "'x' is out of range"},
        BadFileCase{"z beyond int", R"({"armatures":[{"name":"bad","bones":[{"name":"a","z":1e30}]}]})",
                    "'z' is out of range"},
        // A good armature followed by a broken one: the good one is not kept either.
        BadFileCase{"second armature broken",
                    R"({"armatures":[{"name":"bad","bones":[{"name":"a"}]},{"name":"worse","bones":7}]})", "bones"}),
    frosttest::CaseName{});

}  // namespace
