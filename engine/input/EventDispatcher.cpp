/*
 * Carries each finger from press to release through the registered touch listeners. A press asks
 * the listeners in order and records the ones that claim it; moves, ends and cancels then go to
 * those claimers alone. Call-backs may change the listeners or the active touches, so dispatch
 * walks copies and checks registered_ again before each call.
 */
#include "engine/input/EventDispatcher.h"

#include "engine/runner/SceneRunner.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

void EventDispatcher::addEventListenerWithSceneGraphPriority(const Ptr<TouchListener>& listener,
                                                             Node* node) {
    // A listener already registered is left as it is, so changing its node or priority means
    // removing it first.
    if (!listener || !node || listener->registered_) {
        return;
    }
    listener->target_ = node;
    listener->fixedPriority_ = 0;
    listener->registered_ = true;
    listener->order_ = nextOrder_++;
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(const Ptr<TouchListener>& listener,
                                                        int priority) {
    // Priority 0 is refused because it marks scene-graph listeners; one without a node would never
    // be reached by orderedListeners.
    if (!listener || priority == 0 || listener->registered_) {
        return;
    }
    listener->target_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->registered_ = true;
    // The rising number breaks ties between equal priorities, so a listener removed and added
    // again goes behind its equals.
    listener->order_ = nextOrder_++;
    listeners_.push_back(listener);
}

void EventDispatcher::removeEventListener(TouchListener* listener) {
    if (!listener) {
        return;
    }
    // A dispatch under way holds its own copy of the list, so this flag, not the erase, is what
    // stops it from calling the listener.
    listener->registered_ = false;
    std::erase_if(listeners_, [listener](const auto& l) { return l.get() == listener; });
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    std::erase_if(listeners_, [node](const auto& l) {
        if (l->target_ != node) {
            return false;
        }
        l->registered_ = false;
        return true;
    });
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& l : listeners_) {
        l->registered_ = false;
    }
    listeners_.clear();
}

// Built afresh for each press, since the draw order may have changed. Fixed priorities 5, -1 and
// -2 with node A drawn before node B give -2, -1, B, A, 5. Without a running scene only the fixed
// listeners are returned.
std::vector<Ptr<TouchListener>> EventDispatcher::orderedListeners() {
    std::vector<Ptr<TouchListener>> before, sceneGraph, after;
    for (auto& l : listeners_) {
        if (l->fixedPriority_ < 0) {
            before.push_back(l);
        } else if (l->fixedPriority_ > 0) {
            after.push_back(l);
        }
    }
    auto byPriority = [](const Ptr<TouchListener>& a, const Ptr<TouchListener>& b) {
        return a->fixedPriority_ != b->fixedPriority_ ? a->fixedPriority_ < b->fixedPriority_
                                                      : a->order_ < b->order_;
    };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);

    if (Node* scene = SceneRunner::instance().getRunningScene()) {
        std::map<const Node*, std::vector<Ptr<TouchListener>>> byNode;
        for (auto& l : listeners_) {
            if (l->fixedPriority_ == 0) {
                byNode[l->target_].push_back(l);
            }
        }
        std::vector<Node*> drawOrder;
        scene->forEachInDrawOrder([&](Node* n) {
            // Listeners of nodes outside the scene or not running stay registered but are not
            // asked.
            if (byNode.count(n) && n->isRunning()) {
                drawOrder.push_back(n);
            }
        });
        // The node drawn last is on top and is asked first; a node's own listeners keep
        // the order they were added in.
        for (auto it = drawOrder.rbegin(); it != drawOrder.rend(); ++it) {
            for (auto& l : byNode[*it]) {
                sceneGraph.push_back(l);
            }
        }
    }
    before.insert(before.end(), sceneGraph.begin(), sceneGraph.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

void EventDispatcher::touchBegan(int id, Vec2 location) {
    if (touches_.count(id)) {
        // A finger reported down twice: end the stale one before starting again.
        touchCancelled(id, location);
    }
    // The entry exists before any listener is asked, so a call-back can already end or cancel this
    // finger. The reference must not be used after the loop, as the entry may be gone by then.
    ActiveTouch& active = touches_[id];
    active.touch = Ptr<Touch>(new Touch(id, location));
    Ptr<Touch> touch = active.touch;
    std::vector<Ptr<TouchListener>> claimers;
    for (auto& l : orderedListeners()) {
        // Listeners removed by an earlier listener of this dispatch are skipped.
        if (!l->registered_ || !l->enabled_ || !l->onTouchBegan) {
            continue;
        }
        // Keeps the node alive through the call even if the call-back removes it from its parent.
        Ptr<Node> keep(l->target_);
        if (l->onTouchBegan(touch.get())) {
            claimers.push_back(l);
            // Swallowing counts only together with a claim: a listener that returns false lets the
            // press travel on.
            if (l->swallow_) {
                break;
            }
        }
    }
    // A call-back may have ended this finger, or pressed the same id anew; comparing the Touch
    // objects keeps these claimers off a newer press.
    auto it = touches_.find(id);
    if (it != touches_.end() && it->second.touch == touch) {
        it->second.claimers = std::move(claimers);
    }
}

void EventDispatcher::touchMoved(int id, Vec2 location) {
    deliver(id, location, Phase::Moved);
}
void EventDispatcher::touchEnded(int id, Vec2 location) {
    deliver(id, location, Phase::Ended);
}
void EventDispatcher::touchCancelled(int id, Vec2 location) {
    deliver(id, location, Phase::Cancelled);
}

void EventDispatcher::cancelAllTouches() {
    // The ids are copied first because deliver erases from touches_, which would invalidate an
    // iterator over it.
    std::vector<int> ids;
    for (const auto& [id, active] : touches_) {
        ids.push_back(id);
    }
    // A listener may end other fingers while it hears of one.
    for (int id : ids) {
        auto it = touches_.find(id);
        if (it != touches_.end()) {
            deliver(id, it->second.touch->getLocation(), Phase::Cancelled);
        }
    }
}

// An id with no active touch is ignored, so a move or a second end after a cancel does nothing.
void EventDispatcher::deliver(int id, Vec2 location, Phase phase) {
    auto it = touches_.find(id);
    if (it == touches_.end()) {
        return;
    }
    Ptr<Touch> touch = it->second.touch;
    std::vector<Ptr<TouchListener>> claimers = it->second.claimers;
    touch->moveTo(location);
    // The entry goes before the call-backs run, so a listener may start a new touch with the same
    // id without this one erasing it afterwards.
    if (phase != Phase::Moved) {
        touches_.erase(it);
    }
    for (auto& l : claimers) {
        if (!l->registered_ || !l->enabled_) {
            continue;
        }
        Ptr<Node> keep(l->target_);
        auto& fn = phase == Phase::Moved   ? l->onTouchMoved
                   : phase == Phase::Ended ? l->onTouchEnded
                                           : l->onTouchCancelled;
        if (fn) {
            // Calling a copy lets the call-back replace or clear its own slot while it runs.
            auto call = fn;
            call(touch.get());
        }
    }
}

} // namespace engine
