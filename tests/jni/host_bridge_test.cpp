// The host bridge against a real JVM started in this process through the
// invocation interface. Java stand-ins of the host activity and of the
// system-function object call the exported native entry points and record
// every call they receive; the tests check what reaches Java, what comes
// back, and what the bridge does with no Java object, after a destroy, with
// a Java class missing a method, and when a Java method throws.
#include <gtest/gtest.h>
#include <jni.h>

#include <android/log.h>

#include <functional>
#include <string>
#include <thread>

#include "base/Log.h"
#include "frame/FileUtility.h"
#include "platform/Application.h"
#include "platform/FileUtils.h"
#include "support/LogCapture.h"
#include "utils/Rin_JNI_Helper.h"
#include "utils/SystemFunctionManager.h"
#include "utils/YpoSystemFunction.h"

extern "C" {
// These declarations repeat the bridge's own exported functions by hand. The JNI naming scheme
// spells them as Java_, the package and class with underscores for dots, then the method. With C
// linkage the name alone ties them to the definitions, so a renamed hook shows up here as a link
// error.
JNIEXPORT void JNICALL Java_com_common_android_LaunchActivity_nativeInit(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_com_common_android_LaunchActivity_nativeFinalize(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_com_common_android_jni_RinSystemFunction_nativeInit(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_com_common_android_jni_RinSystemFunction_nativeDestroy(JNIEnv*, jobject);
void frostcup_android_app_init(JNIEnv*);
}

#if defined(__SANITIZE_ADDRESS__)
// The JVM keeps its own allocations until the process ends; they are not the
// bridge's, so the leak checker leaves them out.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\n"; }
#endif

namespace {

// The trailing newline matters: the SendEmailAndFilePic row passes this text and expects it back
// whole inside the Java record, just before the tab that starts the path.
const char* const kBody =
    "Check out the Slushy I just made! Download the app from the link below and see if you can make a better "
    "one!\n";

// One JVM per process (a JVM cannot be made twice); ctest runs each case in
// its own process, a direct run shares it.
JavaVM* javaVM() {
    // The lambda runs on the first call only. Later calls return the same pointer, and that
    // includes null when creation failed, so a failed start is not tried again.
    static JavaVM* vm = [] {
        // The option array keeps a bare pointer into this string, so the string has to live until
        // JNI_CreateJavaVM has returned.
        std::string classPath = std::string("-Djava.class.path=") + FROSTCUP_JNI_TEST_CLASSES;
        JavaVMOption options[] = {{classPath.data(), nullptr},
                                  {const_cast<char*>("-Xrs"), nullptr},
                                  {const_cast<char*>("-Xmx64m"), nullptr},
                                  {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
                                  {const_cast<char*>("-XX:TieredStopAtLevel=1"), nullptr},
                                  {const_cast<char*>("-XX:-UsePerfData"), nullptr}};
        // JNI_FALSE means unrecognised options are not ignored: an option this JVM does not know
        // makes creation fail instead of being skipped.
        JavaVMInitArgs args{JNI_VERSION_1_8, jint(std::size(options)), options, JNI_FALSE};
        JavaVM* made = nullptr;
        JNIEnv* env = nullptr;
        // The env made here is dropped on purpose: it belongs to the creating thread only, and
        // SetUp asks for the env of whatever thread runs the test.
        return JNI_CreateJavaVM(&made, reinterpret_cast<void**>(&env), &args) == JNI_OK ? made : nullptr;
    }();
    return vm;
}

// Fixture that begins and ends each test with no SystemFunctionManager and an empty Java call
// record. This keeps tests independent even in a direct run, where the JVM and the static state of
// the Java classes carry over from one test to the next.
class HostBridge : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(javaVM(), nullptr) << "the JVM did not start";
        // Attaching a thread that is already attached changes nothing and just hands back its env,
        // so this works both for the thread that created the JVM and on every later SetUp.
        ASSERT_EQ(javaVM()->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr), JNI_OK);
        // The Java side finds its native methods by these exported names.
        bindNatives("com/common/android/LaunchActivity",
                    {{"nativeInit", (void*)&Java_com_common_android_LaunchActivity_nativeInit},
                     {"nativeFinalize", (void*)&Java_com_common_android_LaunchActivity_nativeFinalize}});
        bindNatives("com/common/android/jni/RinSystemFunction",
                    {{"nativeInit", (void*)&Java_com_common_android_jni_RinSystemFunction_nativeInit},
                     {"nativeDestroy", (void*)&Java_com_common_android_jni_RinSystemFunction_nativeDestroy}});
        // The older class shares the init function of the current one, so the bridge receives an
        // object whose class lacks a method. It has to be bound explicitly because its own name
        // does not lead to that export.
        bindNatives("com/common/android/jni/OldRinSystemFunction",
                    {{"nativeInit", (void*)&Java_com_common_android_jni_RinSystemFunction_nativeInit}});
        // A manager left by an earlier test in the same process goes first; emptying the record
        // afterwards also drops anything written up to this point.
        SystemFunctionManager::destroy();
        takeCalls();
    }
    void TearDown() override {
        SystemFunctionManager::destroy();
        takeCalls();
    }

    // Binds methods that take no arguments and return nothing, which is what the fixed "()V"
    // signature says. A hook with another shape would need its own signature here.
    void bindNatives(const char* className, std::initializer_list<std::pair<const char*, void*>> methods) {
        jclass cls = env->FindClass(className);
        ASSERT_NE(cls, nullptr) << className;
        // One RegisterNatives call per method lets the failure message name the exact method that
        // did not bind.
        for (const auto& [name, fn] : methods) {
            JNINativeMethod m{const_cast<char*>(name), const_cast<char*>("()V"), fn};
            ASSERT_EQ(env->RegisterNatives(cls, &m, 1), JNI_OK) << className << "." << name;
        }
        // This thread is not inside a call from Java, so nothing frees its local references on
        // return. The helpers of this fixture therefore delete theirs by hand.
        env->DeleteLocalRef(cls);
    }

    // `new <className>()` in Java; a global reference.
    jobject make(const char* className) {
        jclass cls = env->FindClass(className);
        // "<init>" is the JNI name for a constructor. For the system-function classes the
        // constructor leads into nativeInit, so making the object is already the registration.
        jobject local = env->NewObject(cls, env->GetMethodID(cls, "<init>", "()V"));
        env->DeleteLocalRef(cls);
        // The global reference stays valid after the local one is deleted, so the object can be
        // kept in a field and used by later helper calls.
        jobject global = env->NewGlobalRef(local);
        env->DeleteLocalRef(local);
        return global;
    }
    // Looks the method up on the object's runtime class, so one helper serves the activity's start
    // and finish as well as the system object's dispose.
    void callVoid(jobject object, const char* method) {
        jclass cls = env->GetObjectClass(object);
        env->CallVoidMethod(object, env->GetMethodID(cls, method, "()V"));
        env->DeleteLocalRef(cls);
    }
    // The host activity starts, then its system-function object is made.
    jobject startHost() {
        // The order matters: the activity's start runs the hook that stores the JavaVM, and the
        // system-function object then registers itself with the manager from its constructor.
        activity = make("com/common/android/LaunchActivity");
        callVoid(activity, "start");
        return system = make("com/common/android/jni/RinSystemFunction");
    }
    // Returns the recorded calls, one per line with tabs between the method name and its
    // arguments, and the tests rely on it to empty the record as well. A toast "throw" followed by
    // showMoreGame reads "makeToast\tthrow\nshowMoreGame".
    std::string takeCalls() {
        jclass cls = env->FindClass("com/common/android/jni/RinSystemFunction");
        // The method is static, so the record can be read and emptied before any host object
        // exists, as SetUp does.
        auto text = static_cast<jstring>(
            env->CallStaticObjectMethod(cls, env->GetStaticMethodID(cls, "takeCalls", "()Ljava/lang/String;")));
        const char* chars = env->GetStringUTFChars(text, nullptr);
        // The text is copied before the JVM's buffer is released. JNI hands out modified UTF-8,
        // which matches ordinary UTF-8 for the two- and three-byte characters used in the
        // UnicodeText row.
        std::string out = chars;
        env->ReleaseStringUTFChars(text, chars);
        env->DeleteLocalRef(text);
        env->DeleteLocalRef(cls);
        return out;
    }
    void setSdCardPath(jobject object, const char* path) {
        jclass cls = env->GetObjectClass(object);
        // A null path is stored as a Java null, not as an empty Java string; the null storage path
        // test depends on that difference.
        jstring value = path ? env->NewStringUTF(path) : nullptr;
        env->SetObjectField(object, env->GetFieldID(cls, "sdCardPath", "Ljava/lang/String;"), value);
        if (value) env->DeleteLocalRef(value);
        env->DeleteLocalRef(cls);
    }

    // Valid only on the thread that ran SetUp. Code on another thread has to obtain its own env.
    JNIEnv* env = nullptr;
    jobject activity = nullptr;
    jobject system = nullptr;
    // GoogleTest builds a new fixture for each test, so a line found here was not logged by an
    // earlier one.
    frosttest::LogCapture log;
};

// --- Every operation, through the facade the scenes use -------------------

struct Operation {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters GoogleTest accepts there.
    const char* name;
    // Rows for operations without a result use the comma operator: the call runs first, then the
    // expression yields "".
    std::function<std::string(YpoSystemFunction&)> call;  // the result as text ("" for none)
    std::string javaCall;                                 // what the Java object records
    // For operations that return a value this differs from neutralResult, for example "false"
    // against "true" for the network check, so a neutral answer cannot pass for one that came from
    // Java.
    std::string javaResult;
    std::string failureLine;  // with no Java object
    // What the caller gets when Java cannot be asked: no path, network available, not a tablet,
    // scale 0.
    std::string neutralResult;
};

std::string text(bool b) { return b ? "true" : "false"; }

// Each row runs through both parameterised tests, once with a Java object and once without. Rating
// and RateUs expect the same Java call but different failure lines. The density 2.5 is written
// "2.500000" because std::to_string prints six decimals.
const Operation kOperations[] = {
    {"SendEmail", [](YpoSystemFunction& f) { return f.sendEmail("Hi", "A body"), ""; }, "sendMailByIntent\tHi\tA body",
     "", "SystemFunctionManager::sendEmail() failed!", ""},
    {"PopAlertDialog", [](YpoSystemFunction& f) { return f.popAlertDialog("Careful"), ""; }, "popAlertDialog\tCareful",
     "", "SystemFunctionManager::popAlertDialog() failed!", ""},
    {"MakeToast", [](YpoSystemFunction& f) { return f.makeToast("Saved!"), ""; }, "makeToast\tSaved!", "",
     "SystemFunctionManager::makeToast() failed!", ""},
    {"ShowMoreGame", [](YpoSystemFunction& f) { return f.showMoreGame(), ""; }, "showMoreGame", "",
     "SystemFunctionManager::showMoreGame() failed!", ""},
    {"Go2MarketDetail", [](YpoSystemFunction& f) { return f.go2MarketDetail("frostcup.app"), ""; },
     "go2MarketDetail\tfrostcup.app", "", "SystemFunctionManager::go2MarketDetail() failed!", ""},
    {"Rating", [](YpoSystemFunction& f) { return f.rating(), ""; }, "rating", "",
     "SystemFunctionManager::rating() failed!", ""},
    {"RateUs", [](YpoSystemFunction& f) { return f.rateUs(), ""; }, "rating", "",
     "SystemFunctionManager::rateUs() failed!", ""},
    {"ContactUs", [](YpoSystemFunction& f) { return f.contactUs(), ""; }, "contactUs", "",
     "SystemFunctionManager::contactUs() failed!", ""},
    {"SendEmailAndAssetPic", [](YpoSystemFunction& f) { return f.sendEmailAndAssetPic("S", "B", "home/bg.jpg"), ""; },
     "sendEmailAndAssetPic\tS\tB\thome/bg.jpg", "", "SystemFunctionManager::sendEmailAndAssetPic() failed!", ""},
    {"SendEmailAndFilePic",
     [](YpoSystemFunction& f) {
         return f.sendEmailAndFilePic("Check out my Slushy", kBody, "/storage/emulated/0/MyEmailPic.png"), "";
     },
     std::string("sendEmailAndFilePic\tCheck out my Slushy\t") + kBody + "\t/storage/emulated/0/MyEmailPic.png", "",
     "SystemFunctionManager::sendEmailAndFilePic() failed!", ""},
    {"UnicodeText", [](YpoSystemFunction& f) { return f.makeToast("Caf\xc3\xa9 \xe2\x98\x83 \"$(x)\";"), ""; },
     "makeToast\tCaf\xc3\xa9 \xe2\x98\x83 \"$(x)\";", "", "SystemFunctionManager::makeToast() failed!", ""},
    {"GetSDCardPath", [](YpoSystemFunction& f) { return f.getSDCardPath(); }, "getSdCardPath", "/storage/emulated/0",
     "SystemFunctionManager::getSdCardPath() failed!", ""},
    {"CheckNetworkAvailable", [](YpoSystemFunction& f) { return text(f.checkNetworkAvailable()); },
     "checkNetworkAvailable", "false", "SystemFunctionManager::checkNetworkAvailable() failed!", "true"},
    {"IsTablet", [](YpoSystemFunction& f) { return text(f.isTablet()); }, "isTabletAvailable", "true",
     "SystemFunctionManager::isTabletAvailable() failed!", "false"},
    {"DensityScale", [](YpoSystemFunction& f) { return std::to_string(f.densityScale()); }, "densityScale", "2.500000",
     "SystemFunctionManager::densityScale() failed!", "0.000000"},
    {"ShowNewsBlast", [](YpoSystemFunction& f) { return f.showNewsBlast(NewsBlastModeDefault), ""; }, "newsBlast", "",
     "SystemFunctionManager::doNewsBlast() failed!", ""},
    {"EndSession", [](YpoSystemFunction& f) { return f.endSession(), ""; }, "endSession", "",
     "SystemFunctionManager::endSession() failed!", ""},
    {"RefreshDCIM", [](YpoSystemFunction& f) { return f.refreshDCIM("/storage/emulated/0/1.png"), ""; },
     "refreshDCIM\t/storage/emulated/0/1.png", "", "SystemFunctionManager::refreshDCIM() failed!", ""},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const Operation& op, std::ostream* os) { *os << op.name; }

// Adds the table row to the fixture, so parameterised tests get the same SetUp, TearDown and
// helpers as the plain ones.
class HostBridgeOperation : public HostBridge, public ::testing::WithParamInterface<Operation> {};

}  // namespace

TEST_F(HostBridge, InitHooksCacheTheVMTheClassAndEveryMethodId) {
    startHost();
    EXPECT_EQ(Rin_JNI_Helper::getJavaVM(), javaVM());
    EXPECT_TRUE(log.contains("from jni: Java_com_common_android_LaunchActivity_nativeInit"));
    EXPECT_TRUE(log.contains("from jni: bool SystemFunctionManager::init(JNIEnv *, jobject)"));
    SystemFunctionManager* manager = SystemFunctionManager::getInstance();
    ASSERT_NE(manager->getJavaObject(), nullptr);
    // Two JNI references to one object may have different pointer values, so identity has to be
    // asked of the JVM instead of comparing handles.
    EXPECT_TRUE(env->IsSameObject(manager->getJavaObject(), system));
    ASSERT_NE(manager->getJavaClass(), nullptr);
    // A local class reference would die when the init hook returns to Java, while the manager
    // keeps using the class in later calls.
    EXPECT_EQ(env->GetObjectRefType(manager->getJavaClass()), JNIGlobalRefType);
    for (int m = 0; m < SystemFunctionManager::JavaMethodCount; ++m)
        EXPECT_NE(manager->getMethodId(SystemFunctionManager::JavaMethod(m)), nullptr) << "method " << m;
    // Both entries lead to the one Java method "rating", and a class gives the same id for the
    // same method.
    EXPECT_EQ(manager->getMethodId(SystemFunctionManager::Rating), manager->getMethodId(SystemFunctionManager::RateUs));

    // The activity ending deletes the helper, not the process's VM.
    callVoid(activity, "finish");
    EXPECT_EQ(Rin_JNI_Helper::getJavaVM(), javaVM());
    // The helper can be asked for again after the activity has finished, and it still finds the
    // env because this thread stays attached.
    EXPECT_EQ(Rin_JNI_Helper::getInstance()->getJNIEnv(), env);
}

TEST_P(HostBridgeOperation, ReachesItsJavaMethodWithTheArgumentsAndResult) {
    startHost();
    // Drops whatever start-up may have recorded, so the comparison below sees this one operation
    // alone.
    takeCalls();
    YpoSystemFunction facade;
    EXPECT_EQ(GetParam().call(facade), GetParam().javaResult);
    EXPECT_EQ(takeCalls(), GetParam().javaCall);
}

TEST_P(HostBridgeOperation, LogsItsFailureAndAnswersNeutrallyWithoutAJavaObject) {
    // The first half needs no set-up of its own, as the fixture has just destroyed the manager.
    // The second half reaches the same state the other way, by registering an object and then
    // disposing of it.
    YpoSystemFunction facade;
    EXPECT_EQ(GetParam().call(facade), GetParam().neutralResult) << "before any registration";
    EXPECT_TRUE(log.contains("from jni: " + GetParam().failureLine));

    startHost();
    callVoid(system, "dispose");  // the destroy hook
    // Without this the check below would be satisfied by the failure line already logged in the
    // first half.
    log.clear();
    EXPECT_EQ(GetParam().call(facade), GetParam().neutralResult) << "after the destroy hook";
    EXPECT_TRUE(log.contains("from jni: " + GetParam().failureLine));
    EXPECT_EQ(takeCalls(), "") << "nothing reached Java";
}

INSTANTIATE_TEST_SUITE_P(Table, HostBridgeOperation, ::testing::ValuesIn(kOperations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostBridge, ANullStoragePathIsAnEmptyStringAndTheStorageRootTheGamesFolder) {
    startHost();
    setSdCardPath(system, nullptr);
    // A temporary facade is enough, because the registered object is held by the manager and not
    // by the facade.
    EXPECT_EQ(YpoSystemFunction().getSDCardPath(), "");
    std::string own = engine::FileUtils::getInstance()->getWritablePath();
    // The storage root is expected with a closing slash, so the fallback folder is brought to the
    // same form before comparing. The Java path "/mnt/sdcard" likewise comes back as
    // "/mnt/sdcard/".
    if (own.back() != '/') own += '/';
    EXPECT_EQ(FileUtility::getStoragePath(), own);
    setSdCardPath(system, "/mnt/sdcard");
    EXPECT_EQ(FileUtility::getStoragePath(), "/mnt/sdcard/");
}

TEST_F(HostBridge, AClassWithoutNewsBlastFailsInitAtThatStep) {
    activity = make("com/common/android/LaunchActivity");
    callVoid(activity, "start");
    make("com/common/android/jni/OldRinSystemFunction");
    EXPECT_TRUE(log.contains("from jni: get MethodNewsBlast id Failed!"));
    EXPECT_FALSE(log.contains("get MethodEndAnalytics id Failed!")) << "only the first missing method is named";
    SystemFunctionManager* manager = SystemFunctionManager::getInstance();
    // This relies on the enum following the order of the lookups: ids before NewsBlast were found,
    // and the lookup stopped there, leaving that one and those after it null.
    for (int m = 0; m < SystemFunctionManager::NewsBlast; ++m)
        EXPECT_NE(manager->getMethodId(SystemFunctionManager::JavaMethod(m)), nullptr) << "method " << m;
    for (int m = SystemFunctionManager::NewsBlast; m < SystemFunctionManager::JavaMethodCount; ++m)
        EXPECT_EQ(manager->getMethodId(SystemFunctionManager::JavaMethod(m)), nullptr) << "method " << m;
    // A partly completed init registers no object, so even operations whose ids were found, such
    // as showMoreGame, take the failure path below.
    EXPECT_EQ(manager->getJavaObject(), nullptr);

    YpoSystemFunction().sendEmailAndFilePic("s", "b", "/p.png");
    YpoSystemFunction().showMoreGame();
    EXPECT_EQ(YpoSystemFunction().getSDCardPath(), "");
    EXPECT_TRUE(log.contains("SystemFunctionManager::sendEmailAndFilePic() failed!"));
    EXPECT_TRUE(log.contains("SystemFunctionManager::showMoreGame() failed!"));
    EXPECT_TRUE(log.contains("SystemFunctionManager::getSdCardPath() failed!"));
    EXPECT_EQ(takeCalls(), "");
    // GetMethodID raises NoSuchMethodError when a method is absent. Most JNI calls are not allowed
    // while an exception is pending, so init has to clear it before going on.
    EXPECT_FALSE(env->ExceptionCheck()) << "the failed lookup left its exception pending";
}

TEST_F(HostBridge, AJavaExceptionIsClearedAndLoggedAndTheNextCallWorks) {
    startHost();
    YpoSystemFunction().makeToast("throw");
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(log.contains("SystemFunctionManager::makeToast(): the Java method threw"));
    YpoSystemFunction().showMoreGame();
    EXPECT_EQ(takeCalls(), "makeToast\tthrow\nshowMoreGame");
}

TEST_F(HostBridge, AnotherThreadIsAttachedForItsCall) {
    startHost();
    takeCalls();
    // The thread starts out unknown to the JVM, so the bridge must attach it before it can call
    // Java. Joining before the record is read makes sure the call has finished.
    std::thread([] {
        YpoSystemFunction().showMoreGame();
        // A native thread that was attached has to detach before it exits.
        Rin_JNI_Helper::getJavaVM()->DetachCurrentThread();
    }).join();
    EXPECT_EQ(takeCalls(), "showMoreGame");
}

TEST_F(HostBridge, ANativeHostAnswersInsteadOfJava) {
    // Overrides two operations only; the rest keep what SystemFunctionHost gives them.
    struct Native : SystemFunctionHost {
        int moreGames = 0;
        void showMoreGame() override { ++moreGames; }
        std::string getSdCardPath() override { return "/home/kid/.local/share/frostcup/storage"; }
    } native;
    startHost();
    takeCalls();
    // The Java object stays registered, so the empty record below shows that a native host takes
    // precedence over it.
    SystemFunctionManager::getInstance()->setHost(&native);
    YpoSystemFunction().showMoreGame();
    EXPECT_EQ(YpoSystemFunction().getSDCardPath(), "/home/kid/.local/share/frostcup/storage");
    EXPECT_EQ(native.moreGames, 1);
    EXPECT_EQ(takeCalls(), "");
    // The host is a local of this test and is gone before TearDown runs, so the manager must let
    // go of its pointer here.
    SystemFunctionManager::getInstance()->setHost(nullptr);
}

// Uses no fixture and starts no JVM: with the manager destroyed, the failing call goes straight to
// its log line.
TEST(BridgeLog, LinesArriveInTheEngineLogAsErrorsTaggedFromJni) {
    struct Line {
        engine::LogLevel level;
        std::string tag, text;
    };
    std::vector<Line> lines;
    // The sink writes into the local vector by reference, so the previous sink is put back before
    // the checks and before the vector goes away.
    engine::LogSink previous =
        engine::setLogSink([&](engine::LogLevel level, const std::string& tag, const std::string& text) {
            lines.push_back({level, tag, text});
        });
    SystemFunctionManager::destroy();
    YpoSystemFunction().sendEmailAndFilePic("s", "b", "/p.png");
    // Shows that the platform's log call keeps its own level and has its format arguments filled
    // in.
    __android_log_print(ANDROID_LOG_DEBUG, "main", "debug %d", 7);
    engine::setLogSink(previous);
    // Fatal on purpose, since the checks below index both lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
    EXPECT_EQ(lines[0].tag, "from jni");
    EXPECT_EQ(lines[0].text, "SystemFunctionManager::sendEmailAndFilePic() failed!");
    EXPECT_EQ(lines[1].level, engine::LogLevel::Debug);
    EXPECT_EQ(lines[1].text, "debug 7");
}

TEST(AndroidEntry, StartUpHookLogsItsNameAndMakesTheDelegate) {
    frosttest::LogCapture log;
    // The start-up hook must be what makes the application, so none may exist beforehand.
    ASSERT_EQ(engine::Application::getInstance(), nullptr);
    frostcup_android_app_init(nullptr);
    EXPECT_TRUE(log.contains("main: frostcup_android_app_init"));
    ASSERT_NE(engine::Application::getInstance(), nullptr);
    // The hook leaves the delegate alive for the process, so the test deletes it itself.
    delete engine::Application::getInstance();
}
