// Delivers touches to listeners: fixed priorities below zero first, then listeners of
// nodes in the running scene from the topmost drawn, then fixed priorities above zero.
#pragma once

#include "engine/input/Touch.h"
#include "engine/input/TouchListener.h"

#include <map>
#include <vector>

namespace engine {

class Node;

class EventDispatcher {
public:
    // The listener follows its node: asked in drawing order, topmost first, and only
    // while the node is part of the running scene.
    void addEventListenerWithSceneGraphPriority(const Ptr<TouchListener>& listener, Node* node);
    // Priority 0 is reserved for the scene graph.
    void addEventListenerWithFixedPriority(const Ptr<TouchListener>& listener, int priority);
    void removeEventListener(TouchListener* listener);
    void removeEventListenersForTarget(const Node* node);
    void removeAllEventListeners();
    size_t listenerCount() const { return listeners_.size(); }

    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);
    // Every finger still down is cancelled where it last was, as if the host had said so:
    // for when the host will not report their ends (the app leaves the screen). A later
    // move, end or cancel of those ids is ignored; only a new touch begins again.
    void cancelAllTouches();
    // Fingers currently down.
    size_t activeTouchCount() const { return touches_.size(); }

private:
    enum class Phase { Moved, Ended, Cancelled };
    std::vector<Ptr<TouchListener>> orderedListeners();
    void deliver(int id, Vec2 location, Phase phase);

    std::vector<Ptr<TouchListener>> listeners_;
    unsigned long nextOrder_ = 0;
    struct ActiveTouch {
        Ptr<Touch> touch;
        std::vector<Ptr<TouchListener>> claimers;
    };
    std::map<int, ActiveTouch> touches_;
};

} // namespace engine
