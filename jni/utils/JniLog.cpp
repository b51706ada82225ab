#include "utils/JniLog.h"

const char* const kJniLogTag = "from jni";

#ifndef __ANDROID__
#include "base/Log.h"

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
#endif
