#pragma once
// Steps every running action once per frame. Actions started while the
// manager is stepping begin on the next frame; an action whose target is
// paused does not advance.
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"

namespace engine {

class Action;
class Node;

class ActionManager : public Ref {
public:
    ~ActionManager() override;

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Entry {
        std::vector<Action*> actions;  // retained
        bool paused = false;
    };
    struct TargetSlot {
        Node* target;
        Entry entry;
    };
    TargetSlot* findSlot(const Node* target);
    const TargetSlot* findSlot(const Node* target) const;
    void releaseAction(Action* a);
    // Removes the first (or, with `all`, every) action of `target` with `tag`.
    void removeByTag(int tag, Node* target, bool all);
    void compact();

    // Kept in the order targets first got an action, so stepping is stable.
    std::vector<TargetSlot> _slots;
    struct PendingAdd {
        Node* first;
        Action* second;
        bool paused;
    };
    std::vector<PendingAdd> _pendingAdds;
    std::vector<Action*> _removed;  // set to null in place while stepping
    bool _updating = false;
};

}  // namespace engine
