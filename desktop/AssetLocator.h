#pragma once
// Finds the content pack: --assets first. A program still in its build folder
// plays the source tree's assets/; any other (installed) program looks for a
// pack installed beside it (<prefix>/share/frostcup/assets next to
// <prefix>/bin/frostcup, so a moved install still works), then at the install
// location configured at build time. The source tree is never a fallback for
// an installed program: it would play whatever the checkout holds today.
#include <string>
#include <vector>

namespace frostcup {

struct AssetSearch {
    std::string found;                  // "" when no candidate holds a pack
    std::vector<std::string> searched;  // every candidate, in order, for the error line
};

// True when `dir` looks like a content pack (it has the cup and lid list).
bool isAssetPack(const std::string& dir);

// Where a build put things: the folder the program is built into, the source
// tree's pack, and the configured install location of the pack.
struct BuildPlaces {
    std::string buildDir;
    std::string sourceAssets;
    std::string installedAssets;
    std::string relativeDataDir = "share";  // the data folder relative to the prefix
};
// The places this program was built with.
BuildPlaces thisBuildsPlaces();

// `explicitDir` is --assets ("" when not given); `executablePath` the
// program's own path (from /proc/self/exe), "" when unknown.
AssetSearch locateAssets(const std::string& explicitDir, const std::string& executablePath,
                         const BuildPlaces& places = thisBuildsPlaces());

// The running program's path, "" when /proc is not there.
std::string currentExecutablePath();

}  // namespace frostcup
