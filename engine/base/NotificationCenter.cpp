/*
 * Delivers named notifications to callbacks, in order of registration, before postNotification()
 * returns. Removing an observer marks its shared record, and compact() erases marked records once
 * no post is running, so callbacks may add and remove observers freely.
 */
#include "base/NotificationCenter.h"

#include <algorithm>

namespace engine {

namespace {
NotificationCenter* g_center = nullptr;
}

NotificationCenter* NotificationCenter::getInstance() {
    if (!g_center) g_center = new NotificationCenter();
    return g_center;
}

void NotificationCenter::destroyInstance() {
    delete g_center;
    g_center = nullptr;
}

// The object is not compared: a second registration with another object or callback is dropped and
// the first stays.
void NotificationCenter::addObserver(void* target, Callback callback, const std::string& name, Ref* object) {
    // One observation per target and name, as with repeated registrations
    // from a scene that re-enters.
    for (auto& o : _observers)
        if (!o->removed && o->target == target && o->name == name) return;
    _observers.push_back(std::make_shared<Observer>(Observer{target, std::move(callback), name, object}));
}

void NotificationCenter::removeObserver(void* target, const std::string& name) {
    for (auto& o : _observers)
        if (o->target == target && o->name == name) o->removed = true;
    if (!_posting) compact();
}

int NotificationCenter::removeAllObservers(void* target) {
    int n = 0;
    for (auto& o : _observers)
        if (o->target == target && !o->removed) {
            o->removed = true;
            ++n;
        }
    if (!_posting) compact();
    return n;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // A depth count, since a callback may post too; only the outermost post compacts.
    ++_posting;
    // A snapshot: observers added while posting wait for the next post.
    auto snapshot = _observers;
    for (auto& o : snapshot) {
        // The snapshot shares its records with _observers, so an observer removed by an earlier
        // callback is skipped.
        if (o->removed || o->name != name) continue;
        // An observer of object A hears posts about A and posts without an object, but not those
        // about B.
        if (o->object && object && o->object != object) continue;
        auto cb = o->callback;
        cb(object);
    }
    if (--_posting == 0) compact();
}

size_t NotificationCenter::getObserverCount() const {
    return static_cast<size_t>(
        std::count_if(_observers.begin(), _observers.end(), [](auto& o) { return !o->removed; }));
}

void NotificationCenter::compact() {
    _observers.erase(std::remove_if(_observers.begin(), _observers.end(), [](auto& o) { return o->removed; }),
                     _observers.end());
}

}  // namespace engine
