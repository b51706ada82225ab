/*
 * Works out where the game's saved data lives and creates the folders; choosing the paths and
 * touching the disk are separate steps.
 */
#include "DataDirs.h"

#include <filesystem>
#include <system_error>

#include "platform/FileUtils.h"

namespace frostcup {

std::string defaultDataRoot(const char* xdgDataHome, const char* home) {
    // A relative XDG_DATA_HOME is ignored, as the XDG specification asks, and HOME is tried
    // instead.
    if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/frostcup";
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/frostcup";
    return "";
}

DataDirs dataDirsUnder(const std::string& root) {
    // Made absolute once, so every path below names the same place whatever
    // the working directory is later.
    std::error_code ec;
    const std::filesystem::path absolute = root.empty() ? std::filesystem::path() : std::filesystem::absolute(root, ec);
    // If no absolute path can be made, the root is kept as given. Otherwise "/tmp/a/../b/" becomes
    // "/tmp/b/", and the loop below drops the final slash.
    std::string r = ec || root.empty() ? root : absolute.lexically_normal().string();
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    DataDirs d;
    d.root = r;
    d.storeFile = r + "/UserDefault.sqlite";
    d.writable = r + "/writable/";
    d.storage = r + "/storage";
    return d;
}

std::string createDataDirs(const DataDirs& dirs) {
    // The root comes first, and the first failure ends the loop.
    for (const std::string& dir : {dirs.root, dirs.writable, dirs.storage}) {
        std::string error;
        if (!engine::FileUtils::getInstance()->createDirectory(dir, &error))
            return "cannot use the data folder " + error;
    }
    return "";
}

}  // namespace frostcup
