#pragma once
// The game's delegate as the desktop runs it: after the game's own start-up
// it applies what this run was asked for on the command line (a fixed
// random seed for reproducible scripts).
#include <optional>

#include "frame/AppDelegate.h"

namespace frostcup {

class DesktopApp : public AppDelegate {
public:
    explicit DesktopApp(std::optional<long> seed) : _seed(seed) {}
    bool applicationDidFinishLaunching() override;

private:
    std::optional<long> _seed;
};

} // namespace frostcup
