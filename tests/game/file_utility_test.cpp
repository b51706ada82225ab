// The file utility: path joins and splits, directory creation under the
// user's umask, file tests that do not follow links, and emptying a tree.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/FileUtility.h"
#include "platform/FileUtils.h"
#include "support/StandInHost.h"
#include "support/TempDir.h"
#include "utils/SystemFunctionManager.h"

using frosttest::TempDir;
namespace fs = std::filesystem;

namespace {

// Serves both suites below. The name becomes part of the test's name, so it must be unique within
// its suite and hold letters, digits or underscores.
struct PathCase {
    const char* name;
    std::string a, b;  // directory and file name, or (for splits) the path
    std::string want;
};

// Two empty fixtures, because value lists are bound to a fixture type and joins and splits need
// different ones.
class FileUtilityJoin : public ::testing::TestWithParam<PathCase> {};
class FileUtilitySplit : public ::testing::TestWithParam<PathCase> {};

std::string caseName(const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; }

// Replaces an existing file but creates no parent folders. The stream closes before the call
// returns, so the next line sees the complete file.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

}  // namespace

TEST_P(FileUtilityJoin, JoinsWithOneSlash) {
    EXPECT_EQ(FileUtility::get_file_path(GetParam().a, GetParam().b), GetParam().want);
}

// An empty directory adds no slash, since "/b" would point at the root instead of the current
// folder. The 5000 character case goes past the usual 4096 byte path limit, so the join must not
// depend on a fixed buffer of that size.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileUtilityJoin,
    ::testing::Values(PathCase{"TrailingSlash", "/a/", "b", "/a/b"}, PathCase{"NoTrailingSlash", "/a", "b", "/a/b"},
                      PathCase{"Relative", "a/b", "c.png", "a/b/c.png"}, PathCase{"RootDirectory", "/", "x", "/x"},
                      PathCase{"EmptyDirectoryKeepsTheNameRelative", "", "b", "b"},
                      PathCase{"LongPathsAreNotCut", std::string(5000, 'd'), "n", std::string(5000, 'd') + "/n"}),
    caseName);

// Cuts at the last slash, but only if it stands at index 2 or later; otherwise the whole input
// comes back.
TEST_P(FileUtilitySplit, DirectoryPart) { EXPECT_EQ(FileUtility::getFileDirectory(GetParam().a), GetParam().want); }

// In "ab/c" the slash is at index 2, which leaves "ab". In "a/b" it is at index 1 and in "/b" at
// 0, so both return unchanged, as does a name without a slash.
INSTANTIATE_TEST_SUITE_P(Cases, FileUtilitySplit,
                         ::testing::Values(PathCase{"FileInFolder", "/sdcard/RoDoroza/1.png", "", "/sdcard/RoDoroza"},
                                           PathCase{"SlashAtOneKeepsAll", "a/b", "", "a/b"},
                                           PathCase{"SlashAtZeroKeepsAll", "/b", "", "/b"},
                                           PathCase{"SlashAtTwo", "ab/c", "", "ab"},
                                           PathCase{"NoSlash", "file.png", "", "file.png"},
                                           PathCase{"Empty", "", "", ""}),
                         caseName);

TEST(FileUtility, StoragePathIsTheHostsWithASlashOrTheRoot) {
    // The manager is a singleton and may still hold a host from an earlier test.
    SystemFunctionManager::getInstance()->setHost(nullptr);
    EXPECT_EQ(FileUtility::getStoragePath(), "/");
    frosttest::StandInHost host("/media/card");
    EXPECT_EQ(FileUtility::getStoragePath(), "/media/card/");
}

TEST(FileUtility, CreateDirectoryHonoursTheUmaskAndLeavesIt) {
    TempDir dir;
    // Mode 0777 without the bits of 027 leaves 0750, the value expected below.
    const mode_t before = umask(027);
    const std::string made = dir.file("made");
    EXPECT_TRUE(FileUtility::createDirectory(made));
    // The umask can be read only by setting it, so this one call both fetches the current value
    // and restores the old one. It comes before the fatal check, so a failure there cannot leave
    // the mask changed for other tests.
    const mode_t after = umask(before);
    EXPECT_EQ(after, mode_t(027)) << "the process's umask was changed";
    struct stat st;
    ASSERT_EQ(stat(made.c_str(), &st), 0);
    // st_mode also holds the file type, which the mask 0777 strips.
    EXPECT_EQ(st.st_mode & 0777, mode_t(0750));

    EXPECT_TRUE(FileUtility::createDirectory(made)) << "an existing directory is fine";
    EXPECT_FALSE(FileUtility::createDirectory(dir.file("missing/child"))) << "parents are not created";
    writeFile(dir.file("plain"), "x");
    EXPECT_FALSE(FileUtility::createDirectory(dir.file("plain"))) << "a file in the way is no directory";
    EXPECT_FALSE(FileUtility::createDirectory(""));
}

TEST(FileUtility, FileTestsAndCreation) {
    TempDir dir;
    const std::string file = dir.file("f.png");
    EXPECT_FALSE(FileUtility::isFileExist(file));
    EXPECT_FALSE(FileUtility::isFileExist(""));
    EXPECT_FALSE(FileUtility::createFile(""));
    writeFile(file, "some bytes");
    EXPECT_TRUE(FileUtility::isFileExist(file));
    // Succeeds on an existing file too, at the cost of its contents, so callers who want to keep
    // them must ask isFileExist first.
    EXPECT_TRUE(FileUtility::createFile(file));
    EXPECT_EQ(fs::file_size(file), 0u) << "createFile empties an existing file";
    EXPECT_FALSE(FileUtility::createFile(dir.file("missing/f")));

    fs::create_directory(dir.file("d"));
    // One link to a file and one to a directory: both targets exist, so a test that followed links
    // would answer true.
    fs::create_symlink(file, dir.file("link-to-file"));
    fs::create_directory_symlink(dir.file("d"), dir.file("link-to-dir"));
    EXPECT_TRUE(FileUtility::is_file(file));
    EXPECT_FALSE(FileUtility::is_file(dir.file("d")));
    EXPECT_TRUE(FileUtility::is_dir(dir.file("d")));
    EXPECT_FALSE(FileUtility::is_dir(file));
    EXPECT_FALSE(FileUtility::is_file(dir.file("link-to-file"))) << "a final link is not followed";
    EXPECT_FALSE(FileUtility::is_dir(dir.file("link-to-dir")));
    EXPECT_FALSE(FileUtility::is_file(dir.file("nothing")));
}

TEST(FileUtility, RemoveDirEmptiesTheTreeButKeepsItsTopAndLeavesLinksAlone) {
    TempDir dir, outside;
    const std::string top = dir.file("top");
    // Three levels with a file at each, so that emptying has to work from the inside out.
    fs::create_directories(top + "/sub/deeper");
    writeFile(top + "/a.png", "a");
    writeFile(top + "/sub/b.png", "b");
    writeFile(top + "/sub/deeper/c.png", "c");
    writeFile(outside.file("precious.png"), "keep me");
    // Points out of the tree. Following it while deleting would reach precious.png.
    fs::create_directory_symlink(outside.path(), top + "/sub/link");

    // Reports success although sub cannot go while the link is in it.
    EXPECT_TRUE(FileUtility::removeDir(top));
    EXPECT_TRUE(fs::is_directory(top));
    std::vector<std::string> left;
    // By default this iterator lists a link to a directory without entering it. What remains is a
    // single chain, parent before child, so no sorting is needed.
    for (const auto& entry : fs::recursive_directory_iterator(top))
        left.push_back(entry.path().lexically_relative(top));
    EXPECT_EQ(left, (std::vector<std::string>{"sub", "sub/link"})) << "files are gone, the link stays";
    EXPECT_TRUE(fs::exists(outside.file("precious.png"))) << "a link's target is never entered";
    // Removes the link itself, not its target. With it gone, the second pass can remove sub as
    // well, while top stays.
    fs::remove(top + "/sub/link");
    EXPECT_TRUE(FileUtility::removeDir(top));
    EXPECT_TRUE(fs::is_empty(top));

    // Nothing to delete counts as success.
    EXPECT_TRUE(FileUtility::removeDir(dir.file("never-there")));
    writeFile(dir.file("single.png"), "x");
    EXPECT_TRUE(FileUtility::removeDir(dir.file("single.png")));
    EXPECT_FALSE(fs::exists(dir.file("single.png"))) << "a file is deleted";
}

TEST(FileUtility, InterruptedWritesAreSweptFromTheWritableAndStorageFoldersOnly) {
    TempDir dir;
    for (const char* sub : {"writable", "storage/favorites", "elsewhere"}) fs::create_directories(dir.file(sub));
    // One in the writable folder, one in the storage folder itself and one in its favorites
    // subfolder, which makes the count of 3 below.
    const std::vector<std::string> halfWritten = {"writable/MyJuice.png.tmp", "storage/favorites/3.png.tmp",
                                                  "storage/MyEmailPic.png.tmp"};
    // Finished pictures, a .tmp file outside both folders, and two near misses: "tmp" has no dot,
    // and ".tmp" has no name in front of the suffix.
    const std::vector<std::string> kept = {"writable/MyJuice.png", "storage/favorites/3.png",
                                           "elsewhere/picture.png.tmp", "writable/tmp", "writable/.tmp"};
    for (const std::string& f : halfWritten) writeFile(dir.file(f), "half");
    for (const std::string& f : kept) writeFile(dir.file(f), "whole");
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // FileUtils is shared by the whole process, so the old path is kept and put back at the end.
    const std::string previousWritable = files->getWritablePath();
    files->setWritablePath(dir.file("writable/"));
    {
        // Lives only inside this block, so the storage folder is no longer reported for the second
        // sweep.
        frosttest::StandInHost host(dir.file("storage"));
        EXPECT_EQ(FileUtility::removeInterruptedWrites(), 3);
    }
    for (const std::string& f : halfWritten) EXPECT_FALSE(fs::exists(dir.file(f))) << f;
    for (const std::string& f : kept) EXPECT_TRUE(fs::exists(dir.file(f))) << f;

    // A host without storage reports the root: only the writable folder is swept.
    writeFile(dir.file("writable/again.png.tmp"), "half");
    SystemFunctionManager::getInstance()->setHost(nullptr);
    // Just again.png.tmp is left to find, since the first sweep already took the others.
    EXPECT_EQ(FileUtility::removeInterruptedWrites(), 1);
    files->setWritablePath(previousWritable);
}
