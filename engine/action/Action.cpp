/*
 * Turns elapsed time into changes on a node: step adds dt, converts the total to progress between
 * 0 and 1, and passes it to update, which writes to the target. startWithTarget has to come first,
 * since it resets the clock and captures the value a change begins from. Sequence replaces step to
 * feed its children in turn, starting each one only after its predecessor is done, so it picks up
 * the node as that one left it.
 */
#include "engine/action/Action.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
}

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    // Without this flag an action of zero duration would count as done before its update had run.
    stepped_ = false;
}

void FiniteTimeAction::step(float dt) {
    elapsed_ += dt;
    stepped_ = true;
    // Zero duration goes straight to 1 instead of dividing by zero.
    float t = duration_ > 0 ? static_cast<float>(std::min(1.0, elapsed_ / duration_)) : 1.0f;
    update(t);
}

Ptr<MoveTo> MoveTo::create(float duration, Vec2 to) {
    return Ptr<MoveTo>(new MoveTo(duration, to));
}

void MoveTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    from_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (!target_) {
        return;
    }
    target_->setPosition(t >= 1 ? to_ : from_ + (to_ - from_) * t);
}

Ptr<MoveBy> MoveBy::create(float duration, Vec2 delta) {
    return Ptr<MoveBy>(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    MoveTo::startWithTarget(target);
    // The end point depends on from_, which the base call has just read from the node.
    to_ = from_ + delta_;
}

Ptr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return Ptr<FadeTo>(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) {
        return;
    }
    // Computed in float so that fading down works: 255 to 0 at t = 0.5 gives 127.5, rounded to
    // 128.
    float v = from_ + (float(to_) - float(from_)) * t;
    target_->setOpacity(t >= 1 ? to_ : static_cast<uint8_t>(std::lround(v)));
}

Ptr<ScaleTo> ScaleTo::create(float duration, float sx, float sy) {
    return Ptr<ScaleTo>(new ScaleTo(duration, sx, sy));
}

void ScaleTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) {
        return;
    }
    if (t >= 1) {
        target_->setScale(toX_, toY_);
    } else {
        target_->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t);
    }
}

Ptr<DelayTime> DelayTime::create(float duration) {
    return Ptr<DelayTime>(new DelayTime(duration));
}

Ptr<CallFunc> CallFunc::create(std::function<void()> fn) {
    return Ptr<CallFunc>(new CallFunc(std::move(fn)));
}

void CallFunc::update(float) {
    if (!called_) {
        // Set before the call, so a callback that steps this action again cannot run fn_ twice.
        called_ = true;
        if (fn_) {
            fn_();
        }
    }
}

Ptr<RemoveSelf> RemoveSelf::create(bool cleanup) {
    return Ptr<RemoveSelf>(new RemoveSelf(cleanup));
}

void RemoveSelf::update(float) {
    if (!done_ && target_) {
        done_ = true;
        target_->removeFromParentAndCleanup(cleanup_);
    }
}

Ptr<Sequence> Sequence::create(std::vector<Ptr<FiniteTimeAction>> actions) {
    // Later loops dereference the children unchecked, so nulls go here.
    std::erase_if(actions, [](const auto& a) { return !a; });
    float total = 0;
    for (const auto& a : actions) {
        total += a->getDuration();
    }
    return Ptr<Sequence>(new Sequence(std::move(actions), total));
}

void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    current_ = 0;
    if (!actions_.empty()) {
        actions_[0]->startWithTarget(target);
    }
}

void Sequence::step(float dt) {
    // A step may remove the target (and with it this action's owner); keep ourselves alive.
    Ptr<Sequence> keep(this);
    float left = dt;
    while (current_ < actions_.size() && target_) {
        auto& a = actions_[current_];
        float remaining = static_cast<float>(a->getDuration() - a->getElapsed());
        // With children of 0.1 s and 0.3 s, a dt of 0.25 gives the first 0.1 and the second 0.15.
        float use = std::min(left, std::max(0.0f, remaining));
        a->step(use);
        left -= use;
        if (!a->isDone()) {
            break;
        }
        if (++current_ < actions_.size() && target_) {
            actions_[current_]->startWithTarget(target_);
        }
        // Zero-duration children still run with no time left, so a CallFunc after a move fires in
        // the step that ends the move.
        if (left <= 0 && current_ < actions_.size() && actions_[current_]->getDuration() > 0) {
            break;
        }
    }
    elapsed_ += dt;
    stepped_ = true;
}

bool Sequence::isDone() const {
    // Judged by index, not time: an empty sequence is done at once.
    return current_ >= actions_.size();
}

void Sequence::stop() {
    if (current_ < actions_.size()) {
        actions_[current_]->stop();
    }
    FiniteTimeAction::stop();
}

} // namespace engine
