#include "utils/JniLog.h"

const char* const kJniLogTag = "from jni";

#if !defined(__ANDROID__)
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "base/Log.h"

#if FROSTCUP_WITH_ANDROID_LOG
namespace {

engine::LogLevel levelFor(int priority) {
    if (priority >= ANDROID_LOG_ERROR) return engine::LogLevel::Error;
    if (priority == ANDROID_LOG_WARN) return engine::LogLevel::Warning;
    if (priority == ANDROID_LOG_INFO) return engine::LogLevel::Info;
    return engine::LogLevel::Debug;
}

void toEngineLog(const __android_logger_data* data, const char* message) {
    engine::writeLog(levelFor(data->priority), data->tag ? data->tag : "", message ? message : "");
}

// Runs when this file is linked in, before main: liblog's lines from then on
// reach the engine log (and whatever sink a host or a test put there).
[[maybe_unused]] const bool kForwarded = [] {
    __android_log_set_logger(&toEngineLog);
    // The engine's sink decides what to show; liblog passes debug lines on too.
    __android_log_set_minimum_priority(ANDROID_LOG_DEBUG);
    return true;
}();

}  // namespace
#else
void jniLogError(const char* format, ...) {
    va_list args, copy;
    va_start(args, format);
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::vector<char> line(n > 0 ? size_t(n) + 1 : 1, '\0');
    if (n > 0) std::vsnprintf(line.data(), line.size(), format, args);
    va_end(args);
    engine::writeLog(engine::LogLevel::Error, kJniLogTag, line.data());
}
#endif
#endif
