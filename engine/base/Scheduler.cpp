/*
 * Runs one frame of callbacks: update() first empties the queue of posted functions, then steps
 * the update entries, then the timers. A callback may schedule or unschedule while the lists are
 * being walked, so removal then only sets a dead flag, and update() erases flagged entries and
 * restores priority order at the end. One set of paused targets, checked just before a callback
 * would run, holds back both lists.
 */
#include "base/Scheduler.h"

#include <algorithm>
#include <mutex>

namespace engine {

struct Scheduler::MainThreadQueue {
    std::mutex mutex;
    std::vector<std::function<void()>> functions;
};

Scheduler::Scheduler() : _mainThreadQueue(std::make_unique<MainThreadQueue>()) {}
// Defined here because unique_ptr needs the complete MainThreadQueue to delete it.
Scheduler::~Scheduler() = default;

void Scheduler::schedule(const SchedulerCallback& callback, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    // Rescheduling an existing key replaces its timing, as callers expect
    // when they restart a countdown.
    for (auto& t : _timers) {
        // Dead timers are skipped so that a key unscheduled and scheduled again during update()
        // gets a new timer, not one about to be erased.
        if (!t->dead && t->target == target && t->key == key) {
            t->callback = callback;
            t->interval = interval;
            t->delay = delay;
            t->repeat = repeat;
            // Without a delay the first call waits one interval: interval 2 fires at 2, 4, 6. With
            // delay 0.5 it fires at 0.5, 2.5, 4.5.
            t->usesDelay = delay > 0;
            t->elapsed = 0;
            t->timesFired = 0;
            return;
        }
    }
    auto t = std::make_unique<Timer>();
    t->callback = callback;
    t->target = target;
    t->key = key;
    t->interval = interval;
    t->delay = delay;
    t->repeat = repeat;
    t->usesDelay = delay > 0;
    _timers.push_back(std::move(t));
    // This pauses the whole target, its other callbacks included; passing false does not resume a
    // target already paused.
    if (paused) _pausedTargets.insert(target);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (auto& t : _timers)
        if (t->target == target && t->key == key) t->dead = true;
    if (!_updating) removeDead();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    for (auto& t : _timers)
        if (!t->dead && t->target == target && t->key == key) return true;
    return false;
}

void Scheduler::scheduleUpdate(const SchedulerCallback& callback, void* target, int priority, bool paused) {
    for (auto& u : _updates)
        if (!u->dead && u->target == target) {
            u->callback = callback;
            u->priority = priority;
            return;
        }
    auto u = std::make_unique<UpdateEntry>();
    u->callback = callback;
    u->target = target;
    u->priority = priority;
    if (_updating) {
        // Inserting mid-list would shift the entries being stepped by index;
        // append, and update() sorts it into place when the frame's pass ends.
        _updates.push_back(std::move(u));
    } else {
        // Stable insertion by priority keeps equal priorities in arrival order.
        auto pos = std::upper_bound(_updates.begin(), _updates.end(), priority,
                                    [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
        _updates.insert(pos, std::move(u));
    }
    if (paused) _pausedTargets.insert(target);
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& u : _updates)
        if (u->target == target) u->dead = true;
    if (!_updating) removeDead();
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto& t : _timers)
        if (t->target == target) t->dead = true;
    for (auto& u : _updates)
        if (u->target == target) u->dead = true;
    // The target stays paused if it was: callbacks scheduled later wait too.
    if (!_updating) removeDead();
}

void Scheduler::unscheduleAll() {
    // The action manager's own update stays: it belongs to the engine.
    for (auto& t : _timers) t->dead = true;
    for (auto& u : _updates)
        if (u->priority != PRIORITY_SYSTEM) u->dead = true;
    if (!_updating) removeDead();
}

// A paused timer gains no elapsed time: stopped 3 seconds into an interval of 5, it needs 2 more
// after resuming.
void Scheduler::pauseTarget(void* target) { _pausedTargets.insert(target); }
void Scheduler::resumeTarget(void* target) { _pausedTargets.erase(target); }
bool Scheduler::isTargetPaused(void* target) const { return _pausedTargets.count(target) > 0; }

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(_mainThreadQueue->mutex);
    _mainThreadQueue->functions.push_back(std::move(fn));
}

void Scheduler::removeDead() {
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(), [](auto& t) { return t->dead; }), _timers.end());
    _updates.erase(std::remove_if(_updates.begin(), _updates.end(), [](auto& u) { return u->dead; }), _updates.end());
}

void Scheduler::update(float rawDt) {
    const double dt = static_cast<double>(rawDt) * _timeScale;
    _updating = true;

    // Swapping lets the functions run without the lock, so one may post another without deadlock;
    // the new one waits for the next update.
    std::vector<std::function<void()>> pending;
    {
        std::lock_guard<std::mutex> lock(_mainThreadQueue->mutex);
        pending.swap(_mainThreadQueue->functions);
    }
    for (auto& fn : pending) fn();

    // Entries added while updating wait for the next frame; indices stay valid
    // because removal is deferred.
    const size_t updateCount = _updates.size();
    for (size_t i = 0; i < updateCount && i < _updates.size(); ++i) {
        UpdateEntry* u = _updates[i].get();
        if (u->dead || _pausedTargets.count(u->target)) continue;
        SchedulerCallback cb = u->callback;  // the callback may unschedule itself
        cb(static_cast<float>(dt));
    }

    // Counted after the update callbacks ran, so a timer they scheduled is stepped this frame,
    // while one scheduled by a timer is not.
    const size_t timerCount = _timers.size();
    for (size_t i = 0; i < timerCount && i < _timers.size(); ++i) {
        Timer* t = _timers[i].get();
        if (t->dead || _pausedTargets.count(t->target)) continue;
        t->elapsed += dt;
        double due = t->usesDelay ? t->delay : t->interval;
        if (t->elapsed + 1e-9 < due) continue;

        float firedElapsed = static_cast<float>(t->elapsed);
        t->elapsed -= due;
        // With interval 0.5, an elapsed 0.6 carries 0.1 over, while 1.2 would leave 0.7 and is
        // reset to 0.
        if (t->elapsed >= t->interval) t->elapsed = 0;  // never fire twice to catch up
        t->usesDelay = false;
        // With repeat 2 the calls see timesFired at 0, 1 and 2, and the third is the last. Count
        // and flag are set before the call, so a callback that reschedules its own key does not
        // have the new timing overwritten.
        bool last = t->repeat != REPEAT_FOREVER && t->timesFired >= t->repeat;
        ++t->timesFired;
        if (last) t->dead = true;
        // The copy keeps the running function alive when the callback reschedules its own key and
        // replaces the stored one.
        SchedulerCallback cb = t->callback;
        cb(firedElapsed);
    }

    _updating = false;
    removeDead();
    std::stable_sort(_updates.begin(), _updates.end(),
                     [](const auto& x, const auto& y) { return x->priority < y->priority; });
}

}  // namespace engine
