#pragma once
// Every line of the host bridge goes to the Android log with priority error
// and tag "from jni". Off Android the host build of liblog is used where it
// is installed (Debian's android-liblog-dev), and its lines are handed on to
// the engine log (JniLog.cpp installs that logger; naming kJniLogTag links
// it in). Without it the lines go to the engine log directly.
#if defined(__ANDROID__) && !defined(FROSTCUP_WITH_ANDROID_LOG)
#define FROSTCUP_WITH_ANDROID_LOG 1
#endif

extern const char* const kJniLogTag;

#if FROSTCUP_WITH_ANDROID_LOG
#include <android/log.h>
#define JNI_LOGE(...) __android_log_print(ANDROID_LOG_ERROR, kJniLogTag, __VA_ARGS__)
#else
void jniLogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
#define JNI_LOGE(...) jniLogError(__VA_ARGS__)
#endif
