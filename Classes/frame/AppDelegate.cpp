#include "frame/AppDelegate.h"

#include <malloc.h>
#include <sys/time.h>

#include <cstdlib>

#include "2d/Scene.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "frame/DataContainer.h"
#include "frame/DaxVisibleRect.h"
#include "frame/FileUtility.h"
#include "frame/GameController.h"
#include "frame/ItemUnlockManager.h"
#include "frame/SoundPlayer.h"
#include "platform/GLView.h"
#include "scenes/SceneRegistry.h"

using engine::Director;

namespace {

AppDelegate::TimeSource& timeSource() {
    static AppDelegate::TimeSource source;
    return source;
}

std::function<void()>& itemUnlockSetup() {
    static std::function<void()> setup;
    return setup;
}

}  // namespace

AppDelegate::AppDelegate(engine::GLView* view) : _view(view) {}
AppDelegate::~AppDelegate() = default;

int32_t AppDelegate::seedFromTime(const WallTime& time) {
    // 32-bit signed arithmetic with wrap-around, done unsigned to stay defined.
    uint32_t ms = static_cast<uint32_t>(time.seconds) * 1000u + static_cast<uint32_t>(time.microseconds / 1000);
    return static_cast<int32_t>(ms);
}

void AppDelegate::setTimeSource(TimeSource source) { timeSource() = std::move(source); }

AppDelegate::WallTime AppDelegate::now() {
    if (timeSource()) return timeSource()();
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return WallTime{static_cast<long>(tv.tv_sec), static_cast<long>(tv.tv_usec)};
}

void AppDelegate::setItemUnlockSetup(std::function<void()> setup) { itemUnlockSetup() = std::move(setup); }

bool AppDelegate::applicationDidFinishLaunching() {
#if defined(__GLIBC__)
    // Pictures are decoded and encoded on short-lived worker threads and
    // freed on the main thread; glibc gives each thread an arena of its own
    // and keeps what was freed in it, about 8 MiB over one drink. Two arenas
    // hold the same work with little waiting.
    mallopt(M_ARENA_MAX, 2);
#endif
    Director* director = Director::getInstance();
    if (_view) director->setOpenGLView(_view.get());
    _view = nullptr;  // the director holds it from here on
    if (!director->getOpenGLView()) {
        engine::logWithTag(engine::LogLevel::Error, "AppDelegate", "no view to draw into: the host makes one first");
        return false;
    }
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);

    // Pictures half-written when an earlier run was killed are never read.
    if (const int leftovers = FileUtility::removeInterruptedWrites())
        engine::logWithTag(engine::LogLevel::Info, "AppDelegate",
                           "removed %d unfinished picture file(s) an interrupted run left", leftovers);

    DaxVisibleRect::setupVisibleRect(640, 960);

    DataContainer* catalogue = DataContainer::getInstance();
    catalogue->loadCupsAndLidsInfoFromFile("config/cupandlid.plist");
    catalogue->loadTasteSelectBtnsInfoFromFile("config/taste_select.plist");
    catalogue->loadTasteSelectedHSBInfo("config/flavorhsb.plist");
    catalogue->loadDecorationInfo("config/decoration.plist");
    catalogue->checkColourTableCoversFlavours();

    // Item unlock state: written from the catalogue on the first start. Every
    // launch looks at the store, also one in a process that launched before
    // (the manager outlives a launch and reads nothing when it is made).
    if (itemUnlockSetup()) itemUnlockSetup()();
    else ItemUnlockManager::getInstance()->initUnlockStrings();

    // First scene: the loading scene (a scene without a factory shows as
    // the placeholder).
    registerGameScenes();
    if (engine::Scene* first = GameController::getInstance()->createScene(SceneId::Loading))
        director->runWithScene(first);

    srand48(seedFromTime(now()));
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    SoundPlayer::pauseBackgroundMusic();
    SoundPlayer::pauseAllEffects();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    SoundPlayer::resumeAllEffects();
    SoundPlayer::resumeBackgroundMusic();
}
