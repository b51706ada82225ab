/*
 * Steps running actions, grouped in one slot per target with a shared pause flag. addAction
 * retains and starts an action, and that reference is dropped when the action finishes or is
 * removed. update walks the lists by index while _updating is set; during that time additions wait
 * in _pendingAdds and removals leave null entries, so no list shifts under the loop. Afterwards
 * compact sweeps out the nulls and the waiting actions join their slots.
 */
#include "actions/ActionManager.h"

#include <algorithm>

#include "2d/Node.h"
#include "actions/Action.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::TargetSlot* ActionManager::findSlot(const Node* target) {
    for (auto& s : _slots)
        if (s.target == target) return &s;
    return nullptr;
}

const ActionManager::TargetSlot* ActionManager::findSlot(const Node* target) const {
    for (auto& s : _slots)
        if (s.target == target) return &s;
    return nullptr;
}

void ActionManager::releaseAction(Action* a) {
    if (a) a->release();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    action->retain();
    // The action starts now even while update is running; only its stepping is put off.
    action->startWithTarget(target);
    if (_updating) {
        // Begins stepping on the next frame.
        const TargetSlot* existing = findSlot(target);
        // A target that already has a slot keeps that slot's pause state, and the argument counts
        // only for a new one.
        _pendingAdds.push_back({target, action, existing ? existing->entry.paused : paused});
        return;
    }
    TargetSlot* slot = findSlot(target);
    if (!slot) {
        _slots.push_back({target, {{}, paused}});
        slot = &_slots.back();
    }
    slot->entry.actions.push_back(action);
}

void ActionManager::removeAllActions() {
    for (auto& s : _slots) {
        for (Action*& a : s.entry.actions) {
            releaseAction(a);
            a = nullptr;
        }
        s.target = nullptr;
    }
    for (auto& p : _pendingAdds) releaseAction(p.second);
    _pendingAdds.clear();
    if (!_updating) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target) return;
    if (TargetSlot* s = findSlot(target)) {
        for (Action*& a : s->entry.actions) {
            Action* doomed = a;
            a = nullptr;
            releaseAction(doomed);
        }
        if (s->target == target) s->target = nullptr;
    }
    for (auto& p : _pendingAdds)
        if (p.first == target) {
            releaseAction(p.second);
            p.second = nullptr;
        }
    if (!_updating) compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& s : _slots)
        for (Action*& a : s.entry.actions)
            if (a == action) {
                a = nullptr;
                releaseAction(action);
                // compact shifts the containers these loops walk, so the method has to return
                // right after it.
                if (!_updating) compact();
                return;
            }
    for (auto& p : _pendingAdds)
        if (p.second == action) {
            p.second = nullptr;
            releaseAction(action);
            return;
        }
}

// Looks through the running actions before the queued ones. removed spans both, so without all at
// most one action goes.
void ActionManager::removeByTag(int tag, Node* target, bool all) {
    bool removed = false;
    if (TargetSlot* s = findSlot(target))
        for (Action*& a : s->entry.actions)
            if (a && a->getTag() == tag && (all || !removed)) {
                Action* doomed = a;
                a = nullptr;
                releaseAction(doomed);
                removed = true;
            }
    for (auto& p : _pendingAdds)
        if (p.first == target && p.second && p.second->getTag() == tag && (all || !removed)) {
            releaseAction(p.second);
            p.second = nullptr;
            removed = true;
        }
    if (!_updating) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) { removeByTag(tag, target, false); }
void ActionManager::removeAllActionsByTag(int tag, Node* target) { removeByTag(tag, target, true); }

// Searches in the same order as removeByTag, so it finds the action removeActionByTag would take.
// The caller gets no reference of its own.
Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const TargetSlot* s = findSlot(target))
        for (Action* a : s->entry.actions)
            if (a && a->getTag() == tag) return a;
    for (auto& p : _pendingAdds)
        if (p.first == target && p.second && p.second->getTag() == tag) return p.second;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    size_t n = 0;
    if (const TargetSlot* s = findSlot(target))
        for (Action* a : s->entry.actions)
            if (a) ++n;
    for (auto& p : _pendingAdds)
        if (p.first == target && p.second) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (TargetSlot* s = findSlot(target)) s->entry.paused = true;
    // Queued actions carry their own flag, which decides the state if the target has no slot when
    // they are merged.
    for (auto& p : _pendingAdds)
        if (p.first == target) p.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (TargetSlot* s = findSlot(target)) s->entry.paused = false;
    for (auto& p : _pendingAdds)
        if (p.first == target) p.paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const TargetSlot* s = findSlot(target);
    return s && s->entry.paused;
}

// Must not run during stepping, since it would shift the indices update relies on. Dropping an
// empty slot also forgets its pause flag.
void ActionManager::compact() {
    for (auto& s : _slots)
        s.entry.actions.erase(std::remove(s.entry.actions.begin(), s.entry.actions.end(), nullptr),
                              s.entry.actions.end());
    _slots.erase(std::remove_if(_slots.begin(), _slots.end(),
                                [](const TargetSlot& s) { return !s.target || s.entry.actions.empty(); }),
                 _slots.end());
}

void ActionManager::update(float dt) {
    _updating = true;
    // Slots and their action lists only grow through _pendingAdds while
    // stepping, so indices stay valid even when callbacks remove actions.
    for (size_t i = 0; i < _slots.size(); ++i) {
        Node* target = _slots[i].target;
        if (!target || _slots[i].entry.paused) continue;
        target->retain();  // a callback may release the last reference
        for (size_t j = 0; j < _slots[i].entry.actions.size(); ++j) {
            Action* a = _slots[i].entry.actions[j];
            if (!a) continue;
            // Keeps the action alive through its own step, in which a callback may remove it.
            a->retain();
            a->step(dt);
            // If a callback removed the action, the entry is null and the list's reference is gone
            // already; checking it avoids releasing twice.
            if (_slots[i].entry.actions[j] == a && a->isDone()) {
                a->stop();
                _slots[i].entry.actions[j] = nullptr;
                a->release();
            }
            a->release();
            // A callback that removed or paused the target ends its turn here; after a pause the
            // remaining actions wait until it is resumed.
            if (_slots[i].target != target || _slots[i].entry.paused) break;
        }
        target->release();
    }
    _updating = false;

    auto pending = std::move(_pendingAdds);
    _pendingAdds.clear();
    // Compacting first drops slots cleared while stepping, so a queued action for such a target
    // gets a fresh slot with its own pause flag.
    compact();
    for (auto& [target, action, paused] : pending) {
        // Removed again while it was waiting.
        if (!action) continue;
        TargetSlot* slot = findSlot(target);
        if (!slot) {
            _slots.push_back({target, {{}, paused}});
            slot = &_slots.back();
        }
        // The reference taken in addAction passes to the slot, so there is no second retain.
        slot->entry.actions.push_back(action);
    }
}

}  // namespace engine
