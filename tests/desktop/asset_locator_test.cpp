// Which content pack a program plays: one still in its build folder plays the
// source tree's pack; an installed one plays the pack installed beside it or
// at the configured place, never the source tree's, even when that exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "AssetLocator.h"
#include "support/TempDir.h"

using frostcup::BuildPlaces;
using frostcup::locateAssets;

namespace fs = std::filesystem;

namespace {

class AssetLocator : public ::testing::Test {
protected:
    frosttest::TempDir dir;
    BuildPlaces places;

    void SetUp() override {
        places.buildDir = dir.file("build/desktop");
        places.sourceAssets = makePack("src/assets");
        places.installedAssets = dir.file("usr/share/frostcup/assets");
        places.relativeDataDir = "share";
        fs::create_directories(places.buildDir);
    }
    std::string makePack(const std::string& rel) {
        const std::string root = dir.file(rel);
        fs::create_directories(root + "/config");
        std::ofstream(root + "/config/cupandlid.plist") << "<plist/>";
        return root;
    }
};

TEST_F(AssetLocator, TheBuildTreeProgramPlaysTheSourcePack) {
    EXPECT_EQ(locateAssets("", places.buildDir + "/frostcup", places).found, places.sourceAssets);
}

TEST_F(AssetLocator, AnInstalledProgramPrefersThePackBesideIt) {
    const std::string beside = makePack("opt/frostcup/share/frostcup/assets");
    makePack("usr/share/frostcup/assets");
    EXPECT_EQ(locateAssets("", dir.file("opt/frostcup/bin/frostcup"), places).found, beside);
}

TEST_F(AssetLocator, AnInstalledProgramNeverFallsBackToTheSourceTree) {
    // Nothing installed beside it: the configured place, and without that nothing at all.
    const auto none = locateAssets("", dir.file("opt/frostcup/bin/frostcup"), places);
    EXPECT_EQ(none.found, "");
    for (const std::string& searched : none.searched) EXPECT_NE(searched, places.sourceAssets);
    makePack("usr/share/frostcup/assets");
    EXPECT_EQ(locateAssets("", dir.file("opt/frostcup/bin/frostcup"), places).found, places.installedAssets);
}

TEST_F(AssetLocator, AnExplicitFolderIsUsedOrRefused) {
    EXPECT_EQ(locateAssets(places.sourceAssets, "", places).found, places.sourceAssets);
    EXPECT_EQ(locateAssets(dir.file("nothing"), places.buildDir + "/frostcup", places).found, "");
}

}  // namespace
