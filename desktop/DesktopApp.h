#pragma once
// The game's delegate as the desktop runs it: after the game's own start-up
// it applies what this run was asked for on the command line (a fixed
// random seed for reproducible scripts, the sound off for this run only).
#include <optional>

#include "frame/AppDelegate.h"

namespace frostcup {

class DesktopApp : public AppDelegate {
public:
    DesktopApp(engine::GLView* view, std::optional<long> seed, bool mute)
        : AppDelegate(view), _seed(seed), _mute(mute) {}
    bool applicationDidFinishLaunching() override;

private:
    std::optional<long> _seed;
    bool _mute;
};

}  // namespace frostcup
