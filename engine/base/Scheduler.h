#pragma once
// Calls callbacks on the main loop, driven by the frame's delta time.
// Per-target callbacks are keyed by name; an interval of 0 fires every frame;
// a callback fires at most once per frame, even when its interval is shorter
// than the frame. Update callbacks (a target's update(dt)) run first, by
// priority, then timers in the order they were scheduled.
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/Ref.h"

namespace engine {

using SchedulerCallback = std::function<void(float)>;

class Scheduler : public Ref {
public:
    static constexpr unsigned REPEAT_FOREVER = std::numeric_limits<unsigned>::max() - 1;
    static constexpr int PRIORITY_SYSTEM = std::numeric_limits<int>::min();

    Scheduler();
    ~Scheduler() override;

    void update(float dt);

    // Fires `repeat` + 1 times: first after `delay`, then every `interval`.
    void schedule(const SchedulerCallback& callback, void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const SchedulerCallback& callback, void* target, float interval, bool paused,
                  const std::string& key) {
        schedule(callback, target, interval, REPEAT_FOREVER, 0.0f, paused, key);
    }
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // An every-frame callback ordered by priority (lower first).
    void scheduleUpdate(const SchedulerCallback& callback, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);

    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    // Runs a function on the main thread at the start of the next update;
    // safe to call from any thread.
    void performFunctionInMainThread(std::function<void()> fn);

private:
    struct Timer {
        SchedulerCallback callback;
        void* target;
        std::string key;
        double interval, delay, elapsed = 0;
        unsigned repeat, timesFired = 0;
        bool usesDelay;
        bool dead = false;
    };
    struct UpdateEntry {
        SchedulerCallback callback;
        void* target;
        int priority;
        bool dead = false;
    };

    void removeDead();

    std::vector<std::unique_ptr<Timer>> _timers;
    std::vector<std::unique_ptr<UpdateEntry>> _updates;
    std::unordered_set<void*> _pausedTargets;
    bool _updating = false;
    float _timeScale = 1.0f;

    struct MainThreadQueue;
    std::unique_ptr<MainThreadQueue> _mainThreadQueue;
};

}  // namespace engine
