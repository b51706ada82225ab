#include "DesktopApp.h"

#include <cstdlib>

#include "base/Log.h"

namespace frostcup {

bool DesktopApp::applicationDidFinishLaunching() {
    const bool ok = AppDelegate::applicationDidFinishLaunching();
    // Start-up seeds from the clock as its last step; a given seed replaces that.
    if (_seed) {
        srand48(*_seed);
        engine::logWithTag(engine::LogLevel::Info, "frostcup", "random seed %ld", *_seed);
    }
    return ok;
}

} // namespace frostcup
