/*
 * A horizontal slider that turns a finger's position along its track into a whole percentage.
 * Touches pass through Widget's tracking first, then slideTo converts the point with percentAt,
 * stores the result and notifies the callback. Drawing derives both the revealed progress and the
 * thumb's place from percent_ alone.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Notify.h"

#include <algorithm>
#include <cmath>

namespace engine {

Ptr<Slider> Slider::create(const std::string& track, const std::string& thumb,
                           const std::string& progress) {
    return makeInitialized<Slider>(track, thumb, progress);
}

bool Slider::init(const std::string& track, const std::string& thumb, const std::string& progress) {
    if (!Widget::init()) {
        return false;
    }
    setTouchEnabled(true);
    // Has to come before setTrackImage, which takes the slider's size from the track only while
    // auto sizing is on.
    setAutoSizing(true);
    setTrackImage(track);
    setThumbImages(thumb);
    setProgressImage(progress);
    return true;
}

bool Slider::setTrackImage(const std::string& name) {
    bool ok = track_.load(name);
    adaptContentSize();
    return ok;
}

bool Slider::setProgressImage(const std::string& name) {
    bool ok = progress_.load(name);
    return ok;
}

bool Slider::setThumbImages(const std::string& normal, const std::string& pressed,
                            const std::string& disabled) {
    // Loaded one by one before combining, so a failure does not keep the later pictures from
    // loading.
    bool a = thumb_.load(normal);
    bool b = thumbPressed_.load(pressed);
    bool c = thumbDisabled_.load(disabled);
    return a && b && c;
}

void Slider::adaptContentSize() {
    if (isAutoSizing()) {
        setContentSize(track_.getSize());
    }
}

void Slider::setPercent(int percent) {
    percent_ = std::clamp(percent, 0, 100);
}

int Slider::percentAt(Vec2 worldPoint) const {
    float w = getContentSize().width;
    // Without a width there is no position to measure, so the value stays.
    if (w <= 0) {
        return percent_;
    }
    Vec2 p = convertToNodeSpace(worldPoint);
    // On a track 200 wide, x = 51 is 25.5 and rounds to 26; points beyond the ends give 0 or 100.
    return std::clamp(static_cast<int>(std::lround(p.x / w * 100)), 0, 100);
}

bool Slider::hitTest(Vec2 worldPoint) const {
    if (!isVisibleInHierarchy()) {
        return false;
    }
    Affine toWorld = getNodeToWorldTransform();
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0) {
        return false;
    }
    Size s = getContentSize();
    Size t = thumb_.getSize();
    float h = std::max(s.height, t.height);
    // Widened by half a thumb at each end, where the thumb overhangs. A 200 by 10 track with a 40
    // by 40 thumb accepts x from -20 to 220 and y from -15 to 25.
    Rect area(-t.width / 2, (s.height - h) / 2, s.width + t.width, h);
    return area.containsPoint(toWorld.inverse().apply(worldPoint));
}

bool Slider::onTouchBegan(Touch* touch) {
    if (!Widget::onTouchBegan(touch)) {
        return false;
    }
    slideTo(touch->getLocation());
    return true;
}

void Slider::onTouchMoved(Touch* touch) {
    Widget::onTouchMoved(touch);
    if (isTracking() && isEnabled()) {
        slideTo(touch->getLocation());
    }
}

void Slider::slideTo(Vec2 worldPoint) {
    int p = percentAt(worldPoint);
    if (p == percent_) {
        return;
    }
    setPercent(p);
    if (percentChanged_) {
        // Holds the slider until notify returns, in case the callback drops the last other
        // reference.
        Ptr<Slider> keep(this);
        engine::notify(percentChanged_, this, EventType::PercentChanged);
    }
}

void Slider::draw(Renderer& renderer, const DrawContext& ctx) {
    Size s = getContentSize();
    track_.draw(renderer, ctx, Rect(Vec2(), s));
    float f = percent_ / 100.0f;
    // The same fraction cuts both the target and the picture, so the picture is uncovered rather
    // than squeezed.
    progress_.draw(renderer, ctx, Rect(0, 0, s.width * f, s.height), false, Rect(0, 0, f, 1));
    // The thumb stays pressed for the whole drag, also when the finger leaves the track.
    const Picture* thumb = &thumb_;
    // Disabled wins over pressed, and a state without a loaded picture falls back to the normal
    // thumb.
    if (!isEnabled() && thumbDisabled_.isLoaded()) {
        thumb = &thumbDisabled_;
    } else if (isTracking() && thumbPressed_.isLoaded()) {
        thumb = &thumbPressed_;
    }
    Size t = thumb->getSize();
    thumb->draw(renderer, ctx,
                Rect(s.width * f - t.width / 2, (s.height - t.height) / 2, t.width, t.height));
}

} // namespace engine
