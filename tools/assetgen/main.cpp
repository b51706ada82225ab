// assetgen: draws, synthesises and writes the whole content pack.
//   assetgen --out assets --preview assets-preview [--only NAME]
#include "Catalogue.h"
#include "Preview.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Serves both for drawing text and as the font file copied into the pack.
const char* kFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

// Squeezes every written PNG with optipng, several at a time.
void optimisePngs(const std::vector<std::string>& files) {
    // Without optipng the run carries on, with larger files.
    if (std::system("command -v optipng >/dev/null 2>&1") != 0) {
        std::fprintf(stderr, "assetgen: optipng not found, PNGs stay as cairo wrote them\n");
        return;
    }
    // The names go through a file, so their number cannot overrun the command line's length limit.
    std::string list = std::filesystem::temp_directory_path() / "assetgen-pngs.txt";
    FILE* f = std::fopen(list.c_str(), "w");
    for (const auto& p : files) std::fprintf(f, "%s\n", p.c_str());
    std::fclose(f);
    // Names are split at zero bytes, so spaces in paths survive. Each optipng run takes up to 8
    // files, with up to 12 at once: 20 files make 3 runs.
    std::string cmd = "tr '\\n' '\\0' < " + list + " | xargs -0 -P 12 -n 8 optipng -quiet -o2 -strip all";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "assetgen: optipng reported a problem\n");
    std::filesystem::remove(list);
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = "assets", preview, only;
    bool optimise = true;
    // An option that needs a value but comes last fails its i + 1 test and ends in the usage
    // message.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
        else if (!std::strcmp(argv[i], "--preview") && i + 1 < argc) preview = argv[++i];
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) only = argv[++i];
        else if (!std::strcmp(argv[i], "--no-optimise")) optimise = false;
        else {
            std::fprintf(stderr, "usage: assetgen --out DIR [--preview DIR] [--only PART] [--no-optimise]\n");
            return 2;
        }
    }
    gen::initFont(kFont);
    // With no preview directory the path is a mere filler, because write() is then not called.
    // sheets is declared before pack, which gets a pointer to it, so it outlives pack.
    gen::Preview sheets(preview.empty() ? std::string("/dev/null") : preview);
    gen::Pack pack(out, preview.empty() ? nullptr : &sheets);

    std::string work = std::filesystem::temp_directory_path() / "assetgen-work";
    std::filesystem::create_directories(work);
    // Parts run in this order. The lambdas hold references to pack and work, so both have to
    // outlive the list.
    const std::vector<std::pair<std::string, std::function<void()>>> parts = {
        {"font",
         [&] {
             pack.copy("fonts/BRLNSDB.TTF", kFont);
             pack.copy("fonts/LICENSE-OFL.txt", "/usr/share/doc/fonts-comfortaa/copyright");
         }},
        {"cups", [&] { gen::makeCups(pack); }},
        {"lids", [&] { gen::makeLids(pack); }},
        {"machines", [&] { gen::makeMachines(pack); }},
        {"decorations", [&] { gen::makeDecorations(pack); }},
        {"backgrounds", [&] { gen::makeBackgrounds(pack); }},
        {"buttons", [&] { gen::makeButtons(pack); }},
        {"minigame", [&] { gen::makeMiniGame(pack); }},
        {"misc", [&] { gen::makeMisc(pack); }},
        {"mascot", [&] { gen::makeMascot(pack); }},
        {"particles", [&] { gen::makeParticles(pack); }},
        {"config", [&] { gen::makeConfig(pack); }},
        {"sounds", [&] { gen::makeSounds(pack, work); }},
        {"mockups", [&] { gen::makeMockups(pack); }},
        {"icons", [&] { gen::makeIcons(pack); }},
    };
    for (const auto& [name, run] : parts) {
        // The part's name is looked up inside the option's text, so "cups,lids" runs both parts.
        if (!only.empty() && only.find(name) == std::string::npos) continue;
        std::printf("assetgen: %s\n", name.c_str());
        // Flushed so the part's name appears before any messages from the tools it starts.
        std::fflush(stdout);
        run();
    }
    // Waits until the parts have run, since pack only then knows all its PNGs.
    if (optimise) optimisePngs(pack.pngFiles());
    if (!preview.empty()) sheets.write();
    std::filesystem::remove_all(work);
    return 0;
}
