/*
 * Formats log lines, passes them to the current sink and remembers which files were already
 * reported. log() and logWithTag() build the whole line before writeLog() takes the sink lock, so
 * threads wait for each other only around the sink. The reported files have a mutex of their own.
 */
#include "base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace engine {

namespace {
const char* levelName(LogLevel l) {
    switch (l) {
    case LogLevel::Debug: return "D";
    case LogLevel::Info: return "I";
    case LogLevel::Warning: return "W";
    case LogLevel::Error: return "E";
    }
    return "?";
}

void stderrSink(LogLevel level, const std::string& tag, const std::string& line) {
    std::fprintf(stderr, "[%s/%s] %s\n", levelName(level), tag.c_str(), line.c_str());
}

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
// Created on first use, so logging works even from static initializers in other files.
LogSink& currentSink() {
    static LogSink sink = stderrSink;
    return sink;
}

// Measures on a copy, since vsnprintf uses up its va_list, then writes. "abc" gives n = 3 and a
// buffer of 4 with the terminator. Empty or failed formatting gives an empty line.
std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    return std::string(buf.data(), static_cast<size_t>(n));
}
}  // namespace

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink old = currentSink();
    // An empty sink puts standard error back.
    currentSink() = sink ? std::move(sink) : LogSink(stderrSink);
    return old;
}

void writeLog(LogLevel level, const std::string& tag, const std::string& line) {
    // Audio and loader threads log too; the sink is called under a lock so
    // capturing sinks need no locking of their own.
    std::lock_guard<std::mutex> lock(sinkMutex());
    // The mutex is not recursive: a sink must not log or call setLogSink() itself.
    currentSink()(level, tag, line);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = vformat(format, args);
    va_end(args);
    writeLog(LogLevel::Info, "engine", line);
}

void logWithTag(LogLevel level, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = vformat(format, args);
    va_end(args);
    writeLog(level, tag ? tag : "", line);
}

namespace {
std::mutex& reportedMutex() {
    static std::mutex m;
    return m;
}
std::unordered_set<std::string>& reportedFiles() {
    static std::unordered_set<std::string> files;
    return files;
}
}  // namespace

bool firstReportAbout(const std::string& file) {
    std::lock_guard<std::mutex> lock(reportedMutex());
    // Lookup and insertion share one lock, so two threads cannot both be first.
    return reportedFiles().insert(file).second;
}

void forgetReportedFiles() {
    std::lock_guard<std::mutex> lock(reportedMutex());
    reportedFiles().clear();
}

}  // namespace engine
