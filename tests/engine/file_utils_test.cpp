// FileUtils' paths and folders: relative roots resolve once, folders the
// game makes are private, and leftovers of an interrupted write go.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/UserDefault.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "support/TempDir.h"

using engine::FileUtils;
namespace fs = std::filesystem;

namespace {

// Checks path resolving, folder creation and the clearing of temporary files against the real file
// system, inside a temporary folder. SetUp makes that folder the current one, so relative names
// such as "b" or "data" land in it. FileUtils and UserDefault are process-wide, so TearDown resets
// them to keep one test's roots out of the next.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::destroyInstance();
        _oldCwd = fs::current_path();
        fs::current_path(_tmp.path());
    }
    void TearDown() override {
        // Done before the fixture's members are destroyed, so the process no longer stands in the
        // temporary folder when _tmp goes.
        fs::current_path(_oldCwd);
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setStoreFilePath("");
        FileUtils::destroyInstance();
    }
    FileUtils* files() { return FileUtils::getInstance(); }

    static void writePicture(const std::string& path) {
        // 4 x 4 pixels of 4 bytes each, 64 bytes in all.
        const std::vector<uint8_t> pixels(4 * 4 * 4, 200);
        engine::Image image;
        ASSERT_TRUE(image.initWithRawData(pixels.data(), pixels.size(), 4, 4));
        ASSERT_TRUE(image.saveToFile(path, false));
    }

    static unsigned modeOf(const std::string& path) {
        struct stat st {};
        // The mask drops the file type bits and keeps the permissions. A path that can't be read
        // gives 0, which fails a comparison with 0700.
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    frosttest::TempDir _tmp;
    fs::path _oldCwd;
};

TEST_F(FileUtilsTest, RelativeRootsAreResolvedOnce) {
    fs::create_directories("b/loading");
    writePicture(_tmp.path() + "/b/loading/bg.png");
    files()->setAssetRoot("b");
    // Neither folder of this path has been made by the test; resolving still yields an absolute
    // path with a closing slash.
    files()->setWritablePath("data/writable");

    EXPECT_EQ(files()->getAssetRoot(), _tmp.path() + "/b/");
    EXPECT_EQ(files()->getWritablePath(), _tmp.path() + "/data/writable/");
    const std::string once = files()->fullPathForFilename("loading/bg.png");
    EXPECT_EQ(once, _tmp.path() + "/b/loading/bg.png");
    EXPECT_EQ(files()->fullPathForFilename(once), once) << "a resolved path is not prefixed again";
    engine::Image image;
    EXPECT_TRUE(image.initWithImageFile(once)) << "what the texture cache hands to the image loads";

    // Moving elsewhere later changes nothing: the roots were made absolute.
    fs::current_path(_oldCwd);
    // A root kept as "b" would now be looked up under the old current folder and miss the picture.
    EXPECT_EQ(files()->fullPathForFilename("loading/bg.png"), once);
    // The test never sets the store path itself; it follows from the writable path.
    EXPECT_EQ(engine::UserDefault::getStoreFilePath(), _tmp.path() + "/data/writable/UserDefault.sqlite");
}

TEST_F(FileUtilsTest, FoldersAreMadeForThisAccountOnly) {
    const std::string deep = _tmp.path() + "/a/b/c";
    std::string error;
    ASSERT_TRUE(files()->createDirectory(deep, &error)) << error;
    // The folders made on the way count too, not just the deepest one.
    for (const std::string& dir : {_tmp.path() + "/a", _tmp.path() + "/a/b", deep})
        EXPECT_EQ(modeOf(dir), 0700u) << dir;
    EXPECT_TRUE(files()->createDirectory(deep)) << "an existing folder is fine";

    // The unnamed stream closes at the end of the statement, so the file is complete on disk
    // before the next call.
    std::ofstream(_tmp.path() + "/file") << "x";
    // A plain file stands where a folder is needed, and the error has to name that path.
    EXPECT_FALSE(files()->createDirectory(_tmp.path() + "/file/sub", &error));
    EXPECT_NE(error.find(_tmp.path() + "/file"), std::string::npos) << error;
}

TEST_F(FileUtilsTest, LeftoversOfInterruptedWritesAreRemoved) {
    fs::create_directories("data/storage/favorites");
    writePicture(_tmp.path() + "/data/MyJuice.png");
    std::ofstream("data/MyJuice.png.tmp") << "half a picture";
    // Two folders further down, so the clearing must descend into subfolders to reach a count of
    // 2.
    std::ofstream("data/storage/favorites/3.png.tmp") << "half";
    std::ofstream("data/notes.txt") << "kept";

    EXPECT_EQ(files()->removeInterruptedWrites(_tmp.path() + "/data"), 2);
    EXPECT_TRUE(fs::exists("data/MyJuice.png"));
    EXPECT_TRUE(fs::exists("data/notes.txt"));
    EXPECT_FALSE(fs::exists("data/MyJuice.png.tmp"));
    EXPECT_FALSE(fs::exists("data/storage/favorites/3.png.tmp"));
    // A folder that doesn't exist counts as nothing to remove.
    EXPECT_EQ(files()->removeInterruptedWrites(_tmp.path() + "/missing"), 0);
}

}  // namespace
