/*
 * Turns the argument list into Options and supplies the help and version texts. parseCommandLine
 * walks the arguments once, using parseSize and parseLong for typed values, and stops at the first
 * problem with a one-line error. Rules that involve two options are checked only after the walk,
 * so the order of options on the command line does not matter to them.
 */
#include "CommandLine.h"

#include <cerrno>
#include <cstdlib>

namespace frostcup {

std::optional<WindowSize> parseSize(const std::string& text) {
    const size_t x = text.find_first_of("xX");
    // Both sides of the x must be non-empty: "x960" and "640x" stop here.
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return std::nullopt;
    auto number = [](const std::string& s) -> int {
        // Zero stands for "not a number" and is refused below along with a real zero. Signs and
        // spaces fail the digit test, and so does a second x, since "640x960x2" leaves "960x2" as
        // the height. The five-digit limit keeps atoi within the range of int.
        if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 5) return 0;
        return std::atoi(s.c_str());
    };
    const int w = number(text.substr(0, x)), h = number(text.substr(x + 1));
    // 16384 is beyond any screen and keeps a typo from asking for gigabytes of framebuffer.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return std::nullopt;
    return WindowSize{w, h};
}

namespace {

std::optional<long> parseLong(const std::string& s) {
    if (s.empty()) return std::nullopt;
    // strtol sets errno on overflow but never clears it, so an old error would otherwise make a
    // good number look bad.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    // The end pointer must have reached the terminator, which refuses "12abc" as well as "abc",
    // where nothing was converted. A leading minus is accepted, so "-5" gives -5.
    if (errno != 0 || !end || *end != '\0') return std::nullopt;
    return v;
}

}  // namespace

// The options are written as they are met, so after an error out still holds whatever came before
// it. When an option is repeated, the later one replaces the earlier.
std::string parseCommandLine(const std::vector<std::string>& args, Options& out) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool hasInlineValue = false;
        // Both "--size 720x1280" and "--size=720x1280".
        if (name.rfind("--", 0) == 0) {
            // Only the first equals sign splits, so "--script=a=b" gives the value "a=b". Short
            // options are not split, which makes "-f=1" an unknown option.
            const size_t eq = name.find('=');
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                hasInlineValue = true;
            }
        }
        // Fetches the option's value from after the equals sign or from the next argument. In the
        // second case it advances the loop's own index, so the value is not parsed again as an
        // option. The next argument is taken as it stands, even if it begins with dashes. An empty
        // value, as in "--size=", is refused like a missing one.
        auto takeValue = [&](std::string& into) -> std::string {
            if (hasInlineValue) {
                into = value;
            } else {
                if (i + 1 >= args.size()) return name + " needs a value";
                into = args[++i];
            }
            if (into.empty()) return name + " needs a value";
            return "";
        };
        // Refuses "--mute=1" and the like. The flag is still set in that case, but the error
        // returns at the end of the same pass.
        auto noValue = [&]() -> std::string { return hasInlineValue ? name + " takes no value" : ""; };
        std::string error;
        if (name == "--help" || name == "-h") {
            error = noValue();
            out.help = true;
        } else if (name == "--version") {
            error = noValue();
            out.version = true;
        } else if (name == "--headless") {
            error = noValue();
            out.headless = true;
        } else if (name == "--fullscreen" || name == "-f") {
            error = noValue();
            out.fullscreen = true;
        } else if (name == "--windowed" || name == "-w") {
            error = noValue();
            out.fullscreen = false;
        } else if (name == "--mute" || name == "-m") {
            error = noValue();
            out.mute = true;
        } else if (name == "--script") {
            error = takeValue(out.scriptFile);
        } else if (name == "--data-dir") {
            error = takeValue(out.dataDir);
        } else if (name == "--assets") {
            error = takeValue(out.assetsDir);
        } else if (name == "--screenshot-dir") {
            error = takeValue(out.screenshotDir);
        } else if (name == "--audio-out") {
            error = takeValue(out.audioOut);
        } else if (name == "--size") {
            std::string text;
            error = takeValue(text);
            if (error.empty()) {
                out.size = parseSize(text);
                if (!out.size) error = "--size wants WIDTHxHEIGHT in pixels, e.g. 720x1280, not '" + text + "'";
            }
        } else if (name == "--seed") {
            std::string text;
            error = takeValue(text);
            if (error.empty()) {
                out.seed = parseLong(text);
                if (!out.seed) error = "--seed wants a whole number, not '" + text + "'";
            }
        } else {
            // Quotes the argument as typed, including any "=value" that was cut from name.
            error = "unknown option '" + args[i] + "'";
        }
        if (!error.empty()) return error;
    }
    // Together the next two checks make --script and --headless require each other; --audio-out
    // then needs only --headless, which already implies a script.
    if (!out.scriptFile.empty() && !out.headless) return "--script runs on the headless back-end: add --headless";
    if (out.headless && out.scriptFile.empty()) return "--headless needs a script to play: --script FILE";
    if (!out.audioOut.empty() && !out.headless)
        return "--audio-out records a headless run: add --headless --script FILE";
    return "";
}

#ifndef FROSTCUP_VERSION
// Lets the file compile when the build passes no version.
#define FROSTCUP_VERSION "unknown"
#endif

// Ends with a newline because usageText puts its first line straight after it.
std::string versionText() { return std::string("frostcup ") + FROSTCUP_VERSION + "\n"; }

// Nothing ties this text to parseCommandLine, so an option added or changed there must be edited
// here too, as must the defaults it quotes.
std::string usageText() {
    return versionText() +
           "Usage: frostcup [OPTIONS]\n"
           "       frostcup --headless --script FILE [--size WxH] [--screenshot-dir DIR] [--seed N]\n"
           "                [--audio-out FILE.wav]\n"
           "\n"
           "Make frozen slushies: choose a cup and a lid, fill it at the slush machines,\n"
           "decorate it, then drink it or keep it on the favourites wall.\n"
           "\n"
           "Window:\n"
           "  --size WxH           the game's frame in pixels (default: 9:16, 90% of the screen\n"
           "                       height); any window or full screen shows it scaled to fit\n"
           "  -f, --fullscreen     start full screen (F11 switches while playing)\n"
           "  -w, --windowed       start in a window (the default)\n"
           "  -m, --mute           sound off for this run (the saved sound switch is kept)\n"
           "\n"
           "Files:\n"
           "  --data-dir DIR       saves, pictures and settings (default $XDG_DATA_HOME/frostcup,\n"
           "                       i.e. ~/.local/share/frostcup)\n"
           "  --assets DIR         the content pack (default: the installed pack, else the\n"
           "                       source tree's assets/)\n"
           "\n"
           "Scripted play without a window (QA, demos, tests):\n"
           "  --headless           run off-screen on a virtual clock, as fast as possible\n"
           "  --script FILE        the commands to play (see the README)\n"
           "  --screenshot-dir DIR where 'shot NAME' writes NAME.png (default: current directory)\n"
           "  --seed N             seed the random generator with N instead of the clock\n"
           "  --audio-out FILE.wav write what the run sounds like (music, effects, the sound\n"
           "                       switch and pauses obeyed), in step with the virtual clock\n"
           "                       (headless size defaults to 640x960; without --data-dir a\n"
           "                       fresh temporary data directory is used)\n"
           "\n"
           "  -h, --help           show this help\n"
           "      --version        show the version\n"
           "\n"
           "Keys: Escape or Backspace = back, F11 = full screen. Mouse and touch screen play.\n";
}

}  // namespace frostcup
