// The native methods of the Java host: the launch activity hands over its
// VM when it starts and lets go when it ends; the system-function object
// registers itself when it is made and withdraws when it is disposed.
#include <jni.h>

#include "utils/JniLog.h"
#include "utils/Rin_JNI_Helper.h"
#include "utils/SystemFunctionManager.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_common_android_LaunchActivity_nativeInit(JNIEnv* env, jobject) {
    JNI_LOGE("%s", __func__);
    Rin_JNI_Helper::getInstance()->init(env);
}

JNIEXPORT void JNICALL Java_com_common_android_LaunchActivity_nativeFinalize(JNIEnv*, jobject) {
    Rin_JNI_Helper::getInstance()->finalize();
}

JNIEXPORT void JNICALL Java_com_common_android_jni_RinSystemFunction_nativeInit(JNIEnv* env, jobject object) {
    SystemFunctionManager::getInstance()->init(env, object);
}

JNIEXPORT void JNICALL Java_com_common_android_jni_RinSystemFunction_nativeDestroy(JNIEnv*, jobject) {
    SystemFunctionManager::destroy();
}

}  // extern "C"
