#pragma once
// Every line of the host bridge goes to the Android log with priority error
// and tag "from jni". Off Android the host build of liblog is used, and its
// lines are handed on to the engine log (JniLog.cpp installs that logger;
// naming kJniLogTag links it in).
#include <android/log.h>

extern const char* const kJniLogTag;

#define JNI_LOGE(...) __android_log_print(ANDROID_LOG_ERROR, kJniLogTag, __VA_ARGS__)
