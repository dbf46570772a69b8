// Runs every node's actions once per frame; a node's actions pause while it is not
// running, and actions added during an update start with the next frame.
#pragma once

#include "engine/action/Action.h"

#include <vector>

namespace engine {

class ActionManager {
public:
    void addAction(const Ptr<Action>& action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Whether any action of a running node will step on the next frame.
    bool hasActiveActions() const;

    void update(float dt);

private:
    struct Entry {
        Ptr<Action> action;
        Node* target;
        bool removed = false;
    };
    std::vector<Entry> entries_;
    std::vector<Entry> added_;
    bool updating_ = false;
};

} // namespace engine
