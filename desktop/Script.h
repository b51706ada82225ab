#pragma once
// The play-script language of `frostcup --headless --script FILE`: one
// command per line, '#' starts a comment, blank lines are skipped. Numbers
// are design points of the 640 x 960 canvas and seconds of virtual time.
// The README's "Scripted play" section lists the commands.
#include <cstddef>
#include <string>
#include <vector>

namespace frostcup {

// Limits that keep a bad or hostile script from hanging or swamping a run.
inline constexpr size_t kMaxScriptBytes = 1024 * 1024;  // a script file, at most
inline constexpr size_t kMaxLineBytes = 1024;           // one line, at most
inline constexpr float kMaxCommandSeconds = 3600.0f;    // one wait, drag or hold: an hour of play
inline constexpr float kMaxCoordinate = 100000.0f;      // |X|, |Y| in design points
inline constexpr size_t kQuotedPrefixBytes = 60;        // of a line quoted in an error
inline constexpr size_t kQuotedPathBytes = 4096;        // of a file name quoted in an error

enum class ScriptOp {
    Wait,         // wait SECONDS
    Tap,          // tap X Y
    Press,        // press X Y
    Move,         // move X Y
    Release,      // release X Y
    Drag,         // drag X1 Y1 X2 Y2 SECONDS
    Hold,         // hold X Y SECONDS
    KeyBack,      // key back
    Shot,         // shot NAME
    ExpectScene,  // expect-scene LAYERCLASS
    ExpectLog,    // expect-log TEXT (the rest of the line)
    TapNode,      // tap-node NAME
    ExpectNode,   // expect-node NAME
    Coins,        // coins N
    ExpectCoins,  // expect-coins N
    Quit,         // quit
};

struct ScriptCommand {
    ScriptOp op = ScriptOp::Wait;
    int line = 0;           // 1-based line in the file
    std::string source;     // the line as written, without comment, trimmed
    float numbers[5] = {};  // coordinates and seconds, in the order written
    std::string text;       // NAME, LAYERCLASS, node NAME or TEXT
    int count = 0;          // coins N, expect-coins N
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::string error;  // "LINE: problem" for the first bad line, "" when all lines parsed
    int errorLine = 0;
};

ParsedScript parseScript(const std::string& text);

// Reads a script file: a regular file (or a device, a pipe) of at most
// kMaxScriptBytes. `error` says why not ("... is a directory", "... is longer
// than ...") and `text` is then empty.
struct ScriptFile {
    std::string text;
    std::string error;
};
ScriptFile readScriptFile(const std::string& path);

// Text from a script, safe to print in a message: control characters and
// broken UTF-8 escaped (\t, \x1b), cut to at most maxBytes as printed
// (kQuotedPrefixBytes unless told; whole characters and escapes, "..."
// added), so a long line or a terminal escape never reaches the terminal.
std::string quoteForMessage(const std::string& text, size_t maxBytes = kQuotedPrefixBytes);

}  // namespace frostcup
