// Timers advanced once per frame: per-frame and interval call-backs, one-shots after a
// delay, each under a key per target. A target that is not running is paused.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    static constexpr unsigned REPEAT_FOREVER = std::numeric_limits<unsigned>::max();
    using Callback = std::function<void(float dt)>;

    // Fires `fn` after `delay`, then every `interval` (0: every frame), `repeat` more
    // times. A target with the same key replaces its old entry. A null target means a
    // system timer that is never paused.
    void schedule(Callback fn, Node* target, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void unschedule(const std::string& key, const Node* target);
    void unscheduleAllForTarget(const Node* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const Node* target) const;
    // Time until the next timer of a running target (or a system timer) fires: 0 for a
    // per-frame timer, infinity when none is waiting. Lets a host sleep while idle.
    double secondsUntilNextFiring() const;

    void update(float dt);

private:
    struct Entry {
        Callback fn;
        Node* target;
        std::string key;
        float interval;
        unsigned repeatsLeft; // firings after the first
        // Double, so that many 1/60 s frames add up to the delay without drift.
        double elapsed = 0;
        double untilNext;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    std::vector<std::shared_ptr<Entry>> added_;
    bool updating_ = false;
};

} // namespace engine
