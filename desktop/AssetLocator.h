#pragma once
// Finds the content pack: --assets first, then a pack installed beside the
// program (<prefix>/share/frostcup/assets next to <prefix>/bin/frostcup, so a
// moved install still works), then the source tree's assets/ (running from a
// build folder), then the install location configured at build time.
#include <string>
#include <vector>

namespace frostcup {

struct AssetSearch {
    std::string found;                  // "" when no candidate holds a pack
    std::vector<std::string> searched;  // every candidate, in order, for the error line
};

// True when `dir` looks like a content pack (it has the cup and lid list).
bool isAssetPack(const std::string& dir);

// `explicitDir` is --assets ("" when not given); `executablePath` the
// program's own path (from /proc/self/exe), "" when unknown.
AssetSearch locateAssets(const std::string& explicitDir, const std::string& executablePath);

// The running program's path, "" when /proc is not there.
std::string currentExecutablePath();

}  // namespace frostcup
