/*
 * Picks the folder the content pack is loaded from and records the folders considered. The
 * compile-time macros become plain data in thisBuildsPlaces, so locateAssets gets its locations as
 * arguments and touches the disk only to compare folders and test for a pack. An explicit folder
 * ends the search at once; otherwise the executable's own folder decides which candidates apply.
 */
#include "AssetLocator.h"

#include <filesystem>
#include <system_error>

namespace frostcup {

namespace fs = std::filesystem;

bool isAssetPack(const std::string& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_regular_file(fs::path(dir) / "config" / "cupandlid.plist", ec);
}

BuildPlaces thisBuildsPlaces() {
    // A macro the build leaves undefined keeps the field's default: relativeDataDir stays "share",
    // the others stay empty and add no candidate.
    BuildPlaces p;
#ifdef FROSTCUP_BUILD_DIR
    p.buildDir = FROSTCUP_BUILD_DIR;
#endif
#ifdef FROSTCUP_SOURCE_ASSETS
    p.sourceAssets = FROSTCUP_SOURCE_ASSETS;
#endif
#ifdef FROSTCUP_INSTALLED_ASSETS
    p.installedAssets = FROSTCUP_INSTALLED_ASSETS;
#endif
#ifdef FROSTCUP_RELATIVE_DATADIR
    p.relativeDataDir = FROSTCUP_RELATIVE_DATADIR;
#endif
    return p;
}

namespace {

bool sameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (a.empty() || b.empty()) return false;
    if (fs::equivalent(a, b, ec)) return true;
    // equivalent() needs existing paths, so folders that are gone are compared by spelling:
    // "/a/x/../b" matches "/a/b".
    return a.lexically_normal() == b.lexically_normal();
}

}  // namespace

AssetSearch locateAssets(const std::string& explicitDir, const std::string& executablePath, const BuildPlaces& places) {
    AssetSearch result;
    if (!explicitDir.empty()) {
        // An explicit folder is used or refused; silently playing another pack would confuse.
        result.searched.push_back(explicitDir);
        if (isAssetPack(explicitDir)) result.found = explicitDir;
        return result;
    }
    std::vector<std::string> candidates;
    const fs::path bin = executablePath.empty() ? fs::path() : fs::path(executablePath).parent_path();
    const bool inBuildTree = sameFolder(bin, places.buildDir);
    if (inBuildTree && !places.sourceAssets.empty()) candidates.push_back(places.sourceAssets);
    if (!inBuildTree) {
        // For "/opt/x/bin/frostcup", bin is "/opt/x/bin" and the candidate becomes
        // "/opt/x/share/frostcup/assets".
        if (!bin.empty())
            candidates.push_back(
                (bin.parent_path() / places.relativeDataDir / "frostcup" / "assets").lexically_normal());
        if (!places.installedAssets.empty()) candidates.push_back(places.installedAssets);
    }
    for (const std::string& c : candidates) {
        result.searched.push_back(c);
        // The first pack wins, but the loop runs on so that searched lists every candidate.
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
