// The script reader against input that would hang, overflow or swamp a run:
// times and coordinates are bounded, a file is capped and never a directory,
// and an error quotes a short, escaped prefix of what it refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Script.h"
#include "support/TempDir.h"

using frostcup::kMaxLineBytes;
using frostcup::kMaxScriptBytes;
using frostcup::parseScript;
using frostcup::quoteForMessage;

namespace {

struct BadScript {
    const char* name;
    std::string text;
    std::string error;  // a part of the error; "" when the script must parse
};

void PrintTo(const BadScript& c, std::ostream* os) { *os << c.name; }

class ScriptReaderTest : public ::testing::TestWithParam<BadScript> {};

bool hasRawControl(const std::string& s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

TEST_P(ScriptReaderTest, RefusesWithAShortSafeLine) {
    const BadScript& c = GetParam();
    const frostcup::ParsedScript parsed = parseScript(c.text);
    if (c.error.empty()) {
        EXPECT_EQ(parsed.error, "");
        EXPECT_FALSE(parsed.commands.empty());
        return;
    }
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    EXPECT_TRUE(parsed.commands.empty());
    // A line is quoted by its first 60 bytes at most, escapes included.
    EXPECT_LT(parsed.error.size(), 300u) << parsed.error;
    EXPECT_FALSE(hasRawControl(parsed.error)) << parsed.error;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ScriptReaderTest,
    ::testing::Values(
        BadScript{"WaitBeyondAnHour", "wait 1e9", "1: 'wait 1e9': SECONDS must be from 0 to 3600 (an hour of play)"},
        BadScript{"DragBeyondAnHour", "tap 1 1\ndrag 0 0 100 100 1e9", "2: 'drag 0 0 100 100 1e9': SECONDS must be"},
        BadScript{"HoldBeyondAnHour", "hold 5 5 3600.5", "SECONDS must be from 0 to 3600"},
        BadScript{"WaitThatOverflowsFrames", "wait 1e30", "not '1e30'"},
        BadScript{"NegativeSeconds", "wait -0.5", "SECONDS must be from 0 to 3600"},
        BadScript{"CoordinatePastFloat", "tap 1e39 0", "a coordinate must be from -100000 to 100000, not '1e39'"},
        BadScript{"CoordinatePastDouble", "move 0 1e400", "'1e400' is not a number"},
        BadScript{"NotANumber", "tap nan 0", "'nan' is not a number (tap X Y)"},
        BadScript{"Infinity", "wait inf", "'inf' is not a number"},
        BadScript{"AtTheLimits", "wait 3600\ntap -100000 100000\ndrag 0 0 1 1 0", ""},
        BadScript{"LongLine", "wait 1\ntap " + std::string(5000, '7') + " 1",
                  "2: 'tap 77777777777777777777777777777777777777777777777777777777...': the line is 5006 bytes "
                  "long, at most 1024"},
        BadScript{"LongLineInsideTheLimit", "expect-log " + std::string(1000, 'x'), ""},
        BadScript{"TerminalEscapeInANumber", "tap \x1b[2J 0", "'tap \\x1b[2J 0': '\\x1b[2J' is not a number"},
        BadScript{"TerminalEscapeAsACommand", "\x1b]0;owned\x07 1", "unknown command '\\x1b]0;owned\\x07'"},
        BadScript{"BellInAShotName", "shot a\x07z", "expected shot NAME"},
        BadScript{"EscapeInANodeName", "tap-node Next\x1b[0m", "expected tap-node NAME"},
        BadScript{"C1ControlInUtf8",
                  "wait \xc2\x9b"
                  "31m",
                  "'wait \\xc2\\x9b31m': '\\xc2\\x9b31m' is not a number"},
        BadScript{"TooLong", std::string(kMaxScriptBytes + 1, '\n'), "the script is longer than 1048576 bytes"}),
    [](const ::testing::TestParamInfo<BadScript>& info) { return std::string(info.param.name); });

TEST(QuoteForMessage, CutsOnACharacterAndEscapesWhatATerminalWouldActOn) {
    EXPECT_EQ(quoteForMessage("tap 1 2"), "tap 1 2");
    EXPECT_EQ(quoteForMessage("a\tb\r\x7f"), "a\\tb\\x0d\\x7f");
    EXPECT_EQ(quoteForMessage(std::string(61, 'a')), std::string(60, 'a') + "...");
    // "é" is two bytes: one that would end past the 60th byte is left out whole.
    EXPECT_EQ(quoteForMessage(std::string(59, 'a') + "\xc3\xa9"), std::string(59, 'a') + "...");
    EXPECT_EQ(quoteForMessage("caf\xc3\xa9"), "caf\xc3\xa9");
    // A C1 control (U+009B, CSI), a lone continuation byte and a cut sequence.
    EXPECT_EQ(quoteForMessage("\xc2\x9b"
                              "1m"),
              "\\xc2\\x9b1m");
    EXPECT_EQ(quoteForMessage("\x80x\xe2\x82"), "\\x80x\\xe2\\x82");
    EXPECT_EQ(quoteForMessage("/long/path", 4), "/lon...");
    // The limit counts what is printed: escapes are never cut in half.
    std::string fifteenEscapes;
    for (int i = 0; i < 15; ++i) fifteenEscapes += "\\x1b";
    EXPECT_EQ(quoteForMessage(std::string(20, '\x1b')), fifteenEscapes + "...");
}

TEST(ReadScriptFile, TakesAFileUpToTheCapAndRefusesTheRest) {
    frosttest::TempDir dir;
    const std::string atCap = dir.file("at-cap.script"), pastCap = dir.file("past-cap.script");
    std::ofstream(atCap, std::ios::binary) << std::string(kMaxScriptBytes, '\n');
    std::ofstream(pastCap, std::ios::binary) << std::string(kMaxScriptBytes + 1, '\n');

    const frostcup::ScriptFile ok = frostcup::readScriptFile(atCap);
    EXPECT_EQ(ok.error, "");
    EXPECT_EQ(ok.text.size(), kMaxScriptBytes);
    EXPECT_EQ(parseScript(ok.text).error, "");

    EXPECT_NE(frostcup::readScriptFile(pastCap).error.find("is longer than 1048576 bytes"), std::string::npos);
    // An endless device stops at the cap instead of filling memory.
    const frostcup::ScriptFile zero = frostcup::readScriptFile("/dev/zero");
    EXPECT_NE(zero.error.find("/dev/zero is longer than"), std::string::npos) << zero.error;
    EXPECT_TRUE(zero.text.empty());

    EXPECT_EQ(frostcup::readScriptFile(dir.path()).error, "the script " + dir.path() + " is a directory, not a file");
    EXPECT_NE(frostcup::readScriptFile(dir.file("missing")).error.find("cannot read the script"), std::string::npos);
}

}  // namespace
