#include "DesktopApp.h"

#include <cstdlib>

#include "base/Log.h"
#include "frame/SoundPlayer.h"

namespace frostcup {

bool DesktopApp::applicationDidFinishLaunching() {
    // Before the first scene starts its jingle; the stored switch is untouched.
    if (_mute) SoundPlayer::setMutedForThisRun(true);
    const bool ok = AppDelegate::applicationDidFinishLaunching();
    // Start-up seeds from the clock as its last step; a given seed replaces that.
    if (_seed) {
        srand48(*_seed);
        engine::logWithTag(engine::LogLevel::Info, "frostcup", "random seed %ld", *_seed);
    }
    return ok;
}

}  // namespace frostcup
