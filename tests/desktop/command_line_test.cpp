// The program's options: the short forms beside the long ones, --version,
// --audio-out only with a headless run, and the errors named in one line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine.h"
#include "support/CaseName.h"

using frostcup::Options;
using frostcup::parseCommandLine;

namespace {

// One row of the table. The fields after error have defaults, so a row for a failing command line
// can stop there.
struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string error;  // "" = parses; else a piece of the error line
    // Rows fill these by position: the Version row needs two leading false values to reach the
    // third flag.
    bool fullscreen = false, mute = false, version = false;
};

class CommandLineTable : public ::testing::TestWithParam<Case> {};

// A row that expects an error checks only that the message contains the given piece, then returns,
// leaving the options unexamined.
TEST_P(CommandLineTable, ParsesOrNamesTheProblem) {
    const Case& c = GetParam();
    Options o;
    const std::string error = parseCommandLine(c.args, o);
    if (!c.error.empty()) {
        EXPECT_NE(error.find(c.error), std::string::npos) << "error was: " << error;
        return;
    }
    ASSERT_EQ(error, "");
    EXPECT_EQ(o.fullscreen, c.fullscreen);
    EXPECT_EQ(o.mute, c.mute);
    EXPECT_EQ(o.version, c.version);
}

// The two rows that mix -w and --fullscreen use opposite orders to show that the later option
// decides. The AudioOutNeedsAFile row supplies --headless and --script so that the missing value
// is the only thing left to complain about.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineTable,
    ::testing::Values(Case{"ShortFullscreenAndMute", {"-f", "-m"}, "", true, true},
                      Case{"LastOfFullscreenAndWindowedWins", {"--fullscreen", "-w"}, "", false},
                      Case{"ShortWindowedThenLongFullscreen", {"-w", "--fullscreen"}, "", true},
                      Case{"Version", {"--version"}, "", false, false, true},
                      Case{"VersionTakesNoValue", {"--version=2"}, "takes no value"},
                      Case{"AudioOutNeedsHeadless", {"--audio-out", "x.wav"}, "--audio-out records a headless run"},
                      Case{"AudioOutNeedsAFile", {"--headless", "--script", "s", "--audio-out"}, "needs a value"},
                      Case{"UnknownShortOption", {"-x"}, "unknown option '-x'"}),
    frosttest::CaseName{});

// Covers the "--name=value" spelling; the table uses separate arguments.
TEST(CommandLine, HeadlessRecordingKeepsItsFile) {
    Options o;
    ASSERT_EQ(parseCommandLine({"--headless", "--script", "s.script", "--audio-out=run.wav"}, o), "");
    EXPECT_EQ(o.audioOut, "run.wav");
}

TEST(CommandLine, HelpListsTheShortFormsAndTheVersion) {
    const std::string help = frostcup::usageText();
    for (const char* option : {"-f, --fullscreen", "-w, --windowed", "-m, --mute", "--version", "--audio-out"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    // rfind with position 0 can match only at the very start, so 0 means that the help begins with
    // the version text.
    EXPECT_EQ(help.rfind(frostcup::versionText(), 0), 0u) << "the help starts with the version line";
}

}  // namespace
