// The facade's album save: a bare file name lands in the host's storage
// folder and the host hears of it; a name that would leave the folder, or
// no host folder at all, saves nothing and says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "support/StandInHost.h"
#include "support/TempDir.h"
#include "utils/YpoSystemFunction.h"

namespace fs = std::filesystem;

namespace {

// One file name to try: name labels the case in the test output, and saved tells whether the album
// save must succeed.
struct AlbumCase {
    const char* name;
    std::string fileName;
    bool saved;
};

class SaveToAlbum : public ::testing::TestWithParam<AlbumCase> {};

// Keeps each path the facade announces, so a test can check both that the host was told and how
// often.
struct RecordingHost : frosttest::StandInHost {
    using StandInHost::StandInHost;
    void refreshDCIM(const std::string& path) override { refreshed.push_back(path); }
    std::vector<std::string> refreshed;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const AlbumCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

TEST_P(SaveToAlbum, OnlyABareNameIsWrittenIntoStorage) {
    frosttest::TempDir dir;
    // Storage is a subfolder of the temporary folder, so "../escape.png" would land at
    // dir/escape.png, still inside the temporary folder, where the last check looks for it.
    const std::string storage = dir.file("storage");
    fs::create_directories(storage);
    RecordingHost host(storage);
    std::vector<uint8_t> pixels(4 * 4 * 4, 200);
    engine::Image image;
    ASSERT_TRUE(image.initWithRawData(pixels.data(), pixels.size(), 4, 4));

    // Three states: -1 means the callback never ran, 0 means it heard false, 1 means true. A
    // forgotten callback therefore fails the saved and the refused cases alike.
    int heard = -1;
    YpoSystemFunction().saveToAlbum(
        &image, [&](bool ok) { heard = ok; }, GetParam().fileName);
    EXPECT_EQ(heard, GetParam().saved ? 1 : 0);
    if (GetParam().saved) {
        EXPECT_TRUE(fs::exists(storage + "/" + GetParam().fileName));
        EXPECT_EQ(host.refreshed, std::vector<std::string>{storage + "/" + GetParam().fileName});
    } else {
        EXPECT_TRUE(host.refreshed.empty());
        EXPECT_FALSE(fs::exists(dir.file("escape.png")));
    }
}

INSTANTIATE_TEST_SUITE_P(Names, SaveToAlbum,
                         ::testing::Values(AlbumCase{"BareName", "drink.png", true},
                                           AlbumCase{"ParentFolder", "../escape.png", false},
                                           AlbumCase{"SubFolder", "sub/escape.png", false},
                                           AlbumCase{"Empty", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// No host is constructed here, yet the callback must still run, with false.
TEST(SaveToAlbumWithoutHost, SavesNothing) {
    std::vector<uint8_t> pixels(4 * 4 * 4, 200);
    engine::Image image;
    ASSERT_TRUE(image.initWithRawData(pixels.data(), pixels.size(), 4, 4));
    int heard = -1;
    YpoSystemFunction().saveToAlbum(
        &image, [&](bool ok) { heard = ok; }, "drink.png");
    EXPECT_EQ(heard, 0);
}
