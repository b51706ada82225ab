/*
 * Stores the Java VM for the whole process and uses it to hand out JNI environments and global
 * references. init() must succeed first; until then getJNIEnv() gives null, and the overloads
 * without an environment do nothing.
 */
#include "utils/Rin_JNI_Helper.h"

#include "utils/JniLog.h"

namespace {

JavaVM* cachedVM = nullptr;

// Returns the pointer by reference, so getInstance() and finalize() change the same slot.
Rin_JNI_Helper*& instanceSlot() {
    static Rin_JNI_Helper* instance = nullptr;
    return instance;
}

}  // namespace

Rin_JNI_Helper* Rin_JNI_Helper::getInstance() {
    Rin_JNI_Helper*& instance = instanceSlot();
    if (!instance) instance = new Rin_JNI_Helper();
    return instance;
}

bool Rin_JNI_Helper::init(JNIEnv* env) {
    JavaVM* vm = nullptr;
    if (!env || env->GetJavaVM(&vm) != JNI_OK || !vm) {
        JNI_LOGE("get JavaVM Failed!");
        return false;
    }
    cachedVM = vm;
    return true;
}

// Empties the slot before deleting, so the next getInstance() makes a new helper. Pointers
// obtained earlier are dangling after this call.
void Rin_JNI_Helper::finalize() {
    Rin_JNI_Helper*& instance = instanceSlot();
    if (instance == this) instance = nullptr;
    delete this;
}

JavaVM* Rin_JNI_Helper::getJavaVM() { return cachedVM; }

JNIEnv* Rin_JNI_Helper::getJNIEnv() {
    if (!cachedVM) return nullptr;
    char threadName[] = "NativeThread";
    JavaVMAttachArgs args;
    args.version = JNI_VERSION_1_6;
    args.name = threadName;
    args.group = nullptr;
    JNIEnv* env = nullptr;
    if (cachedVM->AttachCurrentThread(reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
    return env;
}

// The passed local reference is dead afterwards, so callers must go on with the returned one.
jobject Rin_JNI_Helper::makeGlobalRef(JNIEnv* env, jobject object) {
    if (!env || !object) return nullptr;
    jobject global = env->NewGlobalRef(object);
    env->DeleteLocalRef(object);
    return global;
}

jobject Rin_JNI_Helper::makeGlobalRef(jobject object) { return makeGlobalRef(getJNIEnv(), object); }

void Rin_JNI_Helper::deleteGlobalRef(JNIEnv* env, jobject object) {
    if (env && object) env->DeleteGlobalRef(object);
}

void Rin_JNI_Helper::deleteGlobalRef(jobject object) { deleteGlobalRef(getJNIEnv(), object); }
