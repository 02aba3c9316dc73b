#pragma once
// Runs the actions of every node, once per frame.

#include <cstddef>

namespace engine {

class Action;
class Node;

class ActionManager final {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Retains the action and starts it on the target.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Steps every action of every unpaused target; finished actions are stopped and released.
    // Actions may be added or removed (also their own target's) while this runs.
    void update(float dt);

private:
    struct Impl;
    Impl* _impl;
};

}  // namespace engine
