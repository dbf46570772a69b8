// Actions change a node over time: moves, fades, scales, delays, call-backs, sequences
// and removal. Durations are in seconds; the end value is set exactly on the last step.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Node;

class Action : public Ref {
public:
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop() { target_ = nullptr; }
    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;

private:
    int tag_ = -1;
};

// An action with a duration; subclasses map progress t in [0, 1] onto the target.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return stepped_ && elapsed_ >= duration_; }
    double getElapsed() const { return elapsed_; }
    virtual void update(float t) = 0;

protected:
    explicit FiniteTimeAction(float duration) : duration_(duration) {}
    float duration_;
    // Double, so that thousands of 1/60 s frames add up to the duration without drift.
    double elapsed_ = 0;
    bool stepped_ = false;
};

class MoveTo : public FiniteTimeAction {
public:
    static Ptr<MoveTo> create(float duration, Vec2 to);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveTo(float d, Vec2 to) : FiniteTimeAction(d), to_(to) {}
    Vec2 from_, to_;
};

class MoveBy : public MoveTo {
public:
    static Ptr<MoveBy> create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;

private:
    MoveBy(float d, Vec2 delta) : MoveTo(d, {}), delta_(delta) {}
    Vec2 delta_;
};

class FadeTo : public FiniteTimeAction {
public:
    static Ptr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float d, uint8_t to) : FiniteTimeAction(d), to_(to) {}
    uint8_t from_ = 0, to_;
};

struct FadeIn {
    static Ptr<FadeTo> create(float duration) { return FadeTo::create(duration, 255); }
};
struct FadeOut {
    static Ptr<FadeTo> create(float duration) { return FadeTo::create(duration, 0); }
};

class ScaleTo : public FiniteTimeAction {
public:
    static Ptr<ScaleTo> create(float duration, float scale) {
        return create(duration, scale, scale);
    }
    static Ptr<ScaleTo> create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleTo(float d, float sx, float sy) : FiniteTimeAction(d), toX_(sx), toY_(sy) {}
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

class DelayTime : public FiniteTimeAction {
public:
    static Ptr<DelayTime> create(float duration);
    void update(float) override {}

private:
    explicit DelayTime(float d) : FiniteTimeAction(d) {}
};

class CallFunc : public FiniteTimeAction {
public:
    static Ptr<CallFunc> create(std::function<void()> fn);
    void update(float t) override;

private:
    explicit CallFunc(std::function<void()> fn) : FiniteTimeAction(0), fn_(std::move(fn)) {}
    std::function<void()> fn_;
    bool called_ = false;
};

class RemoveSelf : public FiniteTimeAction {
public:
    static Ptr<RemoveSelf> create(bool cleanup = true);
    void update(float t) override;

private:
    explicit RemoveSelf(bool cleanup) : FiniteTimeAction(0), cleanup_(cleanup) {}
    bool cleanup_;
    bool done_ = false;
};

// Runs its actions one after the other within a single timeline: time left over when
// one ends flows into the next, so a sequence lasts exactly the sum of its parts.
class Sequence : public FiniteTimeAction {
public:
    static Ptr<Sequence> create(std::vector<Ptr<FiniteTimeAction>> actions);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    void update(float) override {}
    void stop() override;

private:
    explicit Sequence(std::vector<Ptr<FiniteTimeAction>> actions, float duration)
        : FiniteTimeAction(duration), actions_(std::move(actions)) {}
    std::vector<Ptr<FiniteTimeAction>> actions_;
    size_t current_ = 0;
};

} // namespace engine
