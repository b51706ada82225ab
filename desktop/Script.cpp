/*
 * Reads a test script from disk and turns its text into a list of commands, or into one error
 * naming the line at fault. readScriptFile limits how much is loaded, and parseScript goes line by
 * line: it strips comments, matches the first word and checks the arguments. Commands made only of
 * numbers are driven by a table, and the others are handled one by one. Nothing is executed here.
 * Script text goes through quoteForMessage before it appears in an error.
 */
#include "Script.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace frostcup {

namespace {

// The carriage return is in the set, so scripts with Windows line ends parse the same.
std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The whole string must be a number: "12x" fails because parsing stops at the x. The explicit
// limits matter where long is wider than int. On failure out is left as it was.
bool toInt(const std::string& s, int& out) {
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || errno != 0 || !end || *end != '\0' || v < -2147483647L - 1 || v > 2147483647L) return false;
    out = static_cast<int>(v);
    return true;
}

// Length of the UTF-8 character at s[i] (2 to 4), or 0 when the bytes there
// are not one; C1 controls (U+0080 to U+009F) count as not one either, since
// terminals may act on them.
size_t utf8Length(const std::string& s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    size_t n = 0;
    unsigned long cp = 0;
    // Lead bytes c0 and c1 are left out because they could only start overlong forms, and f5
    // upward would pass U+10FFFF. For c3 a9 the lead gives 3, and the loop makes it (3 << 6) |
    // 0x29 = 0xe9.
    if (b >= 0xc2 && b <= 0xdf) n = 2, cp = b & 0x1f;
    else if (b >= 0xe0 && b <= 0xef) n = 3, cp = b & 0x0f;
    else if (b >= 0xf0 && b <= 0xf4) n = 4, cp = b & 0x07;
    else return 0;
    // Must come before the loop, which reads the following bytes without checking the end of the
    // string.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3f);
    }
    // The smallest code point that needs n bytes. e0 80 80 decodes to 0, below 0x800, and is
    // refused as overlong.
    const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff) || (cp >= 0x80 && cp <= 0x9f)) return 0;
    return n;
}

// A number of the script within [low, high], and finite as a float.
bool toBoundedFloat(const std::string& s, float low, float high, float& out) {
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The isfinite test is needed for "nan", which strtod accepts and which would pass both range
    // comparisons.
    if (s.empty() || errno != 0 || !end || *end != '\0' || !std::isfinite(v) || v < low || v > high) return false;
    out = static_cast<float>(v);
    return true;
}

// One row of the table of numeric commands. The usage text is shown when the arguments do not fit.
struct Signature {
    const char* word;
    ScriptOp op;
    int numbers;  // how many numbers follow
    const char* usage;
};

// A new command made only of numbers needs a row here and, if one of them is a duration, an entry
// in secondsAt in parseScript. Drag's five is the most values stored in a command's numbers.
const Signature kNumeric[] = {
    {"wait", ScriptOp::Wait, 1, "wait SECONDS"},      {"tap", ScriptOp::Tap, 2, "tap X Y"},
    {"press", ScriptOp::Press, 2, "press X Y"},       {"move", ScriptOp::Move, 2, "move X Y"},
    {"release", ScriptOp::Release, 2, "release X Y"}, {"drag", ScriptOp::Drag, 5, "drag X1 Y1 X2 Y2 SECONDS"},
    {"hold", ScriptOp::Hold, 3, "hold X Y SECONDS"},
};

// The cast keeps bytes from 0x80 up, as in UTF-8 letters, from comparing as negative and being
// taken for controls.
bool hasControl(const std::string& s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

std::string formatLimit(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

// Printable ASCII and valid UTF-8 pass through, and other bytes become escapes. With a limit of 5,
// "abcd" followed by a two-byte letter gives "abcd...", since the letter would make 6. The dots
// come on top of maxBytes.
std::string quoteForMessage(const std::string& text, size_t maxBytes) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::string piece;
        // A byte that starts no valid character is escaped alone, and decoding resumes at the very
        // next byte.
        size_t consumed = 1;
        if (c >= 0x20 && c < 0x7f) {
            piece = static_cast<char>(c);
        } else if (const size_t n = c >= 0x80 ? utf8Length(text, i) : 0) {
            piece = text.substr(i, n);
            consumed = n;
        } else {
            char buf[8];
            if (c == '\t') std::snprintf(buf, sizeof buf, "\\t");
            else std::snprintf(buf, sizeof buf, "\\x%02x", c);
            piece = buf;
        }
        // Whole characters and whole escapes only, within the limit as printed.
        if (out.size() + piece.size() > maxBytes) break;
        out += piece;
        i += consumed;
    }
    if (i < text.size()) out += "...";
    return out;
}

ScriptFile readScriptFile(const std::string& path) {
    ScriptFile file;
    const std::string shown = quoteForMessage(path, kQuotedPathBytes);
    struct stat st {};
    // Checked before opening because on Linux a directory can be opened as a stream and would fail
    // only on reading, with a less useful message.
    if (::stat(path.c_str(), &st) != 0) {
        file.error = "cannot read the script " + shown + " (" + std::strerror(errno) + ")";
        return file;
    }
    if (S_ISDIR(st.st_mode)) {
        file.error = "the script " + shown + " is a directory, not a file";
        return file;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        file.error = "cannot read the script " + shown;
        return file;
    }
    // Read one byte past the limit, so an endless source (/dev/zero, a pipe)
    // stops there instead of filling memory.
    std::string text(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer also sets the stream's fail and end flags, so only bad()
    // tells of a real read error. gcount() then gives the true length.
    if (in.bad()) {
        file.error = "cannot read the script " + shown;
        return file;
    }
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes) {
        file.error = "the script " + shown + " is longer than " + std::to_string(kMaxScriptBytes) +
                     " bytes, the most a script may be";
        return file;
    }
    file.text = std::move(text);
    return file;
}

// All or nothing: the first error empties the command list. An empty script gives no commands and
// no error.
ParsedScript parseScript(const std::string& text) {
    ParsedScript result;
    if (text.size() > kMaxScriptBytes) {
        result.error = "0: the script is longer than " + std::to_string(kMaxScriptBytes) + " bytes";
        return result;
    }
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Reads lineNo at the moment of the call, so the message carries the line being parsed.
    auto fail = [&](const std::string& why) {
        result.error = std::to_string(lineNo) + ": " + why;
        result.errorLine = lineNo;
        result.commands.clear();
        return result;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        if (raw.size() > kMaxLineBytes)
            return fail("'" + quoteForMessage(raw) + "': the line is " + std::to_string(raw.size()) +
                        " bytes long, at most " + std::to_string(kMaxLineBytes));
        // A '#' starts a comment anywhere, even inside the text of expect-log: "expect-log a # b"
        // looks for "a".
        const size_t hash = raw.find('#');
        const std::string line = trim(hash == std::string::npos ? raw : raw.substr(0, hash));
        if (line.empty()) continue;

        std::istringstream words(line);
        std::string word;
        words >> word;
        ScriptCommand cmd;
        cmd.line = lineNo;
        cmd.source = line;

        const std::string quoted = "'" + quoteForMessage(line) + "'";
        bool known = false;
        for (const Signature& sig : kNumeric) {
            if (word != sig.word) continue;
            known = true;
            cmd.op = sig.op;
            std::vector<std::string> args;
            // Collects every remaining word, so surplus arguments are caught by the count just
            // like missing ones.
            for (std::string a; words >> a;) args.push_back(a);
            if (static_cast<int>(args.size()) != sig.numbers) return fail(quoted + ": expected " + sig.usage);
            // Seconds come last (wait, drag, hold); the rest are coordinates.
            const int secondsAt = (sig.op == ScriptOp::Wait)   ? 0
                                  : (sig.op == ScriptOp::Drag) ? 4
                                  : (sig.op == ScriptOp::Hold) ? 2
                                                               : -1;
            for (int i = 0; i < sig.numbers; ++i) {
                float ignored = 0;
                // Infinite limits ask only whether this is a number; the real range is tested
                // below. So "wait abc" is told it is not a number, and "wait -1" that SECONDS is
                // out of range.
                const bool isNumber = toBoundedFloat(args[i], -HUGE_VALF, HUGE_VALF, ignored);
                const std::string arg = "'" + quoteForMessage(args[i]) + "'";
                if (!isNumber) return fail(quoted + ": " + arg + " is not a number (" + sig.usage + ")");
                if (i == secondsAt) {
                    if (!toBoundedFloat(args[i], 0, kMaxCommandSeconds, cmd.numbers[i]))
                        return fail(quoted + ": SECONDS must be from 0 to " + formatLimit(kMaxCommandSeconds) +
                                    " (an hour of play), not " + arg);
                } else if (!toBoundedFloat(args[i], -kMaxCoordinate, kMaxCoordinate, cmd.numbers[i])) {
                    return fail(quoted + ": a coordinate must be from -" + formatLimit(kMaxCoordinate) + " to " +
                                formatLimit(kMaxCoordinate) + ", not " + arg);
                }
            }
            break;
        }
        if (!known) {
            // The rest of the line after the command word, spaces inside kept.
            const size_t restAt = line.find_first_of(" \t");
            const std::string rest = restAt == std::string::npos ? "" : trim(line.substr(restAt));
            if (word == "key") {
                if (rest != "back") return fail(quoted + ": the only key is 'key back'");
                cmd.op = ScriptOp::KeyBack;
            } else if (word == "shot") {
                // The ban on slashes and a leading dot rules out paths, hidden names and "..".
                if (rest.empty() || rest.find_first_of(" \t/\\") != std::string::npos || rest[0] == '.' ||
                    hasControl(rest))
                    return fail(quoted + ": expected shot NAME (one word, no slashes)");
                cmd.op = ScriptOp::Shot;
                cmd.text = rest;
            } else if (word == "expect-scene") {
                if (rest.empty() || rest.find_first_of(" \t") != std::string::npos || hasControl(rest))
                    return fail(quoted + ": expected expect-scene LAYERCLASS");
                cmd.op = ScriptOp::ExpectScene;
                cmd.text = rest;
            } else if (word == "tap-node" || word == "expect-node") {
                if (rest.empty() || rest.find_first_of(" \t") != std::string::npos || hasControl(rest))
                    return fail(quoted + ": expected " + word + " NAME (one node name)");
                cmd.op = word == "tap-node" ? ScriptOp::TapNode : ScriptOp::ExpectNode;
                cmd.text = rest;
            } else if (word == "expect-log") {
                if (rest.empty()) return fail(quoted + ": expected expect-log TEXT");
                cmd.op = ScriptOp::ExpectLog;
                cmd.text = rest;
            } else if (word == "coins" || word == "expect-coins") {
                // The whole rest must be one number, so a missing count and "coins 5 6" both fail
                // here.
                if (!toInt(rest, cmd.count) || cmd.count < 0)
                    return fail(quoted + ": expected " + word + " N (a whole number, 0 or more)");
                cmd.op = word == "coins" ? ScriptOp::Coins : ScriptOp::ExpectCoins;
            } else if (word == "quit") {
                if (!rest.empty()) return fail(quoted + ": quit takes nothing after it");
                // Parsing goes on after quit, so mistakes in later lines are still reported.
                cmd.op = ScriptOp::Quit;
            } else {
                return fail("unknown command '" + quoteForMessage(word) + "'");
            }
        }
        result.commands.push_back(cmd);
    }
    return result;
}

}  // namespace frostcup
