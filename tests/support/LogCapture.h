#pragma once
// Collects engine log lines for the lifetime of the object.
#include <mutex>
#include <string>
#include <vector>

#include "base/Log.h"

namespace frosttest {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    // True when a captured line contains `text`.
    bool contains(const std::string& text) const;
    std::vector<std::string> lines() const;
    void clear();

private:
    engine::LogSink _previous;
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

}  // namespace frosttest
