// A one-by-one touch listener: began claims a touch by returning true; the claimed
// touch's later events go to the claimer only; a swallowing claimer hides it from others.
#pragma once

#include "engine/core/Ref.h"
#include "engine/input/Touch.h"

#include <functional>

namespace engine {

class Node;

class TouchListener : public Ref {
public:
    static Ptr<TouchListener> create() { return Ptr<TouchListener>(new TouchListener()); }

    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

    // Set by the dispatcher when the listener is added.
    Node* getTarget() const { return target_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }

private:
    friend class EventDispatcher;
    TouchListener() = default;
    bool swallow_ = false;
    bool enabled_ = true;
    Node* target_ = nullptr;
    int fixedPriority_ = 0;
    bool registered_ = false;
    unsigned long order_ = 0;
};

} // namespace engine
