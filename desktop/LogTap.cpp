/*
 * Installs a log sink that stores a copy of each line and then passes it to the earlier sink, or
 * to standard error when there was none.
 */
#include "LogTap.h"

#include <cstdio>

namespace frostcup {

LogTap::LogTap() {
    _previous = engine::setLogSink([this](engine::LogLevel level, const std::string& tag, const std::string& line) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // The tag is stored with the line, so a search for "host: alert" can match.
            _lines.push_back(tag.empty() ? line : tag + ": " + line);
        }
        if (_previous) {
            _previous(level, tag, line);
        } else {
            std::fprintf(stderr, "%s%s%s\n", tag.c_str(), tag.empty() ? "" : ": ", line.c_str());
        }
    });
}

LogTap::~LogTap() { engine::setLogSink(_previous); }

void LogTap::clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _lines.clear();
}

bool LogTap::contains(const std::string& text) const {
    std::lock_guard<std::mutex> lock(_mutex);
    for (const std::string& l : _lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace frostcup
