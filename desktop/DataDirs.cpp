#include "DataDirs.h"

#include <filesystem>
#include <system_error>

namespace frostcup {

std::string defaultDataRoot(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/frostcup";
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/frostcup";
    return "";
}

DataDirs dataDirsUnder(const std::string& root) {
    std::string r = root;
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    DataDirs d;
    d.root = r;
    d.storeFile = r + "/UserDefault.sqlite";
    d.writable = r + "/writable/";
    d.storage = r + "/storage";
    return d;
}

std::string createDataDirs(const DataDirs& dirs) {
    for (const std::string& dir : {dirs.root, dirs.writable, dirs.storage}) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec || !std::filesystem::is_directory(dir)) {
            return "cannot use the data folder " + dir + ": " + (ec ? ec.message() : "not a directory");
        }
    }
    return "";
}

}  // namespace frostcup
