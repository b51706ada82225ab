#pragma once
// The frostcup program's options. Parsing never exits or prints: it fills
// the options or returns an error line for main() to show with the usage.
#include <optional>
#include <string>
#include <vector>

namespace frostcup {

struct WindowSize {
    int width = 0;
    int height = 0;
};

struct Options {
    bool help = false;
    bool version = false;  // --version
    bool headless = false;
    std::string scriptFile;          // --script FILE (headless)
    std::optional<WindowSize> size;  // --size WxH
    bool fullscreen = false;         // -f, --fullscreen / -w, --windowed (the last one wins)
    bool mute = false;               // -m, --mute: sound off for this run, not saved
    std::string audioOut;            // --audio-out FILE.wav (headless): the mix as a WAV file
    std::string dataDir;             // --data-dir DIR ("" = the XDG default)
    std::string assetsDir;           // --assets DIR ("" = installed or source-tree pack)
    std::string screenshotDir;       // --screenshot-dir DIR ("" = the current directory)
    std::optional<long> seed;        // --seed N replaces the start-up random seed
};

// Parses argv[1..]. Returns "" on success, else one line naming the problem.
std::string parseCommandLine(const std::vector<std::string>& args, Options& out);
// "640x960" -> {640, 960}; nothing for anything else (zero, negative, junk).
std::optional<WindowSize> parseSize(const std::string& text);
// The --help text.
std::string usageText();
// "frostcup 0.1": the --version line (the project's version from the build).
std::string versionText();

}  // namespace frostcup
