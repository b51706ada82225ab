#pragma once
// The play-script language of `frostcup --headless --script FILE`: one
// command per line, '#' starts a comment, blank lines are skipped. Numbers
// are design points of the 640 x 960 canvas and seconds of virtual time.
// The README's "Scripted play" section lists the commands.
#include <string>
#include <vector>

namespace frostcup {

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
    Quit,         // quit
};

struct ScriptCommand {
    ScriptOp op = ScriptOp::Wait;
    int line = 0;           // 1-based line in the file
    std::string source;     // the line as written, without comment, trimmed
    float numbers[5] = {};  // coordinates and seconds, in the order written
    std::string text;       // NAME, LAYERCLASS, node NAME or TEXT
    int count = 0;          // coins N
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::string error;  // "LINE: problem" for the first bad line, "" when all lines parsed
    int errorLine = 0;
};

ParsedScript parseScript(const std::string& text);

}  // namespace frostcup
