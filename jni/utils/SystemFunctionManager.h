#pragma once
// The game's door to what only the host program can do. Two hosts answer:
// on Android the Java system-function object registers itself through
// init(env, object) and every call goes to its Java method; a native host
// (the desktop's) installs its implementation with setHost, which then
// answers first. With neither, every call logs
// "SystemFunctionManager::<call>() failed!" and returns a neutral value, so
// the game plays on with no host at all. Lines go to the bridge's log
// (priority error, tag "from jni").
#include <array>
#include <string>

#include "utils/SystemFunctionHost.h"

#if defined(__ANDROID__) && !defined(FROSTCUP_WITH_JNI)
#define FROSTCUP_WITH_JNI 1
#endif
#if FROSTCUP_WITH_JNI
#include <jni.h>
#endif

class SystemFunctionManager {
public:
    // Created on first use; destroy() deletes it and the next getInstance()
    // makes a fresh one with no host and no Java object.
    static SystemFunctionManager* getInstance();
    static void destroy();

    // The Java methods, in the order init looks them up.
    enum JavaMethod {
        SendMailByIntent,
        PopAlertDialog,
        MakeToast,
        ShowMoreGame,
        Go2MarketDetail,
        Rating,
        ContactUs,
        SendEmailAndAssetPic,
        SendEmailAndFilePic,
        GetSdCardPath,
        CheckNetworkAvailable,
        IsTabletAvailable,
        DensityScale,
        RateUs,
        NewsBlast,
        EndSession,
        RefreshDCIM,
        JavaMethodCount,
    };

    // A native host (not owned; null withdraws it). It must outlive its installation.
    void setHost(SystemFunctionHost* host) { this->host = host; }
    SystemFunctionHost* getHost() const { return host; }

#if FROSTCUP_WITH_JNI
    // Caches the object's class, its method ids and the object. At the first
    // missing method it logs which and returns false: the ids looked up
    // before stay, the object is not cached, so every call fails.
    bool init(JNIEnv* env, jobject object);
    jclass getJavaClass() const { return javaClass; }
    jobject getJavaObject() const { return javaObject; }
    jmethodID getMethodId(JavaMethod method) const { return methodIds[method]; }
#endif

    void sendEmail(const std::string& subject, const std::string& body);
    void popAlertDialog(const std::string& message);
    void makeToast(const std::string& message);
    void showMoreGame();
    void go2MarketDetail(const std::string& id);
    void rating();
    void contactUs();
    void sendEmailAndAssetPic(const std::string& subject, const std::string& body, const std::string& assetName);
    void sendEmailAndFilePic(const std::string& subject, const std::string& body, const std::string& filePath);
    // "" when no host answers or the host reports none.
    std::string getSdCardPath();
    // True when no host answers (the game then assumes it is online).
    bool checkNetworkAvailable();
    bool isTabletAvailable();
    // 0 when no host answers.
    float densityScale();
    void rateUs();
    void doNewsBlast();
    void endSession();
    void refreshDCIM(const std::string& path);

private:
    SystemFunctionManager() = default;
    ~SystemFunctionManager();

    // Calls a void Java method with string arguments; false when there is no
    // Java object (or no environment), after logging the failure line.
    template <typename... Strings>
    bool callJavaVoid(const char* call, JavaMethod method, const Strings&... arguments);

#if FROSTCUP_WITH_JNI
    JNIEnv* javaEnvFor(const char* call);
    void releaseJava(JNIEnv* env);

    jclass javaClass = nullptr;
    jobject javaObject = nullptr;
    std::array<jmethodID, JavaMethodCount> methodIds{};
#endif
    SystemFunctionHost* host = nullptr;
};
