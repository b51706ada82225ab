#pragma once
// The game's application delegate: prepares the view and the design
// resolution, loads the catalogue, runs the first scene and seeds the random
// generator; pauses and resumes the loop and the sound on background and
// foreground.
#include <cstdint>
#include <functional>

#include "platform/Application.h"

class AppDelegate : public engine::Application {
public:
    // Wall-clock time as seconds and microseconds (gettimeofday by default).
    struct WallTime {
        long seconds = 0;
        long microseconds = 0;
    };
    using TimeSource = std::function<WallTime()>;

    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The seed of the 48-bit generator: milliseconds in 32-bit signed
    // arithmetic (seconds * 1000 wraps), plus microseconds / 1000.
    static int32_t seedFromTime(const WallTime& time);
    // Tests replace the clock; an empty function restores gettimeofday.
    static void setTimeSource(TimeSource source);
    static WallTime now();

    // Replaces the creation of the item unlock state at start-up (after the
    // catalogue, before the first scene); empty runs ItemUnlockManager.
    static void setItemUnlockSetup(std::function<void()> setup);
};
