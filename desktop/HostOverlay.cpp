/*
 * Builds the toast and the spinner as child nodes and animates them by elapsed time. showToast and
 * showLoading create the nodes, and step, called by a scheduler timer, ages them, sets opacity and
 * rotation and removes a toast whose time is up. Each change of what is shown ends in
 * updateTicking, which starts or stops that timer. The raw label and sprite pointers refer to
 * children of the owned nodes and are cleared together with them.
 */
#include "desktop/HostOverlay.h"

#include "desktop/OverlayPictures.h"
#include "engine/platform/Log.h"
#include "engine/runner/SceneRunner.h"
#include "settings/Settings.h"

#include <algorithm>
#include <cmath>

namespace desktop {
namespace {

// Names the timer in the scheduler; scheduling and unscheduling must use the same key and the same
// null target.
const char* const TICK_KEY = "desktop.HostOverlay";
constexpr float CORNER_RADIUS = 16;
constexpr engine::Color4B BOX_FILL(20, 20, 20, 200);
constexpr float PADDING_X = 26, PADDING_Y = 16;
// Limits the text, not the box: with padding on both sides the box can reach 640 + 2 * 26 = 692.
constexpr float TOAST_MAX_WIDTH = 640;
// The toast's lower edge, above the chalk tray.
constexpr float TOAST_BOTTOM = 150;
constexpr float SPINNER_SIDE = 64;
// Leaves (104 - 64) / 2 = 20 around the dots on each side.
constexpr float SPINNER_BOX = 104;

engine::Ptr<engine::NineSliceSprite> makeBox(float pixelsPerPoint, engine::Size size) {
    engine::Ptr<engine::Texture> texture =
        OverlayPictures::roundedBox(CORNER_RADIUS, BOX_FILL, pixelsPerPoint);
    if (!texture) {
        return nullptr;
    }
    // Only the 2 by 2 centre that starts one corner radius in stretches both ways, so the rounded
    // corners keep their shape at any box size. Callers cope with null by showing their content
    // without a box.
    engine::Ptr<engine::NineSliceSprite> box = engine::NineSliceSprite::createWithTexture(
        texture, engine::Rect(CORNER_RADIUS, CORNER_RADIUS, 2, 2));
    if (box) {
        box->setAnchorPoint({0.5f, 0.5f});
        box->setPreferredSize(size);
    }
    return box;
}

} // namespace

engine::Ptr<HostOverlay> HostOverlay::create() {
    return engine::makeInitialized<HostOverlay>();
}

HostOverlay::~HostOverlay() {
    // The timer's function holds `this`, so it must not outlive the overlay.
    if (ticking_) {
        if (engine::SceneRunner* runner = engine::SceneRunner::existingInstance()) {
            runner->getScheduler().unschedule(TICK_KEY, nullptr);
        }
    }
}

float HostOverlay::pixelsPerPoint() const {
    return engine::SceneRunner::instance().getFrameScale();
}

void HostOverlay::showToast(const std::string& text) {
    if (toast_) {
        toast_->removeFromParent();
    }
    // Has to be read before toast_ is cleared, as it decides whether the new toast fades in.
    bool wasShown = toast_ != nullptr;
    toast_ = nullptr;
    toastLabel_ = nullptr;
    if (text.empty()) {
        engine::log("toast: no text, nothing shown");
        updateTicking();
        return;
    }
    auto& runner = engine::SceneRunner::instance();
    engine::Size visible = runner.getVisibleSize();
    engine::Vec2 origin = runner.getVisibleOrigin();
    engine::Ptr<engine::Label> label =
        engine::Label::createWithTTF(text, Settings::getFontName(), TOAST_FONT_SIZE);
    if (!label) {
        engine::log("toast: no font to show \"%s\"", text.c_str());
        updateTicking();
        return;
    }
    // With a visible width of 800 this is min(640, 640 - 52) = 588, so box and padding together
    // take at most 80% of the width. Longer text is wrapped, and the box is sized from the label
    // only after that.
    float maxWidth = std::min(TOAST_MAX_WIDTH, visible.width * 0.8f - 2 * PADDING_X);
    if (label->getContentSize().width > maxWidth) {
        label->setDimensions({maxWidth, 0});
    }
    label->setAlignment(engine::TextHAlignment::CENTER);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setTextColor(engine::Color4B(255, 255, 255, 255));
    engine::Size textSize = label->getContentSize();
    engine::Size boxSize(textSize.width + 2 * PADDING_X, textSize.height + 2 * PADDING_Y);

    toast_ = engine::Node::create();
    toast_->setCascadeOpacityEnabled(true);
    toast_->setPosition(origin.x + visible.width / 2, origin.y + TOAST_BOTTOM + boxSize.height / 2);
    if (engine::Ptr<engine::NineSliceSprite> box = makeBox(pixelsPerPoint(), boxSize)) {
        toast_->addChild(box);
    }
    toast_->addChild(label);
    toastLabel_ = label.get();
    addChild(toast_);
    // A toast replacing a visible one does not flash through a new fade-in.
    toastFadesIn_ = !wasShown;
    toastAge_ = 0;
    // Sets the opacity for age 0 before the first frame is drawn: 0 for a toast that fades in, 255
    // for one that replaces another.
    step(0);
    updateTicking();
}

std::string HostOverlay::getToastText() const {
    return toastLabel_ ? toastLabel_->getString() : std::string();
}

uint8_t HostOverlay::getToastOpacity() const {
    return toast_ ? toast_->getOpacity() : 0;
}

void HostOverlay::showLoading() {
    // Repeated calls do not nest: the spinner keeps turning undisturbed, and a single hideLoading
    // removes it.
    if (spinner_) {
        return;
    }
    auto& runner = engine::SceneRunner::instance();
    engine::Ptr<engine::Texture> dots = OverlayPictures::spinner(SPINNER_SIDE, pixelsPerPoint());
    engine::Ptr<engine::Sprite> sprite = dots ? engine::Sprite::createWithTexture(dots) : nullptr;
    if (!sprite) {
        engine::log("loading: the spinner could not be drawn");
        return;
    }
    spinner_ = engine::Node::create();
    engine::Vec2 origin = runner.getVisibleOrigin();
    engine::Size visible = runner.getVisibleSize();
    spinner_->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    if (engine::Ptr<engine::NineSliceSprite> box =
            makeBox(pixelsPerPoint(), {SPINNER_BOX, SPINNER_BOX})) {
        spinner_->addChild(box);
    }
    sprite->setAnchorPoint({0.5f, 0.5f});
    spinner_->addChild(sprite);
    spinnerDots_ = sprite.get();
    spinnerAge_ = 0;
    addChild(spinner_);
    updateTicking();
}

void HostOverlay::hideLoading() {
    if (spinner_) {
        spinner_->removeFromParent();
        spinner_ = nullptr;
        spinnerDots_ = nullptr;
    }
    updateTicking();
}

void HostOverlay::step(double seconds) {
    if (toast_) {
        toastAge_ += seconds;
        if (toastAge_ >= TOAST_SECONDS) {
            toast_->removeFromParent();
            toast_ = nullptr;
            toastLabel_ = nullptr;
        } else {
            double fadeIn = toastFadesIn_ ? toastAge_ / FADE_IN_SECONDS : 1.0;
            // The smallest of the three wins: at 0.1 s fade-in gives 0.1 / 0.25 = 0.4, opacity
            // 102; in the middle it is 1; at 3.35 s fade-out gives 0.15 / 0.6 = 0.25, opacity 64.
            double fade = std::min({1.0, fadeIn, (TOAST_SECONDS - toastAge_) / FADE_OUT_SECONDS});
            toast_->setOpacity(static_cast<uint8_t>(std::lround(255 * std::max(fade, 0.0))));
        }
    }
    if (spinnerDots_) {
        spinnerAge_ += seconds;
        // Whole steps make the dots jump instead of glide: at 0.55 s, 6 steps have passed, which
        // is 180 degrees. The remainder by 12 keeps the angle below 360.
        double steps = std::floor(spinnerAge_ / SPINNER_STEP_SECONDS);
        spinnerDots_->setRotation(static_cast<float>(std::fmod(steps, 12.0) * 30));
    }
    updateTicking();
}

void HostOverlay::updateTicking() {
    bool busy = toast_ || spinner_;
    // Acts only on a change, so the timer is scheduled once however many things are shown, and
    // stops when the last one goes.
    if (busy == ticking_) {
        return;
    }
    ticking_ = busy;
    engine::Scheduler& scheduler = engine::SceneRunner::instance().getScheduler();
    if (busy) {
        // A system timer: it runs whether or not this node is in a running scene.
        scheduler.schedule([this](float dt) { step(dt); }, nullptr, 0,
                           engine::Scheduler::REPEAT_FOREVER, 0, TICK_KEY);
    } else {
        scheduler.unschedule(TICK_KEY, nullptr);
    }
}

} // namespace desktop
