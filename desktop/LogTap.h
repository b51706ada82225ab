#pragma once
// Keeps the engine's log lines for the script's expect-log while passing
// every line on to the sink that was there before (standard error).
#include <mutex>
#include <string>
#include <vector>

#include "base/Log.h"

namespace frostcup {

class LogTap {
public:
    LogTap();
    ~LogTap();  // puts the previous sink back
    LogTap(const LogTap&) = delete;
    LogTap& operator=(const LogTap&) = delete;

    // True when a line kept since the last clear() contains `text`.
    bool contains(const std::string& text) const;
    void clear();

private:
    engine::LogSink _previous;
    // Audio and loader threads log too; the engine calls sinks under its own
    // lock, this one guards the main thread's reads against those writes.
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

}  // namespace frostcup
