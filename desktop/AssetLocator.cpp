#include "AssetLocator.h"

#include <filesystem>
#include <system_error>

namespace frostcup {

namespace fs = std::filesystem;

bool isAssetPack(const std::string& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_regular_file(fs::path(dir) / "config" / "cupandlid.plist", ec);
}

AssetSearch locateAssets(const std::string& explicitDir, const std::string& executablePath) {
    AssetSearch result;
    if (!explicitDir.empty()) {
        // An explicit folder is used or refused; silently playing another pack would confuse.
        result.searched.push_back(explicitDir);
        if (isAssetPack(explicitDir)) result.found = explicitDir;
        return result;
    }
    std::vector<std::string> candidates;
    if (!executablePath.empty()) {
        const fs::path bin = fs::path(executablePath).parent_path();
        candidates.push_back(
            (bin.parent_path() / FROSTCUP_RELATIVE_DATADIR / "frostcup" / "assets").lexically_normal());
    }
#ifdef FROSTCUP_SOURCE_ASSETS
    candidates.push_back(FROSTCUP_SOURCE_ASSETS);
#endif
#ifdef FROSTCUP_INSTALLED_ASSETS
    candidates.push_back(FROSTCUP_INSTALLED_ASSETS);
#endif
    for (const std::string& c : candidates) {
        result.searched.push_back(c);
        if (result.found.empty() && isAssetPack(c)) result.found = c;
    }
    return result;
}

std::string currentExecutablePath() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

}  // namespace frostcup
