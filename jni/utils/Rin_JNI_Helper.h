#pragma once
// Keeps the Java VM the host activity runs in, and gives any thread of the
// game a JNI environment on it (attaching the thread on each call; attaching
// an attached thread just returns its environment).
#include <jni.h>

class Rin_JNI_Helper {
public:
    // Created on first use; finalize() deletes it. The cached VM belongs to
    // the process and outlives the helper.
    static Rin_JNI_Helper* getInstance();

    virtual ~Rin_JNI_Helper() = default;
    // Caches the VM of `env`; logs "get JavaVM Failed!" and returns false
    // when the environment does not give one.
    virtual bool init(JNIEnv* env);
    virtual void finalize();

    // The calling thread's environment, or null (no VM yet, or attaching failed).
    JNIEnv* getJNIEnv();
    static JavaVM* getJavaVM();

    // A global reference to `object` (whose local reference is deleted), or null for null.
    jobject makeGlobalRef(JNIEnv* env, jobject object);
    jobject makeGlobalRef(jobject object);
    void deleteGlobalRef(JNIEnv* env, jobject object);
    void deleteGlobalRef(jobject object);

private:
    Rin_JNI_Helper() = default;
};
