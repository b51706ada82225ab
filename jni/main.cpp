// Android entry glue: the engine's Android side calls this once, before
// anything else, to make the game's application delegate. The engine's
// application singleton refers to it from then on.
#include <android/log.h>
#include <jni.h>

#include "frame/AppDelegate.h"

extern "C" JNIEXPORT void frostcup_android_app_init(JNIEnv* env) {
    __android_log_print(ANDROID_LOG_DEBUG, "main", "%s", __func__);
    new AppDelegate(nullptr);  // the engine's glue has made the view already
}
