#include "Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace frostcup {

namespace {

std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool toFloat(const std::string& s, float& out) {
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (s.empty() || errno != 0 || !end || *end != '\0' || !std::isfinite(v)) return false;
    out = static_cast<float>(v);
    return true;
}

bool toInt(const std::string& s, int& out) {
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || errno != 0 || !end || *end != '\0' || v < -2147483647L - 1 || v > 2147483647L) return false;
    out = static_cast<int>(v);
    return true;
}

struct Signature {
    const char* word;
    ScriptOp op;
    int numbers;  // how many numbers follow
    const char* usage;
};

const Signature kNumeric[] = {
    {"wait", ScriptOp::Wait, 1, "wait SECONDS"},      {"tap", ScriptOp::Tap, 2, "tap X Y"},
    {"press", ScriptOp::Press, 2, "press X Y"},       {"move", ScriptOp::Move, 2, "move X Y"},
    {"release", ScriptOp::Release, 2, "release X Y"}, {"drag", ScriptOp::Drag, 5, "drag X1 Y1 X2 Y2 SECONDS"},
    {"hold", ScriptOp::Hold, 3, "hold X Y SECONDS"},
};

}  // namespace

ParsedScript parseScript(const std::string& text) {
    ParsedScript result;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        result.error = std::to_string(lineNo) + ": " + why;
        result.errorLine = lineNo;
        result.commands.clear();
        return result;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        const size_t hash = raw.find('#');
        const std::string line = trim(hash == std::string::npos ? raw : raw.substr(0, hash));
        if (line.empty()) continue;

        std::istringstream words(line);
        std::string word;
        words >> word;
        ScriptCommand cmd;
        cmd.line = lineNo;
        cmd.source = line;

        bool known = false;
        for (const Signature& sig : kNumeric) {
            if (word != sig.word) continue;
            known = true;
            cmd.op = sig.op;
            std::vector<std::string> args;
            for (std::string a; words >> a;) args.push_back(a);
            if (static_cast<int>(args.size()) != sig.numbers) return fail("'" + line + "': expected " + sig.usage);
            for (int i = 0; i < sig.numbers; ++i)
                if (!toFloat(args[i], cmd.numbers[i]))
                    return fail("'" + line + "': '" + args[i] + "' is not a number (" + sig.usage + ")");
            const int secondsAt = (sig.op == ScriptOp::Wait)   ? 0
                                  : (sig.op == ScriptOp::Drag) ? 4
                                  : (sig.op == ScriptOp::Hold) ? 2
                                                               : -1;
            if (secondsAt >= 0 && cmd.numbers[secondsAt] < 0) return fail("'" + line + "': seconds cannot be negative");
            break;
        }
        if (!known) {
            // The rest of the line after the command word, spaces inside kept.
            const size_t restAt = line.find_first_of(" \t");
            const std::string rest = restAt == std::string::npos ? "" : trim(line.substr(restAt));
            if (word == "key") {
                if (rest != "back") return fail("'" + line + "': the only key is 'key back'");
                cmd.op = ScriptOp::KeyBack;
            } else if (word == "shot") {
                if (rest.empty() || rest.find_first_of(" \t/\\") != std::string::npos || rest[0] == '.')
                    return fail("'" + line + "': expected shot NAME (one word, no slashes)");
                cmd.op = ScriptOp::Shot;
                cmd.text = rest;
            } else if (word == "expect-scene") {
                if (rest.empty() || rest.find_first_of(" \t") != std::string::npos)
                    return fail("'" + line + "': expected expect-scene LAYERCLASS");
                cmd.op = ScriptOp::ExpectScene;
                cmd.text = rest;
            } else if (word == "tap-node" || word == "expect-node") {
                if (rest.empty() || rest.find_first_of(" \t") != std::string::npos)
                    return fail("'" + line + "': expected " + word + " NAME (one node name)");
                cmd.op = word == "tap-node" ? ScriptOp::TapNode : ScriptOp::ExpectNode;
                cmd.text = rest;
            } else if (word == "expect-log") {
                if (rest.empty()) return fail("'" + line + "': expected expect-log TEXT");
                cmd.op = ScriptOp::ExpectLog;
                cmd.text = rest;
            } else if (word == "coins") {
                if (!toInt(rest, cmd.count) || cmd.count < 0)
                    return fail("'" + line + "': expected coins N (a whole number, 0 or more)");
                cmd.op = ScriptOp::Coins;
            } else if (word == "quit") {
                if (!rest.empty()) return fail("'" + line + "': quit takes nothing after it");
                cmd.op = ScriptOp::Quit;
            } else {
                return fail("unknown command '" + word + "'");
            }
        }
        result.commands.push_back(cmd);
    }
    return result;
}

}  // namespace frostcup
