#pragma once
// The game's application delegate: puts the host's view on the director, sets
// the design resolution, loads the catalogue, runs the first scene and seeds the random
// generator; pauses and resumes the loop and the sound on background and
// foreground.
#include <cstdint>
#include <functional>

#include "base/Ref.h"
#include "platform/Application.h"

namespace engine {
class GLView;
}

class AppDelegate : public engine::Application {
public:
    // Wall-clock time as seconds and microseconds (gettimeofday by default).
    struct WallTime {
        long seconds = 0;
        long microseconds = 0;
    };
    using TimeSource = std::function<WallTime()>;

    // The host makes the view (a desktop window, an off-screen surface, the
    // phone's surface) and hands it over; the game never picks a back-end.
    // Null keeps whatever view the director already has.
    explicit AppDelegate(engine::GLView* view);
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

private:
    // Held from the host's hand-over until start-up gives it to the director.
    engine::RefPtr<engine::GLView> _view;
};
