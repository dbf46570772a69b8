/*
 * Chooses which of three pictures a button draws and runs its optional zoom. init turns
 * auto-sizing on before it loads the pictures, so loading the normal one also sets the content
 * size; the other two do not affect it. onHighlightChanged animates to or from a remembered scale,
 * while draw asks getShownPicture for the current picture each time.
 */
#include "engine/ui/Button.h"

#include "engine/action/Action.h"

namespace engine {
namespace {

constexpr float ZOOM_SECONDS = 0.05f;

} // namespace

Ptr<Button> Button::create(const std::string& normal, const std::string& pressed,
                           const std::string& disabled) {
    return makeInitialized<Button>(normal, pressed, disabled);
}

bool Button::init(const std::string& normal, const std::string& pressed,
                  const std::string& disabled) {
    if (!Widget::init()) {
        return false;
    }
    setTouchEnabled(true);
    setAutoSizing(true);
    setImages(normal, pressed, disabled);
    return true;
}

bool Button::setImages(const std::string& normal, const std::string& pressed,
                       const std::string& disabled) {
    // The results are joined only after all three loads, so one failure does not keep the others
    // from being tried.
    bool a = setNormalImage(normal);
    bool b = setPressedImage(pressed);
    bool c = setDisabledImage(disabled);
    return a && b && c;
}

bool Button::setNormalImage(const std::string& name) {
    bool ok = normal_.load(name);
    adaptContentSize();
    return ok;
}

bool Button::setPressedImage(const std::string& name) {
    bool ok = pressed_.load(name);
    return ok;
}

bool Button::setDisabledImage(const std::string& name) {
    bool ok = disabled_.load(name);
    return ok;
}

void Button::adaptContentSize() {
    if (isAutoSizing()) {
        setContentSize(normal_.getSize());
    }
}

const Picture& Button::getShownPicture() const {
    // Disabled is tested first and wins over highlighted.
    if (!isEnabled() && disabled_.isLoaded()) {
        return disabled_;
    }
    if (isHighlighted() && pressed_.isLoaded()) {
        return pressed_;
    }
    return normal_;
}

void Button::setFlippedX(bool on) {
    flippedX_ = on;
}

void Button::onHighlightChanged() {
    bool grow = isHighlighted() && pressedAction_;
    // Repeated notices in the same state stop here; otherwise the enlarged scale would be recorded
    // as the resting one.
    if (grow == zoomed_) {
        return;
    }
    if (grow) {
        scaleBeforeZoomX_ = getScaleX();
        scaleBeforeZoomY_ = getScaleY();
    }
    zoomed_ = grow;
    // Both targets are multiples of the recorded scale: from 2, with zoomScale_ at 1.1, the button
    // grows to 2.2, and the factor 1 brings it back to 2.
    float f = grow ? zoomScale_ : 1.0f;
    if (zoomAction_) {
        stopAction(zoomAction_.get());
        zoomAction_ = nullptr;
    }
    if (!isRunning()) {
        // Leaving the scene: no animation would run.
        setScale(scaleBeforeZoomX_ * f, scaleBeforeZoomY_ * f);
        return;
    }
    zoomAction_ = ScaleTo::create(ZOOM_SECONDS, scaleBeforeZoomX_ * f, scaleBeforeZoomY_ * f);
    runAction(zoomAction_);
}

void Button::draw(Renderer& renderer, const DrawContext& ctx) {
    getShownPicture().draw(renderer, ctx, Rect(Vec2(), getContentSize()), flippedX_);
}

} // namespace engine
