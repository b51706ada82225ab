// The favourite store: what a save leaves on storage (three folders, one
// picture and one thumbnail of the same name, the right sizes and the right
// way up), that no save ever replaces an earlier picture, what a failed save
// reports, and how the folders are listed and paired.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "2d/RenderTexture.h"
#include "frame/AppDelegate.h"
#include "frame/FavoriteManager.h"
#include "platform/Image.h"
#include "support/DrinkPictures.h"
#include "support/Headless.h"
#include "support/LogCapture.h"
#include "support/StandInHost.h"
#include "support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Lists regular files directly inside dir, so the thumbnail folder does not show up among the
// pictures. A path that is not a directory gives an empty list, because directory_iterator would
// throw on it.
std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    if (!fs::is_directory(dir)) return names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) names.push_back(e.path().filename());
    // Directory order is unspecified; sorting lets the tests compare against fixed lists.
    std::sort(names.begin(), names.end());
    return names;
}

// Expects four bytes per pixel and rows without padding, row 0 first. In a 640 wide picture, x 320
// in row 2 starts at byte (2 * 640 + 320) * 4 = 6400. Neither x nor row is checked against the
// size.
Color4B pixelOf(const Image& img, int x, int row) {
    const uint8_t* p = img.getData() + (size_t(row) * img.getWidth() + x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FavoriteStore : public ::testing::Test {
protected:
    // The store is a singleton, so the scale is set again before each test. With 0.3 a 640 x 960
    // picture gets a 192 x 288 thumbnail.
    void SetUp() override { FavoriteManager::getInstance()->setThumbScale(0.3f); }
    // Drops the frozen clock, which would otherwise stay in force for later tests.
    void TearDown() override { AppDelegate::setTimeSource(nullptr); }

    // Saves one two-tone drink; returns what the completion heard (-1: not called).
    int save() {
        // The completion writes to this local by reference, so the tests count on it running
        // before saveToFavorite returns.
        int heard = -1;
        FavoriteManager::getInstance()->saveToFavorite(
            frosttest::twoToneDrink(), [&](bool ok) { heard = ok ? 1 : 0; }, "RoDoroza");
        return heard;
    }
    void freezeClock(long seconds, long micros) {
        // Captures by value, because the source is called long after freezeClock has returned.
        // Reads of the clock then give the same time until the next freeze or TearDown.
        AppDelegate::setTimeSource([=] { return AppDelegate::WallTime{seconds, micros}; });
    }

    // Members are built in this order and destroyed in reverse: host needs the path of storage,
    // and the two path strings below need it too.
    frosttest::Headless screen{640, 960};
    frosttest::TempDir storage;
    frosttest::StandInHost host{storage.path()};
    const std::string pictures = storage.path() + "/RoDoroza/fav";
    const std::string thumbnails = pictures + "/thumbnail";
};

}  // namespace

TEST_F(FavoriteStore, FirstSaveMakesTheFoldersAPictureAndItsThumbnail) {
    // Counted in milliseconds this is 1700000000123. Modulo 2^32 that leaves 3487918203, which as
    // a signed 32-bit number is -807049093.
    freezeClock(1700000000, 123456);
    EXPECT_EQ(save(), 1);
    // Asking for the name after the save still gives the one the save used, because the clock
    // stands still.
    const std::string name = std::to_string(FavoriteManager::clockName()) + ".png";
    EXPECT_EQ(namesIn(pictures), std::vector<std::string>{name});
    EXPECT_EQ(namesIn(thumbnails), std::vector<std::string>{name});
    EXPECT_TRUE(namesIn(storage.path() + "/RoDoroza").empty()) << "the root holds only the picture folder";
    EXPECT_EQ(name.front(), '-') << "this clock value wraps to a negative number and keeps its sign";

    // The picture has the full screen size, the thumbnail 0.3 of it on both sides.
    struct Expect {
        std::string path;
        int w, h;
    } files[] = {{pictures + "/" + name, 640, 960}, {thumbnails + "/" + name, 192, 288}};
    for (const Expect& f : files) {
        SCOPED_TRACE(f.path);
        Image img;
        // Fatal on failure, since the pixel checks below read the decoded data.
        ASSERT_TRUE(img.initWithImageFile(f.path));
        EXPECT_EQ(img.getWidth(), f.w);
        EXPECT_EQ(img.getHeight(), f.h);
        // Rows top-down as seen on screen: red above, blue below.
        EXPECT_TRUE(frosttest::colorNear(pixelOf(img, f.w / 2, 2), Color4B(230, 40, 60, 255), 3))
            << frosttest::describe(pixelOf(img, f.w / 2, 2));
        // Samples the third row from the bottom, as the check above does from the top, in the
        // middle column. A picture stored upside down would swap the two colours and fail both.
        EXPECT_TRUE(frosttest::colorNear(pixelOf(img, f.w / 2, f.h - 3), Color4B(40, 90, 230, 255), 3))
            << frosttest::describe(pixelOf(img, f.w / 2, f.h - 3));
    }
}

TEST_F(FavoriteStore, TwoSavesInOneMillisecondKeepBothPictures) {
    freezeClock(1700000000, 5000);
    const int32_t first = FavoriteManager::clockName();
    ASSERT_EQ(save(), 1);
    // Read before the second save, so that a save which overwrote the file would show as a
    // difference.
    const std::string firstBytes = bytesOf(pictures + "/" + std::to_string(first) + ".png");
    // The clock has not moved, so this save finds its first choice of name taken and has to go on
    // to the next number.
    ASSERT_EQ(save(), 1);
    const std::vector<std::string> want = {std::to_string(first) + ".png", std::to_string(first + 1) + ".png"};
    // Sorted as text to match namesIn, which for negative numbers can reverse the order of saving:
    // -807049210.png comes before -807049211.png, although the latter was saved first. The
    // unsorted want keeps the first save at index 0 for the byte check.
    std::vector<std::string> sortedWant = want;
    std::sort(sortedWant.begin(), sortedWant.end());
    EXPECT_EQ(namesIn(pictures), sortedWant);
    EXPECT_EQ(namesIn(thumbnails), sortedWant);
    EXPECT_EQ(bytesOf(pictures + "/" + want[0]), firstBytes) << "the first picture is untouched";
}

TEST_F(FavoriteStore, ASaveThatCannotWriteReportsFalseAndKeepsEarlierPictures) {
    freezeClock(1700000000, 0);
    ASSERT_EQ(save(), 1);
    const std::vector<std::string> before = namesIn(pictures);
    const std::string earlier = bytesOf(pictures + "/" + before[0]);
    // The thumbnail folder replaced by a file, the picture folder read-only
    // (root writes there anyway; the thumbnail still cannot be written).
    fs::remove_all(thumbnails);
    // The temporary stream closes at the end of the statement, so the file is in place before the
    // save starts.
    std::ofstream(thumbnails) << "in the way";
    chmod(pictures.c_str(), 0555);
    // Another second gives the failing save a name of its own, so it does not meet the earlier
    // picture by name.
    freezeClock(1700000001, 0);
    frosttest::LogCapture log;
    // Zero, not -1: a failed save must still call its completion.
    EXPECT_EQ(save(), 0);
    // Write permission returns before the fixture is torn down, as entries cannot be removed from
    // a folder without it.
    chmod(pictures.c_str(), 0755);
    EXPECT_EQ(bytesOf(pictures + "/" + before[0]), earlier);
    EXPECT_TRUE(log.contains("saving"));
}

TEST_F(FavoriteStore, EmptyCompletionIsAllowed) {
    // The clock is not frozen here, so the name is unknown and just the count is checked.
    FavoriteManager::getInstance()->saveToFavorite(frosttest::twoToneDrink(), nullptr, "RoDoroza");
    EXPECT_EQ(namesIn(pictures).size(), 1u);
}

TEST_F(FavoriteStore, ListingKeepsOnlyPngAndJpgFiles) {
    fs::create_directories(pictures + "/thumbnail");
    // A directory with a matching ending, which must not pass for a picture.
    fs::create_directories(pictures + "/folder.png");
    // The endings are matched in lower case and with their dot, so c.PNG, d.JPG and the bare name
    // png drop out. The file inside thumbnail shows that the listing does not descend.
    for (const char* f : {"b.png", "a.jpg", "c.PNG", "d.JPG", "e.txt", "png", "thumbnail/t.png"})
        std::ofstream(pictures + "/" + f) << "x";
    fs::create_symlink(pictures + "/b.png", pictures + "/link.png");
    // An entry already in the vector must survive: the listing appends and does not clear.
    std::vector<std::string> found = {"kept"};
    FavoriteManager::getInstance()->getFilesPathByDir(pictures, found);
    EXPECT_EQ(found, (std::vector<std::string>{"kept", pictures + "/a.jpg", pictures + "/b.png"}));

    // A folder that does not exist is an ordinary case: nothing is added and nothing is logged.
    frosttest::LogCapture log;
    std::vector<std::string> none;
    FavoriteManager::getInstance()->getFilesPathByDir(storage.file("not-there"), none);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(FavoriteStore, ClockNamesSortAsNumbersOldestFirst) {
    fs::create_directories(pictures);
    // Plain text order would put 12.png before 3.png. A name that is not a number, such as b.png,
    // goes after the numbers.
    for (const char* f : {"12.png", "b.png", "3.png", "-5.png", "-40.png"}) std::ofstream(pictures + "/" + f) << "x";
    std::vector<std::string> found;
    FavoriteManager::getInstance()->getFilesPathByDir(pictures, found);
    std::vector<std::string> names;
    for (const std::string& path : found) names.push_back(fs::path(path).filename());
    EXPECT_EQ(names, (std::vector<std::string>{"-40.png", "-5.png", "3.png", "12.png", "b.png"}));
}

TEST_F(FavoriteStore, PicturesPairWithThumbnailsByNameAndDamagedOnesAreSkipped) {
    // Writes the picture and a thumbnail of the same name, in mixed order so that the result shows
    // the sorting. The next three lines then break one pair each way.
    for (const char* n : {"30.png", "10.png", "20.png", "40.png"}) frosttest::placeFavorite(pictures, n, 64, 96);
    fs::remove(thumbnails + "/20.png");                                              // a picture without thumbnail
    std::ofstream(thumbnails + "/15.png") << "orphan";                               // a thumbnail without picture
    fs::resize_file(pictures + "/40.png", fs::file_size(pictures + "/40.png") / 2);  // cut short

    frosttest::LogCapture log;
    std::vector<std::string> pics, thumbs;
    FavoriteManager::getInstance()->obtainFavoritePaths(pics, thumbs, "RoDoroza");
    // The two lists run in parallel: the same index in both belongs to one favourite, so a half
    // pair has to be left out of both.
    EXPECT_EQ(pics, (std::vector<std::string>{pictures + "/10.png", pictures + "/30.png"}));
    EXPECT_EQ(thumbs, (std::vector<std::string>{thumbnails + "/10.png", thumbnails + "/30.png"}));
    EXPECT_TRUE(log.contains("20.png: it has no thumbnail"));
    EXPECT_TRUE(log.contains("15.png: its picture is gone"));
    EXPECT_TRUE(log.contains("40.png: the picture or its thumbnail is damaged"));
}

TEST_F(FavoriteStore, DeleteRemovesOneFile) {
    frosttest::placeFavorite(pictures, "1.png", 20, 30);
    // Deletes just the path it is given. The thumbnail stays, so a caller who wants the pair gone
    // must delete both files.
    FavoriteManager::getInstance()->deleteFile(pictures + "/1.png");
    EXPECT_TRUE(namesIn(pictures).empty());
    EXPECT_EQ(namesIn(thumbnails).size(), 1u);
}
