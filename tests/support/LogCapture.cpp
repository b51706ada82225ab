#include "support/LogCapture.h"

#include <cstdio>

namespace frosttest {

LogCapture::LogCapture() {
    engine::forgetReportedFiles();  // a test sees the first report about each file itself
    _previous = engine::setLogSink([this](engine::LogLevel, const std::string& tag, const std::string& line) {
        std::lock_guard<std::mutex> lock(_mutex);
        _lines.push_back(tag + ": " + line);
        // Keep lines visible in a failing test's output.
        std::fprintf(stderr, "[log %s] %s\n", tag.c_str(), line.c_str());
    });
}

LogCapture::~LogCapture() { engine::setLogSink(_previous); }

bool LogCapture::contains(const std::string& text) const {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto& l : _lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _lines;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _lines.clear();
}

}  // namespace frosttest
