#pragma once
// The engine log. Lines go to a sink: standard error by default; tests install
// their own sink to capture lines, hosts may forward them to a system log.
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel, const std::string& tag, const std::string& line)>;

// Installs a sink and returns the previous one (so a test can restore it).
LogSink setLogSink(LogSink sink);
void writeLog(LogLevel level, const std::string& tag, const std::string& line);

// printf-style convenience: log("cannot open %s", path.c_str()).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWithTag(LogLevel level, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));

// True the first time it is asked about `file` (a full path) in this run:
// a missing or broken file used in many places is logged once, by whoever
// meets it first, not at every use. forgetReportedFiles() starts over.
bool firstReportAbout(const std::string& file);
void forgetReportedFiles();

}  // namespace engine
