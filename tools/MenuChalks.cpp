// Builds the tray's sticks and runs its selection: the nearest stick with a bonus for the
// current one, the one-second long touch on the scheduler, raising and lowering.
#include "tools/MenuChalks.h"

#include "engine/core/Notify.h"
#include "engine/platform/Log.h"
#include "engine/runner/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Dimmed.h"
#include "settings/Settings.h"

#include <algorithm>
#include <limits>

namespace {

constexpr char CHALK_IMAGE[] = "tools_chalk.png";
// The gap goes between neighbouring sticks only; initMenuItems adds none before the first stick or
// after the last.
constexpr float STICK_SPACING = 20;
// A lowered stick sinks by this share of its height below the edge.
constexpr double LOWERED_SHARE = 0.2;
// The stick already under the finger counts this much nearer, so the pick does not
// flicker between neighbours while the finger rests near their border.
constexpr float TRACKED_BONUS = 10;
// Counted from the moment a stick is picked, not from the first contact, since touchedNode starts
// the count again on each new pick.
constexpr float LONG_TOUCH_SECONDS = 1.0f;
constexpr char LONG_TOUCH_KEY[] = "longTouchedNode";
} // namespace

engine::Ptr<MenuChalks> MenuChalks::create() {
    auto tray = engine::makeInitialized<MenuChalks>();
    if (tray) {
        tray->initMenuItems();
    }
    return tray;
}

void MenuChalks::initMenuItems() {
    // -1 stands for "no stick picked by a touch"; the tags start at 0, so it can never match one.
    trackedIndex_ = -1;
    enabled_ = true;
    engine::Size size;
    int index = 0;
    for (const engine::Color3B& color : Settings::chalkGetColors()) {
        auto stick = engine::Sprite::create(CHALK_IMAGE);
        if (!stick) {
            // A stick without its picture keeps its colour and its place in the row.
            engine::log("MenuChalks: no picture %s for chalk %d", CHALK_IMAGE, index);
            stick = engine::Sprite::create();
        }
        // The tag is the colour's index in the stored list. Selection, the long touch and both
        // call-backs identify a stick by it.
        stick->setTag(index);
        stick->setColor(color);
        stick->setAnchorPoint({0, 0});
        addChild(stick);
        const engine::Size& own = stick->getContentSize();
        // The first pass only measures. Three sticks 40 wide give 40 + 60 + 60 = 160, and the
        // tallest stick sets the height.
        size.width += own.width + (index > 0 ? STICK_SPACING : 0);
        size.height = std::max(size.height, own.height);
        ++index;
    }
    // getTouchedNode tests touches against this size, so a tray without it would take none.
    setContentSize(size);

    float x = 0;
    // The second pass repeats the sum of the first, so the last stick ends exactly at the tray's
    // width.
    for (const auto& stick : getChildren()) {
        stick->setPosition(x, 0);
        x += stick->getContentSize().width + STICK_SPACING;
    }
    // Raises the first stick without going through touchedNode, so no colour is reported and no
    // long-touch timer starts while the tray is being built.
    enable(0);
}

void MenuChalks::setStickRaised(engine::Node* stick, bool raised) {
    // A stick 100 high is lowered to y = -20. The raised position is exactly 0 because
    // getSelectedColorIndex recognises the standing stick by that value.
    stick->setPositionY(
        raised ? 0.0f : static_cast<float>(-LOWERED_SHARE * stick->getContentSize().height));
}

void MenuChalks::enable(int index) {
    bool found = false;
    for (const auto& stick : getChildren()) {
        bool raised = stick->getTag() == index;
        found = found || raised;
        setStickRaised(stick.get(), raised);
    }
    // An unknown index still lowers every stick; the tray is then left as after disable(), with a
    // log line.
    if (!found) {
        engine::log("MenuChalks: no chalk %d to raise", index);
    }
}

void MenuChalks::disable() {
    for (const auto& stick : getChildren()) {
        setStickRaised(stick.get(), false);
    }
}

void MenuChalks::setEnabled(bool on) {
    enabled_ = on;
    for (const auto& stick : getChildren()) {
        stick->setOpacity(on ? 255 : engine::DIMMED_OPACITY);
    }
}

void MenuChalks::updateColors() {
    auto colors = Settings::chalkGetColors();
    const auto& sticks = getChildren();
    // The stored list and the row may differ in length. Surplus colours are ignored and surplus
    // sticks keep the colour they had.
    size_t n = std::min(colors.size(), sticks.size());
    for (size_t i = 0; i < n; ++i) {
        sticks[i]->setColor(colors[i]);
    }
}

int MenuChalks::getSelectedColorIndex() const {
    for (const auto& stick : getChildren()) {
        // Comparing a float with == works here because setStickRaised writes a plain 0 for a
        // raised stick.
        if (stick->getPositionY() == 0) {
            return stick->getTag();
        }
    }
    // Reached when no stick stands, for example after disable(); the result is then the current
    // touch's pick, or -1.
    return trackedIndex_;
}

engine::Color3B MenuChalks::getSelectedColor() const {
    int index = getSelectedColorIndex();
    engine::Node* stick = index >= 0 ? getChildByTag(index) : nullptr;
    return stick ? stick->getColor() : engine::Color3B::black();
}

engine::Node* MenuChalks::getTouchedNode(engine::Touch* touch) const {
    engine::Vec2 point = convertToNodeSpace(touch->getLocation());
    // The rectangle starts at the tray's own bottom edge, so the part of a lowered stick that
    // hangs below y = 0 takes no touch.
    if (!engine::Rect(engine::Vec2(), getContentSize()).containsPoint(point)) {
        return nullptr;
    }
    engine::Node* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::infinity();
    for (const auto& stick : getChildren()) {
        const engine::Size box = stick->getBoundingBox().size;
        // The sticks are anchored at their lower-left corner, so half the box added to the
        // position gives the centre.
        engine::Vec2 centre = stick->getPosition() + engine::Vec2(box.width, box.height) * 0.5f;
        float distance = point.distance(centre);
        if (stick->getTag() == trackedIndex_) {
            // With the finger 32 points from the tracked stick and 25 from its neighbour, the
            // tracked one counts as 22 and keeps the pick. The distance may become negative, which
            // does no harm to the comparison.
            distance -= TRACKED_BONUS;
        }
        // The strict comparison leaves a tie with the stick that comes first in the row.
        if (distance < nearestDistance) {
            nearest = stick.get();
            nearestDistance = distance;
        }
    }
    return nearest;
}

bool MenuChalks::touchedNode(engine::Node* stick, bool down) {
    // A finger resting on the stick it already picked skips this branch while the tray is enabled,
    // so its timer runs on and the colour is not reported again. With no stick and `down` true
    // neither branch runs: sliding off the tray keeps the pick and its timer.
    if (stick && (stick->getTag() != trackedIndex_ || !enabled_)) {
        enable(stick->getTag());
        trackedIndex_ = stick->getTag();
        // Drops the timer of the stick picked before, so that the full second is counted anew for
        // this one.
        unscheduleAllCallbacks();
        scheduleOnce([this](float elapsed) { longTouchedNode(elapsed); }, LONG_TOUCH_SECONDS,
                     LONG_TOUCH_KEY);
        // Must follow enable(): the colour is read from the stick that stands now.
        engine::notify(colorSelectedListener_, getSelectedColor());
    } else if (!down) {
        trackedIndex_ = -1;
        unscheduleAllCallbacks();
    }
    return stick != nullptr;
}

void MenuChalks::longTouchedNode(float) {
    // Without a picked stick there is nothing to report, and no tag to look up.
    if (trackedIndex_ < 0) {
        return;
    }
    longTouchedNode(getChildByTag(trackedIndex_));
}

void MenuChalks::longTouchedNode(engine::Node*) {
    // Sends the index rather than the colour, and takes it from the standing stick, not from the
    // argument.
    engine::notify(colorNeedToChangeListener_, getSelectedColorIndex());
}

bool MenuChalks::onTouchBegan(engine::Touch* touch) {
    return touchedNode(getTouchedNode(touch), true);
}

void MenuChalks::onTouchMoved(engine::Touch* touch) {
    touchedNode(getTouchedNode(touch), true);
}

void MenuChalks::onTouchEnded(engine::Touch* touch) {
    touchedNode(getTouchedNode(touch), false);
}

void MenuChalks::onEnterTransitionDidFinish() {
    engine::Node::onEnterTransitionDidFinish();
    auto listener = engine::TouchListener::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](engine::Touch* t) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](engine::Touch* t) { onTouchMoved(t); };
    listener->onTouchEnded = [this](engine::Touch* t) { onTouchEnded(t); };
    // A cancelled touch is handled as a lift, since no other event will end it.
    listener->onTouchCancelled = [this](engine::Touch* t) { onTouchEnded(t); };
    engine::SceneRunner::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
        listener, this);
}

void MenuChalks::onExitTransitionDidStart() {
    // The listener is added on every entry, so it has to go on every exit; otherwise a second
    // entry would handle each touch twice.
    engine::SceneRunner::instance().getEventDispatcher().removeEventListenersForTarget(this);
    // Both call-backs are dropped on the way out, so a tray that is shown again needs them set
    // again.
    colorSelectedListener_ = nullptr;
    colorNeedToChangeListener_ = nullptr;
    // The touch under way ends here: its lift will never reach the tray.
    trackedIndex_ = -1;
    unscheduleAllCallbacks();
    engine::Node::onExitTransitionDidStart();
}
