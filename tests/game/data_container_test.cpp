// The item catalogue: lists in file order, copies handed out, and missing
// files or keys giving empty lists with a clear log line.
#include <gtest/gtest.h>

#include <string>

#include "base/Director.h"
#include "frame/DataContainer.h"
#include "platform/FileUtils.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace engine;
using frosttest::GameHarness;
using frosttest::LogCapture;

namespace {

// Points the asset root at a fixture folder for one test.
class Catalogue : public ::testing::Test {
protected:
    // Drops the old FileUtils before setting the root, so nothing it remembered about an earlier
    // root can answer for the new one. Call it before any load.
    void useRoot(const std::string& root) {
        FileUtils::destroyInstance();
        FileUtils::getInstance()->setAssetRoot(root);
    }
    void TearDown() override { FileUtils::destroyInstance(); }
    // Nothing in this fixture resets the catalogue, so lists from an earlier test may still be in
    // it. Each test loads the lists whose contents it checks.
    DataContainer* data() { return DataContainer::getInstance(); }
    LogCapture log;
};

}  // namespace

TEST_F(Catalogue, ListsKeepTheOrderOfTheFiles) {
    useRoot(GameHarness::fixtureRoot());
    data()->loadCupsAndLidsInfoFromFile("config/cupandlid.plist");
    data()->loadTasteSelectBtnsInfoFromFile("config/taste_select.plist");
    data()->loadTasteSelectedHSBInfo("config/flavorhsb.plist");
    data()->loadDecorationInfo("config/decoration.plist");

    ValueVector cups = data()->getCupsInfo();
    ASSERT_EQ(cups.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const ValueMap& cup = cups.at(i).asValueMap();
        // The fixture numbers its cups from 0, so an id equal to the index proves that the order
        // was kept.
        EXPECT_EQ(cup.at("id").asInt(), i);
        EXPECT_EQ(cup.at("behindName").asString(), "cup_b" + std::to_string(i) + ".png");
        EXPECT_EQ(cup.at("frontName").asString(), "cup_f" + std::to_string(i) + ".png");
    }
    EXPECT_TRUE(cups.at(0).asValueMap().at("isFree").asBool());
    EXPECT_FALSE(cups.at(2).asValueMap().at("isFree").asBool());
    ASSERT_EQ(data()->getLidsInfo().size(), 2u);
    EXPECT_EQ(data()->getLidsInfo().at(1).asValueMap().at("frontName").asString(), "lid_f1.png");

    ValueVector flavours = data()->getTasteInfo();
    ASSERT_EQ(flavours.size(), 4u);
    EXPECT_EQ(flavours.at(0).asValueMap().at("IconName").asString(), "cherry.png");
    EXPECT_EQ(flavours.at(3).asValueMap().at("IconName").asString(), "grape.png");

    ValueVector colours = data()->getHSBInfo();
    ASSERT_EQ(colours.size(), 4u);
    EXPECT_EQ(colours.at(1).asValueMap().at("h").asInt(), 40);
    EXPECT_EQ(colours.at(1).asValueMap().at("b").asInt(), -5);
    EXPECT_EQ(colours.at(3).asValueMap().at("h").asInt(), -90);
    // Four colours for four flavours, so the check passes and logs nothing.
    EXPECT_TRUE(data()->checkColourTableCoversFlavours());

    // Two different kinds of zero: "fruits" is in the file with an empty array, while "hats" is
    // not a category at all. Neither may log a line.
    struct Count {
        const char* category;
        int items;
    } counts[] = {{"sprinkles", 3}, {"fruits", 0}, {"sticker", 2}, {"straw", 1}, {"scenes", 4}, {"hats", 0}};
    for (const Count& c : counts) EXPECT_EQ(data()->getDecorationCount(c.category), c.items) << c.category;
    // Five categories, with the empty one included; asking for "hats" above must not have added a
    // sixth.
    EXPECT_EQ(data()->getDecorationInfo().size(), 5u);
    // The message is built only when the check fails, so front() is not reached on an empty log.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(Catalogue, GettersHandOutCopies) {
    useRoot(GameHarness::fixtureRoot());
    data()->loadCupsAndLidsInfoFromFile("config/cupandlid.plist");
    // Clearing the returned list must leave the catalogue's own three cups in place, as the second
    // read shows.
    ValueVector cups = data()->getCupsInfo();
    cups.clear();
    ValueMap deco = data()->getDecorationInfo();
    deco.clear();
    EXPECT_EQ(data()->getCupsInfo().size(), 3u);
}

TEST_F(Catalogue, LoadingAgainReplacesTheLists) {
    useRoot(GameHarness::fixtureRoot());
    data()->loadCupsAndLidsInfoFromFile("config/cupandlid.plist");
    // The first load gave three cups and two lids, and this file has one cup and no lids.
    // Appending would give four and two; keeping the old list for a missing key would leave two
    // lids.
    data()->loadCupsAndLidsInfoFromFile("broken/config/cupandlid.plist");
    EXPECT_EQ(data()->getCupsInfo().size(), 1u);
    EXPECT_TRUE(data()->getLidsInfo().empty());
}

TEST_F(Catalogue, MissingFilesGiveEmptyListsAndNameTheFile) {
    frosttest::TempDir empty;
    useRoot(empty.path());
    // Pairs each loader with a check on the lists it fills, so that one loop covers all four
    // files.
    struct Case {
        const char* path;
        std::function<void(const std::string&)> load;
        std::function<bool()> isEmpty;
    } cases[] = {
        {"config/cupandlid.plist", [&](const std::string& p) { data()->loadCupsAndLidsInfoFromFile(p); },
         [&] { return data()->getCupsInfo().empty() && data()->getLidsInfo().empty(); }},
        {"config/taste_select.plist", [&](const std::string& p) { data()->loadTasteSelectBtnsInfoFromFile(p); },
         [&] { return data()->getTasteInfo().empty(); }},
        {"config/flavorhsb.plist", [&](const std::string& p) { data()->loadTasteSelectedHSBInfo(p); },
         [&] { return data()->getHSBInfo().empty(); }},
        {"config/decoration.plist", [&](const std::string& p) { data()->loadDecorationInfo(p); },
         [&] { return data()->getDecorationInfo().empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Clears what the previous case logged, so the expected line must come from this load.
        log.clear();
        c.load(c.path);
        // Also holds when an earlier test had filled the list: a missing file empties it.
        EXPECT_TRUE(c.isEmpty());
        EXPECT_TRUE(log.contains(std::string(c.path) + " is missing"));
    }
}

TEST_F(Catalogue, MissingOrWrongKeysGiveEmptyListsWithALogLine) {
    useRoot(GameHarness::fixtureRoot());
    data()->loadCupsAndLidsInfoFromFile("broken/config/cupandlid.plist");
    // A missing "lid" key costs only the lids; the cup in the same file is still used.
    EXPECT_EQ(data()->getCupsInfo().size(), 1u);
    EXPECT_TRUE(data()->getLidsInfo().empty());
    EXPECT_TRUE(log.contains("has no key \"lid\""));

    data()->loadTasteSelectBtnsInfoFromFile("broken/config/taste_select.plist");
    EXPECT_TRUE(data()->getTasteInfo().empty());
    // Here the key exists but holds the wrong type, which gets its own wording in the log.
    EXPECT_TRUE(log.contains("\"flavor\" is not an array"));

    data()->loadDecorationInfo("broken/config/decoration.plist");
    // Categories are read independently, so the missing ones count as 0 while "sprinkles" keeps
    // its item.
    EXPECT_EQ(data()->getDecorationCount("sprinkles"), 1);
    EXPECT_EQ(data()->getDecorationCount("straw"), 0);
    EXPECT_TRUE(log.contains("no array \"straw\""));
    EXPECT_TRUE(log.contains("no array \"scenes\""));
    EXPECT_FALSE(log.contains("no array \"fruits\""));  // present, only empty

    log.clear();
    data()->loadCupsAndLidsInfoFromFile("broken/config/garbled.plist");
    // One cup was loaded at the start of this test, so an empty list shows that an unreadable file
    // replaces the old contents too.
    EXPECT_TRUE(data()->getCupsInfo().empty());
    EXPECT_TRUE(log.contains("garbled.plist"));
}

TEST_F(Catalogue, ShortColourTableIsReported) {
    useRoot(GameHarness::fixtureRoot());
    data()->loadTasteSelectBtnsInfoFromFile("config/taste_select.plist");
    data()->loadTasteSelectedHSBInfo("broken/config/flavorhsb.plist");
    // One colour against four flavours: the check returns false, and its log line gives both
    // numbers.
    EXPECT_FALSE(data()->checkColourTableCoversFlavours());
    EXPECT_TRUE(log.contains("1 entries for 4 flavours"));
}

// Does not use the fixture, because the harness takes the asset root as an option and has its own
// log. Startup itself must attempt all four catalogue files.
TEST(CatalogueAtStartup, GameStartsWithNoContentAtAll) {
    frosttest::TempDir empty;
    GameHarness::Options o;
    o.assetRoot = empty.path();
    GameHarness game(o);
    // Half a second is short enough that the loading scene is still showing when it is looked up
    // below.
    game.advance(0.5f);
    EXPECT_TRUE(DataContainer::getInstance()->getCupsInfo().empty());
    EXPECT_TRUE(DataContainer::getInstance()->getDecorationInfo().empty());
    for (const char* f : {"cupandlid", "taste_select", "flavorhsb", "decoration"})
        EXPECT_TRUE(game.log().contains(std::string("config/") + f + ".plist is missing")) << f;
    EXPECT_NE(game.findByName("LoadingLayer"), nullptr);
}
