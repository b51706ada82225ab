// frostcup: the game on a Linux desktop. In a window (SDL2, GL ES 2) it is
// played with mouse or touch screen; with --headless --script it plays a
// script off-screen on a virtual clock for QA, demos and tests.
#include <SDL.h>

#include <signal.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "AssetLocator.h"
#include "CommandLine.h"
#include "DataDirs.h"
#include "DesktopApp.h"
#include "HostServices.h"
#include "LogTap.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "WavRecorder.h"
#include "WindowPlacement.h"
#include "audio/SimpleAudioEngine.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "base/UserDefault.h"
#include "frame/DaxVisibleRect.h"
#include "frame/GameController.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/GLViewSDL.h"
#include "platform/Image.h"
#include "utils/SystemFunctionManager.h"

using namespace frostcup;
using engine::LogLevel;
using engine::logWithTag;

namespace {

const char* const kTag = "frostcup";
const char* const kTitle = "Frostcup";
const char* const kWindowIcon = "icons/hicolor/128x128/apps/frostcup.png";

// A headless run without --data-dir plays in a fresh folder, so scripts are
// reproducible and never touch the player's own saves.
struct TemporaryDataDir {
    std::string path;
    ~TemporaryDataDir() {
        if (path.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

std::string makeTemporaryDir() {
    std::error_code ec;
    std::string base = std::filesystem::temp_directory_path(ec).string();
    if (ec || base.empty()) base = "/tmp";
    std::string pattern = base + "/frostcup-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

// SIGTERM, SIGINT or SIGHUP during a headless run: the game ends at the next
// frame and leaves as on a normal exit (store committed, temporary data
// folder removed). A second signal ends it at once.
volatile sig_atomic_t g_stopSignal = 0;

void onStopSignal(int signal) { g_stopSignal = signal; }

void catchStopSignals() {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        if (current.sa_handler == SIG_IGN) continue;  // started to ignore it (nohup): keep that
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
}

// Checked every frame (a signal during start-up ends the first one).
void endOnStopSignal() {
    static int target;
    engine::Director::getInstance()->getScheduler()->schedule(
        [](float) {
            if (g_stopSignal) engine::Director::getInstance()->end();
        },
        &target, 0.0f, false, "stop-signal");
}

// Everything the game writes goes under the data directory; an unusable one
// falls back to a temporary folder for this run, with a line saying so.
bool setUpFiles(const Options& opt, TemporaryDataDir& temp) {
    std::string root = opt.dataDir;
    if (root.empty() && opt.headless) root = temp.path = makeTemporaryDir();
    if (root.empty()) root = defaultDataRoot(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (root.empty()) {
        logWithTag(LogLevel::Warning, kTag, "neither XDG_DATA_HOME nor HOME is set; saves go to a temporary folder");
        root = temp.path = makeTemporaryDir();
    }
    DataDirs dirs = dataDirsUnder(root);
    std::string problem = createDataDirs(dirs);
    if (!problem.empty()) {
        logWithTag(LogLevel::Error, kTag, "%s; this run keeps its saves in a temporary folder (use --data-dir)",
                   problem.c_str());
        temp.path = makeTemporaryDir();
        dirs = dataDirsUnder(temp.path);
        problem = createDataDirs(dirs);
        if (!problem.empty()) {
            std::fprintf(stderr, "frostcup: %s\n", problem.c_str());
            return false;
        }
    }

    const AssetSearch assets = locateAssets(opt.assetsDir, currentExecutablePath());
    std::string assetRoot = assets.found;
    if (assetRoot.empty()) {
        std::string where;
        for (const std::string& s : assets.searched) where += (where.empty() ? "" : ", ") + s;
        if (!opt.assetsDir.empty()) {
            std::fprintf(stderr, "frostcup: %s is not a content pack (no config/cupandlid.plist in it)\n",
                         opt.assetsDir.c_str());
            return false;
        }
        // Play on anyway: the engine names every missing picture, the game keeps running.
        logWithTag(LogLevel::Error, kTag,
                   "no content pack found (looked in %s); pictures and sounds will be missing. "
                   "Point to one with --assets DIR",
                   where.c_str());
        assetRoot = assets.searched.empty() ? "assets" : assets.searched.back();
    }

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAssetRoot(assetRoot);
    files->setWritablePath(dirs.writable);
    engine::UserDefault::setStoreFilePath(dirs.storeFile);
    HostServices::getInstance()->setStoragePath(dirs.storage);
    SystemFunctionManager::getInstance()->setHost(HostServices::getInstance());
    logWithTag(LogLevel::Info, kTag, "content pack %s, data %s", files->getAssetRoot().c_str(), dirs.root.c_str());
    return true;
}

void shutDown() {
    engine::Director::destroyInstance();
    engine::SimpleAudioEngine::end();
    engine::UserDefault::destroyInstance();  // commits the store
}

// Reads and checks the whole script before anything plays or is created on
// disk, so a typo at the end does not waste a long run. Returns the exit
// status for a script that cannot be played (2 unreadable, 1 a bad line), else 0.
int loadScript(const std::string& path, ParsedScript& script) {
    const ScriptFile file = readScriptFile(path);
    if (!file.error.empty()) {
        std::fprintf(stderr, "frostcup: %s\n", file.error.c_str());
        return 2;
    }
    script = parseScript(file.text);
    if (script.error.empty()) return 0;
    std::fprintf(stderr, "frostcup: %s:%s\n", quoteForMessage(path, kQuotedPathBytes).c_str(), script.error.c_str());
    return 1;
}

int runHeadless(const Options& opt, const ParsedScript& script, LogTap& logTap) {
    const WindowSize size = opt.size.value_or(WindowSize{640, 960});
    engine::GLViewHeadless* view = engine::GLViewHeadless::create(kTitle, size.width, size.height);
    if (!view) {
        std::fprintf(stderr, "frostcup: the headless OpenGL ES back-end (EGL surfaceless, Mesa) did not start\n");
        return 2;
    }
    DesktopApp app(view, opt.seed, opt.mute);
    if (!app.applicationDidFinishLaunching()) {
        std::fprintf(stderr, "frostcup: the game did not start\n");
        shutDown();
        return 2;
    }

    // The mix is rendered frame by frame in step with the virtual clock, so
    // what the recording holds at second t is what a player heard at t.
    WavRecorder recorder;
    std::vector<float> mix;
    if (!opt.audioOut.empty()) {
        const std::string problem = recorder.open(opt.audioOut);
        if (!problem.empty()) {
            std::fprintf(stderr, "frostcup: --audio-out: %s\n", problem.c_str());
            shutDown();
            return 2;
        }
    }

    ScriptGameHooks hooks;
    if (recorder.isOpen())
        hooks.afterFrame = [&recorder, &mix] {
            constexpr int kFramesPerTick = WavRecorder::kRate / 60;  // 735: 1/60 s exactly
            mix.resize(static_cast<size_t>(kFramesPerTick) * WavRecorder::kChannels);
            engine::SimpleAudioEngine::getInstance()->renderMix(mix.data(), kFramesPerTick);
            recorder.write(mix.data(), kFramesPerTick);
        };
    hooks.placeDesignPoint = [](const engine::Vec2& p) {
        return DaxVisibleRect::getPositionAdapted(p, BorderNone, BorderNone);
    };
    hooks.setCoins = [](int coins) { GameController::getInstance()->setCoinsCount(coins); };
    hooks.getCoins = [] { return GameController::getInstance()->getCoinsCount(); };
    ScriptRunner runner(view, hooks, &logTap, opt.screenshotDir);
    endOnStopSignal();
    // Nobody watches a headless run: frames advance the game without being
    // drawn, and a shot draws the moment it reads the screen. A script then
    // costs the same at every screen size.
    engine::Director::getInstance()->setDrawingEnabled(false);

    const auto started = std::chrono::steady_clock::now();
    const ScriptResult result = runner.run(script.commands);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    logWithTag(LogLevel::Info, "script", "%s: %d frames (%.2f s of play) in %.2f s", opt.scriptFile.c_str(),
               result.framesRun, result.virtualSeconds, wall);
    if (g_stopSignal) {
        std::fprintf(stderr, "frostcup: stopped by signal %d (%s)\n", static_cast<int>(g_stopSignal),
                     strsignal(g_stopSignal));
        shutDown();
        return 128 + g_stopSignal;
    }
    if (result.exitStatus != 0)
        std::fprintf(stderr, "frostcup: %s:%s\n", quoteForMessage(opt.scriptFile, kQuotedPathBytes).c_str(),
                     result.failure.c_str());
    int status = result.exitStatus;
    if (recorder.isOpen()) {
        const long frames = recorder.framesWritten();
        if (recorder.close()) {
            logWithTag(LogLevel::Info, "script", "sound: %s (%.2f s)", opt.audioOut.c_str(),
                       static_cast<double>(frames) / WavRecorder::kRate);
        } else {
            std::fprintf(stderr, "frostcup: --audio-out: %s could not be written whole\n", opt.audioOut.c_str());
            if (status == 0) status = 1;
        }
    }
    shutDown();
    return status;
}

int runWindowed(const Options& opt) {
    // Keep video up while measuring the display and opening the window.
    const bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // The frame's shape is chosen once: --size, else a phone shape that fits
    // the screen (all of its height when starting full screen).
    WindowSize size = opt.size.value_or(fitPortraitWindow(0, 0));
    if (!opt.size && videoUp) size = opt.fullscreen ? fullscreenFrameSize() : defaultWindowSize();
    engine::GLViewSDL* view = engine::GLViewSDL::create(kTitle, size.width, size.height, opt.fullscreen);
    if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!view) {
        std::fprintf(stderr,
                     "frostcup: no OpenGL ES 2 window could be opened on this display (see the line "
                     "above); frostcup --headless --script FILE plays without one\n");
        return 2;
    }

    engine::Image icon;
    if (icon.initWithImageFile(kWindowIcon)) view->setIcon(icon);

    DesktopApp app(view, opt.seed, opt.mute);
    // Minimised, hidden or unfocused is the phone's "app in background".
    view->setLifecycleCallbacks(
        [&app] {
            logWithTag(LogLevel::Info, kTag, "window in the background: game paused");
            app.applicationDidEnterBackground();
        },
        [&app] {
            logWithTag(LogLevel::Info, kTag, "window back: game resumed");
            app.applicationWillEnterForeground();
        });
    const int status = app.run();
    view->setLifecycleCallbacks(nullptr, nullptr);
    shutDown();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    const std::string error = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), opt);
    if (!error.empty()) {
        std::fprintf(stderr, "frostcup: %s\nTry 'frostcup --help'.\n", error.c_str());
        return 2;
    }
    if (opt.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (opt.version) {
        std::fputs(versionText().c_str(), stdout);
        return 0;
    }

    // Said before anything is created on disk, in one line, with the way out.
    if (!opt.headless && !engine::GLViewSDL::isDisplayAvailable()) {
        std::fprintf(stderr,
                     "frostcup: no display to open a window on; to play a script without one, run "
                     "frostcup --headless --script FILE (see --help)\n");
        return 2;
    }

    ParsedScript script;
    if (opt.headless) {
        if (const int status = loadScript(opt.scriptFile, script)) return status;
    }

    LogTap logTap;                         // from the very start, so expect-log sees start-up lines too
    if (opt.headless) catchStopSignals();  // a window gets them from SDL as a quit event
    TemporaryDataDir temp;
    if (!setUpFiles(opt, temp)) return 2;

    // Off-screen runs play through the mixer without opening a sound device.
    if (opt.headless) engine::SimpleAudioEngine::setDeviceOutputEnabled(false);

    return opt.headless ? runHeadless(opt, script, logTap) : runWindowed(opt);
}
