/*
 * Steps the actions of running nodes and defers list changes that arrive while it does so. Outside
 * an update, additions go straight into entries_ and removals erase from it; during one, additions
 * wait in added_ and removals only set a flag. The end of update erases flagged entries and moves
 * the waiting ones over, so added_ is empty between updates. Entries own their action but hold the
 * target as a plain pointer, so a target's actions have to be removed before it is destroyed.
 */
#include "engine/action/ActionManager.h"

#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

void ActionManager::addAction(const Ptr<Action>& action, Node* target) {
    if (!action || !target) {
        return;
    }
    action->startWithTarget(target);
    (updating_ ? added_ : entries_).push_back({action, target});
}

void ActionManager::removeAction(Action* action) {
    for (auto* list : {&entries_, &added_}) {
        for (auto& e : *list) {
            if (e.action.get() == action && !e.removed) {
                e.removed = true;
                e.action->stop();
            }
        }
    }
    // Erasing during an update would shift the entries under update's index, so there the flag is
    // left for the end of the pass.
    if (!updating_) {
        std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    for (auto* list : {&entries_, &added_}) {
        for (auto& e : *list) {
            if (e.target == target && !e.removed) {
                e.removed = true;
                e.action->stop();
            }
        }
    }
    if (!updating_) {
        std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    }
}

void ActionManager::removeAllActions() {
    for (auto* list : {&entries_, &added_}) {
        for (auto& e : *list) {
            e.removed = true;
        }
    }
    if (!updating_) {
        entries_.clear();
        added_.clear();
    }
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    size_t n = 0;
    for (const auto* list : {&entries_, &added_}) {
        for (const auto& e : *list) {
            n += (e.target == target && !e.removed) ? 1 : 0;
        }
    }
    return n;
}

bool ActionManager::hasActiveActions() const {
    for (const auto* list : {&entries_, &added_}) {
        for (const auto& e : *list) {
            if (!e.removed && e.target->isRunning()) {
                return true;
            }
        }
    }
    return false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Additions and erasures are put off during this loop, so index i keeps naming the same entry
    // even when step adds or removes actions.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].removed || !entries_[i].target->isRunning()) {
            continue;
        }
        // The action may remove its own target (and its last owner) while it steps.
        Ptr<Action> action = entries_[i].action;
        Ptr<Node> target(entries_[i].target);
        action->step(dt);
        // step may have removed this very action through removeAction, which has already called
        // stop; testing the flag again keeps stop from running twice.
        if (!entries_[i].removed && action->isDone()) {
            entries_[i].removed = true;
            action->stop();
        }
    }
    updating_ = false;
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    for (auto& e : added_) {
        if (!e.removed) {
            entries_.push_back(std::move(e));
        }
    }
    added_.clear();
}

} // namespace engine
