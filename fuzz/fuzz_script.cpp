// The play-script reader: any bytes either parse into commands that keep to
// the language's limits, or give one error line that is short and carries
// no raw control characters. Either way the reader must not crash or hang.
#include <cmath>
#include <cstdint>
#include <string>

#include "Script.h"

namespace {

bool printable(const std::string& s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const frostcup::ParsedScript script = frostcup::parseScript(text);
    if (!script.error.empty()) {
        check(script.commands.empty());
        check(printable(script.error));
        check(script.error.size() < 400);
    }
    for (const frostcup::ScriptCommand& cmd : script.commands) {
        check(cmd.line >= 1 && cmd.source.size() <= frostcup::kMaxLineBytes);
        for (const float n : cmd.numbers) check(std::isfinite(n) && std::fabs(n) <= frostcup::kMaxCoordinate);
        check(cmd.count >= 0);
    }
    const std::string quoted = frostcup::quoteForMessage(text);
    check(printable(quoted) && quoted.size() <= frostcup::kQuotedPrefixBytes + 3);
    return 0;
}
