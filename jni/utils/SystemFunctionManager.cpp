/*
 * Carries the game's requests to the host program and brings the answers back. A public call tries
 * the native host pointer first; in builds with JNI it otherwise goes through javaEnvFor, which
 * wants a cached Java object and a JNI environment for the current thread, and then invokes a
 * method id from the table that init filled. The Java route therefore answers only after init has
 * succeeded. An exception thrown by the called Java method is cleared right after the call. Builds
 * without JNI have only the native route and otherwise log the failure.
 */
#include "utils/SystemFunctionManager.h"

#include "utils/JniLog.h"
#if FROSTCUP_WITH_JNI
#include "utils/Rin_JNI_Helper.h"
#endif

namespace {

// Returns a reference to the pointer itself, so getInstance can fill the slot and destroy can
// empty it.
SystemFunctionManager*& instanceSlot() {
    static SystemFunctionManager* instance = nullptr;
    return instance;
}

// The argument is the C++ method's name, not the Java one: sendEmail logs "sendEmail" although its
// Java method is "sendMailByIntent".
void logFailure(const char* call) { JNI_LOGE("SystemFunctionManager::%s() failed!", call); }

#if FROSTCUP_WITH_JNI
// One row of the lookup table. The signature is a JNI descriptor: "(Ljava/lang/String;)V" takes
// one String and returns nothing, "()Z" takes nothing and returns a boolean. It must match the
// Java declaration exactly or GetMethodID finds nothing.
struct JavaMethodSpec {
    const char* name;
    const char* signature;
    const char* missing;  // logged when the class lacks the method
};

// Indexed by SystemFunctionManager::JavaMethod.
const JavaMethodSpec kJavaMethods[] = {
    {"sendMailByIntent", "(Ljava/lang/String;Ljava/lang/String;)V", "get Method SendEmail id Failed!"},
    {"popAlertDialog", "(Ljava/lang/String;)V", "get Method popAlertDialog id Failed!"},
    {"makeToast", "(Ljava/lang/String;)V", "get Method makeToast id Failed!"},
    {"showMoreGame", "()V", "get Method ShowMoreGame id Failed!"},
    {"go2MarketDetail", "(Ljava/lang/String;)V", "get MethodGo2MarketDetail id Failed!"},
    {"rating", "()V", "get MethodRating id Failed!"},
    {"contactUs", "()V", "get MethodContactUs id Failed!"},
    {"sendEmailAndAssetPic", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
     "get MethodSendEmailAndAssetPic id Failed!"},
    {"sendEmailAndFilePic", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
     "get MethodSendEmailAndFilePic id Failed!"},
    {"getSdCardPath", "()Ljava/lang/String;", "get MethodGetSdCardPath id Failed!"},
    {"checkNetworkAvailable", "()Z", "get MethodCheckNetworkAvailable id Failed!"},
    {"isTabletAvailable", "()Z", "get MethodIsTableAvailable id Failed!"},
    {"densityScale", "()F", "get MethodDensityScale id Failed!"},
    {"rating", "()V", "get MethodRateUs id Failed!"},
    {"newsBlast", "()V", "get MethodNewsBlast id Failed!"},
    {"endSession", "()V", "get MethodEndAnalytics id Failed!"},
    {"refreshDCIM", "(Ljava/lang/String;)V", "get MethodRefreshDCIM id Failed!"},
};
// Compares only the number of rows, 17 on both sides, not their order. A new enumerator needs its
// row at the same position, or calls would reach the wrong Java method. Rating (5) and RateUs (13)
// both name "rating", so they resolve to the same method.
static_assert(std::size(kJavaMethods) == SystemFunctionManager::JavaMethodCount);

// A Java string made from one argument, deleted when the call is over.
class LocalString {
public:
    LocalString(JNIEnv* env, const std::string& text) : env(env), string(env->NewStringUTF(text.c_str())) {}
    // NewStringUTF returns null on failure, and then there is nothing to delete.
    ~LocalString() {
        if (string) env->DeleteLocalRef(string);
    }
    // A copy would delete the same local reference a second time.
    LocalString(const LocalString&) = delete;
    LocalString& operator=(const LocalString&) = delete;
    jstring get() const { return string; }

private:
    JNIEnv* env;
    jstring string;
};

// A Java method that threw must not leave its exception pending: every
// later JNI call on this thread would be undefined.
void clearJavaException(JNIEnv* env, const char* call) {
    // Description comes before clearing because it prints the exception that is still pending.
    if (!env->ExceptionCheck()) return;
    env->ExceptionDescribe();
    env->ExceptionClear();
    JNI_LOGE("SystemFunctionManager::%s(): the Java method threw", call);
}
#endif

}  // namespace

SystemFunctionManager* SystemFunctionManager::getInstance() {
    SystemFunctionManager*& instance = instanceSlot();
    if (!instance) instance = new SystemFunctionManager();
    return instance;
}

// The slot is emptied after the delete so that the next getInstance builds a new manager instead
// of returning the dead one. Without an instance this does nothing.
void SystemFunctionManager::destroy() {
    SystemFunctionManager*& instance = instanceSlot();
    delete instance;
    instance = nullptr;
}

// The helper is asked for an environment only when a Java VM is known. The native host is not
// owned and stays untouched.
SystemFunctionManager::~SystemFunctionManager() {
#if FROSTCUP_WITH_JNI
    if (Rin_JNI_Helper::getJavaVM()) releaseJava(Rin_JNI_Helper::getInstance()->getJNIEnv());
#endif
}

#if FROSTCUP_WITH_JNI

// Without an environment the global references cannot be deleted, only forgotten. Clearing the
// fields makes a second release harmless and makes javaEnvFor refuse calls until init succeeds
// again.
void SystemFunctionManager::releaseJava(JNIEnv* env) {
    if (env) {
        if (javaObject) env->DeleteGlobalRef(javaObject);
        if (javaClass) env->DeleteGlobalRef(javaClass);
    }
    javaObject = nullptr;
    javaClass = nullptr;
    methodIds.fill(nullptr);
}

// Resolves everything the Java route needs, with the object cached last: a non-null javaObject
// then means that the whole method table is filled.
bool SystemFunctionManager::init(JNIEnv* env, jobject object) {
    // A trace line written on each registration, not a sign of failure.
    JNI_LOGE("bool SystemFunctionManager::init(JNIEnv *, jobject)");
    if (!env) return false;
    releaseJava(env);  // a second registration starts afresh
    // A null object takes the same failure path as a class that could not be read. The previous
    // registration has already been released by then.
    jclass localClass = object ? env->GetObjectClass(object) : nullptr;
    if (!localClass) {
        JNI_LOGE("get RinSystemFunction class Failed!");
        return false;
    }
    Rin_JNI_Helper* helper = Rin_JNI_Helper::getInstance();
    // The reference from GetObjectClass is local and ends when the native method returns to Java.
    // The global one also keeps the class loaded, which the cached method ids depend on.
    javaClass = static_cast<jclass>(helper->makeGlobalRef(env, localClass));
    // If row 5 is missing, for example, ids 0 to 4 are set, 5 to 16 stay null, and the function
    // leaves before javaObject is assigned.
    for (int i = 0; i < JavaMethodCount; ++i) {
        methodIds[i] = env->GetMethodID(javaClass, kJavaMethods[i].name, kJavaMethods[i].signature);
        if (!methodIds[i]) {
            env->ExceptionClear();  // the NoSuchMethodError the lookup raised
            JNI_LOGE("%s", kJavaMethods[i].missing);
            return false;
        }
    }
    javaObject = helper->makeGlobalRef(env, object);
    if (!javaObject) {
        JNI_LOGE("cache the RinSystemFunction object Failed!");
        return false;
    }
    return true;
}

// Gatekeeper for the Java route. The environment is fetched for each call instead of being kept
// from init because a JNIEnv is valid only on its own thread.
JNIEnv* SystemFunctionManager::javaEnvFor(const char* call) {
    if (!javaObject) {
        logFailure(call);
        return nullptr;
    }
    JNIEnv* env = Rin_JNI_Helper::getInstance()->getJNIEnv();
    if (!env) JNI_LOGE("SystemFunctionManager::%s() failed: this thread has no JNI environment", call);
    return env;
}

// Each argument expands into its own LocalString, so sendEmail passes two Java strings and rating
// none. The number of arguments must fit the method's row in kJavaMethods, since the variadic JNI
// call cannot check it. True means the call was made, even if the Java method threw.
template <typename... Strings>
bool SystemFunctionManager::callJavaVoid(const char* call, JavaMethod method, const Strings&... arguments) {
    JNIEnv* env = javaEnvFor(call);
    if (!env) return false;
    // The Java strings are temporaries of this statement: deleted after the call.
    env->CallVoidMethod(javaObject, methodIds[method], LocalString(env, arguments).get()...);
    // The temporaries are already gone here; DeleteLocalRef is one of the JNI functions permitted
    // while an exception is pending.
    clearJavaException(env, call);
    return true;
}

#else

// Same shape as the JNI version, so the public methods below compile unchanged in both builds.
template <typename... Strings>
bool SystemFunctionManager::callJavaVoid(const char* call, JavaMethod, const Strings&...) {
    logFailure(call);
    return false;
}

#endif

// The void methods from here on share this form: returning the host's void call ends the method,
// so the Java route is not tried as well.
void SystemFunctionManager::sendEmail(const std::string& subject, const std::string& body) {
    if (host) return host->sendEmail(subject, body);
    callJavaVoid("sendEmail", SendMailByIntent, subject, body);
}

void SystemFunctionManager::popAlertDialog(const std::string& message) {
    if (host) return host->popAlertDialog(message);
    callJavaVoid("popAlertDialog", PopAlertDialog, message);
}

void SystemFunctionManager::makeToast(const std::string& message) {
    if (host) return host->makeToast(message);
    callJavaVoid("makeToast", MakeToast, message);
}

void SystemFunctionManager::showMoreGame() {
    if (host) return host->showMoreGame();
    callJavaVoid("showMoreGame", ShowMoreGame);
}

void SystemFunctionManager::go2MarketDetail(const std::string& id) {
    if (host) return host->go2MarketDetail(id);
    callJavaVoid("go2MarketDetail", Go2MarketDetail, id);
}

void SystemFunctionManager::rating() {
    if (host) return host->rating();
    callJavaVoid("rating", Rating);
}

void SystemFunctionManager::contactUs() {
    if (host) return host->contactUs();
    callJavaVoid("contactUs", ContactUs);
}

void SystemFunctionManager::sendEmailAndAssetPic(const std::string& subject, const std::string& body,
                                                 const std::string& assetName) {
    if (host) return host->sendEmailAndAssetPic(subject, body, assetName);
    callJavaVoid("sendEmailAndAssetPic", SendEmailAndAssetPic, subject, body, assetName);
}

void SystemFunctionManager::sendEmailAndFilePic(const std::string& subject, const std::string& body,
                                                const std::string& filePath) {
    if (host) return host->sendEmailAndFilePic(subject, body, filePath);
    callJavaVoid("sendEmailAndFilePic", SendEmailAndFilePic, subject, body, filePath);
}

// A native host receives this separately from rating(), while the Java route ends in the same
// method for both.
void SystemFunctionManager::rateUs() {
    if (host) return host->rateUs();
    callJavaVoid("rateUs", RateUs);
}

// The trace line comes before the dispatch, so it appears whether or not a host answers.
// endSession and refreshDCIM do the same.
void SystemFunctionManager::doNewsBlast() {
    JNI_LOGE("SystemFunctionManager::doNewsBlast");
    if (host) return host->doNewsBlast();
    callJavaVoid("doNewsBlast", NewsBlast);
}

void SystemFunctionManager::endSession() {
    JNI_LOGE("SystemFunctionManager::endSession");
    if (host) return host->endSession();
    callJavaVoid("endSession", EndSession);
}

void SystemFunctionManager::refreshDCIM(const std::string& path) {
    JNI_LOGE("SystemFunctionManager::refreshDCIM");
    if (host) return host->refreshDCIM(path);
    callJavaVoid("refreshDCIM", RefreshDCIM, path);
}

std::string SystemFunctionManager::getSdCardPath() {
    if (host) return host->getSdCardPath();
#if FROSTCUP_WITH_JNI
    JNIEnv* env = javaEnvFor("getSdCardPath");
    if (!env) return "";
    auto path = static_cast<jstring>(env->CallObjectMethod(javaObject, methodIds[GetSdCardPath]));
    // Has to precede the string calls below, which may not run with an exception pending.
    clearJavaException(env, "getSdCardPath");
    // Java returned null, which is reported as an empty path.
    if (!path) return "";
    std::string result;
    if (const char* chars = env->GetStringUTFChars(path, nullptr)) {
        // Copies the characters, because the buffer is invalid once released.
        result = chars;
        env->ReleaseStringUTFChars(path, chars);
    }
    // A local reference otherwise lasts until control returns to Java, so repeated calls from a
    // long native loop would pile them up.
    env->DeleteLocalRef(path);
    return result;
#else
    logFailure("getSdCardPath");
    return "";
#endif
}

bool SystemFunctionManager::checkNetworkAvailable() {
    if (host) return host->checkNetworkAvailable();
#if FROSTCUP_WITH_JNI
    JNIEnv* env = javaEnvFor("checkNetworkAvailable");
    // With no Java answer the game is told it is online, unlike the false that isTabletAvailable
    // gives.
    if (!env) return true;
    const jboolean available = env->CallBooleanMethod(javaObject, methodIds[CheckNetworkAvailable]);
    clearJavaException(env, "checkNetworkAvailable");
    return available == JNI_TRUE;
#else
    logFailure("checkNetworkAvailable");
    return true;
#endif
}

bool SystemFunctionManager::isTabletAvailable() {
    if (host) return host->isTabletAvailable();
#if FROSTCUP_WITH_JNI
    JNIEnv* env = javaEnvFor("isTabletAvailable");
    if (!env) return false;
    const jboolean tablet = env->CallBooleanMethod(javaObject, methodIds[IsTabletAvailable]);
    clearJavaException(env, "isTabletAvailable");
    return tablet == JNI_TRUE;
#else
    logFailure("isTabletAvailable");
    return false;
#endif
}

// A caller that divides by the result has to allow for the 0 given when no host answers.
float SystemFunctionManager::densityScale() {
    if (host) return host->densityScale();
#if FROSTCUP_WITH_JNI
    JNIEnv* env = javaEnvFor("densityScale");
    if (!env) return 0.0f;
    const jfloat scale = env->CallFloatMethod(javaObject, methodIds[DensityScale]);
    clearJavaException(env, "densityScale");
    return scale;
#else
    logFailure("densityScale");
    return 0.0f;
#endif
}
