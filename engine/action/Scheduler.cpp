/*
 * Counts timers down by each frame's dt and calls the ones that have run out. Entries are shared
 * pointers, so update can walk a snapshot of the list while call-backs schedule and unschedule:
 * new timers wait in added_, removed ones are only flagged, and both are settled when the pass
 * ends. Targets are held as plain pointers, so a node's timers must be unscheduled before it is
 * destroyed.
 */
#include "engine/action/Scheduler.h"

#include "engine/core/Ref.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

void Scheduler::schedule(Callback fn, Node* target, float interval, unsigned repeat, float delay,
                         const std::string& key) {
    // Dropping the old timer first leaves at most one live entry per key and target; a call-back
    // that schedules itself again gets a fresh delay and repeat count.
    unschedule(key, target);
    auto e = std::make_shared<Entry>(
        Entry{std::move(fn), target, key, interval, repeat, 0, static_cast<double>(delay)});
    (updating_ ? added_ : entries_).push_back(std::move(e));
}

void Scheduler::unschedule(const std::string& key, const Node* target) {
    for (auto* list : {&entries_, &added_}) {
        for (auto& e : *list) {
            if (e->target == target && e->key == key) {
                e->removed = true;
            }
        }
    }
    if (!updating_) {
        std::erase_if(entries_, [](const auto& e) { return e->removed; });
    }
}

void Scheduler::unscheduleAllForTarget(const Node* target) {
    for (auto* list : {&entries_, &added_}) {
        for (auto& e : *list) {
            if (e->target == target) {
                e->removed = true;
            }
        }
    }
    if (!updating_) {
        std::erase_if(entries_, [](const auto& e) { return e->removed; });
    }
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&entries_, &added_}) {
        for (auto& e : *list) {
            e->removed = true;
        }
    }
    if (!updating_) {
        entries_.clear();
    }
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    for (const auto* list : {&entries_, &added_}) {
        for (const auto& e : *list) {
            if (!e->removed && e->target == target && e->key == key) {
                return true;
            }
        }
    }
    return false;
}

double Scheduler::secondsUntilNextFiring() const {
    double next = std::numeric_limits<double>::infinity();
    for (const auto* list : {&entries_, &added_}) {
        for (const auto& e : *list) {
            if (!e->removed && (!e->target || e->target->isRunning())) {
                // A negative countdown is reported as 0, so the result can serve as a waiting
                // time.
                next = std::min(next, std::max(e->untilNext, 0.0));
            }
        }
    }
    return next;
}

void Scheduler::update(float dt) {
    updating_ = true;
    // Timers scheduled during this pass start with the next frame.
    auto current = entries_;
    for (auto& e : current) {
        if (e->removed || (e->target && !e->target->isRunning())) {
            continue;
        }
        // The target may release itself from inside its own call-back.
        Ptr<Node> keep(e->target);
        e->untilNext -= dt;
        e->elapsed += dt;
        // A hair of slack so a delay of n frames fires on frame n whatever the rounding.
        if (e->untilNext > 1e-6) {
            continue;
        }
        // With repeat 2, repeatsLeft is 2, 1 and 0 at successive firings; the one that finds 0 is
        // the third and last.
        bool last = e->repeatsLeft == 0;
        if (!last && e->repeatsLeft != REPEAT_FOREVER) {
            --e->repeatsLeft;
        }
        // The call-back receives the time really counted, not the nominal interval. With delay and
        // interval 0.5 and frames of 0.3, it fires on the second frame with 0.6; the countdown
        // then restarts at 0.5 without carrying over the extra 0.1.
        float elapsed = static_cast<float>(e->elapsed);
        e->elapsed = 0;
        e->untilNext = e->interval;
        // Flagged before the call, so inside it isScheduled no longer reports the finished timer,
        // and scheduling the same key again adds a separate entry that survives the clean-up.
        if (last) {
            e->removed = true;
        }
        auto fn = e->fn;
        fn(elapsed);
    }
    updating_ = false;
    std::erase_if(entries_, [](const auto& e) { return e->removed; });
    for (auto& e : added_) {
        if (!e->removed) {
            entries_.push_back(std::move(e));
        }
    }
    added_.clear();
}

} // namespace engine
