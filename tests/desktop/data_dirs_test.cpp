// The desktop data folder: a relative --data-dir names the same place
// whatever the working directory is later, and every folder the game makes
// for it is for this account only (0700).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "DataDirs.h"
#include "support/TempDir.h"

using frostcup::createDataDirs;
using frostcup::dataDirsUnder;
namespace fs = std::filesystem;

namespace {

unsigned modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(DataDirs, RelativeRootIsMadeAbsoluteOnce) {
    frosttest::TempDir tmp;
    const fs::path old = fs::current_path();
    fs::current_path(tmp.path());
    const frostcup::DataDirs dirs = dataDirsUnder("saves/./frostcup/");
    fs::current_path(old);
    EXPECT_EQ(dirs.root, tmp.path() + "/saves/frostcup");
    EXPECT_EQ(dirs.storeFile, tmp.path() + "/saves/frostcup/UserDefault.sqlite");
    EXPECT_EQ(dirs.writable, tmp.path() + "/saves/frostcup/writable/");
    EXPECT_EQ(dirs.storage, tmp.path() + "/saves/frostcup/storage");
}

TEST(DataDirs, FoldersAreCreatedPrivate) {
    frosttest::TempDir tmp;
    const frostcup::DataDirs dirs = dataDirsUnder(tmp.file("share/frostcup"));
    ASSERT_EQ(createDataDirs(dirs), "");
    for (const std::string& d : {tmp.file("share"), dirs.root, dirs.writable, dirs.storage})
        EXPECT_EQ(modeOf(d), 0700u) << d;

    std::ofstream(tmp.file("blocked")) << "a file, not a folder";
    const std::string problem = createDataDirs(dataDirsUnder(tmp.file("blocked/frostcup")));
    EXPECT_NE(problem.find(tmp.file("blocked")), std::string::npos) << problem;
}

}  // namespace
