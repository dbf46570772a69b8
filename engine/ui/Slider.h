// A horizontal slider: a track, a progress bar revealed up to the thumb, and a thumb;
// an integer percentage 0-100 set by dragging, also when the slider is turned or scaled.
#pragma once

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <string>

namespace engine {

class Slider : public Widget {
public:
    Slider() = default;
    enum class EventType { PercentChanged };
    using PercentChangedCallback = std::function<void(Slider* sender, EventType type)>;

    static Ptr<Slider> create(const std::string& track = "", const std::string& thumb = "",
                              const std::string& progress = "");
    using Widget::init;
    bool init(const std::string& track, const std::string& thumb, const std::string& progress);
    const char* typeName() const override { return "Slider"; }

    // Each returns false when its file could not be loaded. With auto-sizing on (the
    // default) the content size follows the track picture; off, the track and the
    // progress bar stretch over the content size and the thumb keeps its own size.
    bool setTrackImage(const std::string& name);
    bool setProgressImage(const std::string& name);
    bool setThumbImages(const std::string& normal, const std::string& pressed = "",
                        const std::string& disabled = "");
    const std::string& getTrackImage() const { return track_.getName(); }
    // The normal thumb's size (zero without one): the thumb reaches half its width past
    // either end of the track.
    Size getThumbSize() const { return thumb_.getSize(); }

    // Clamped to 0-100; setting it reports nothing.
    void setPercent(int percent);
    int getPercent() const { return percent_; }
    // Told while a finger drags, whenever the percentage changes.
    void setPercentChangedCallback(PercentChangedCallback callback) {
        percentChanged_ = std::move(callback);
    }
    // The percentage a point in world space stands for.
    int percentAt(Vec2 worldPoint) const;

    // The track, widened by half the thumb at both ends and heightened to the thumb.
    bool hitTest(Vec2 worldPoint) const override;
    void draw(Renderer& renderer, const DrawContext& ctx) override;

protected:
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void adaptContentSize() override;

private:
    void slideTo(Vec2 worldPoint);

    Picture track_, progress_, thumb_, thumbPressed_, thumbDisabled_;
    int percent_ = 0;
    PercentChangedCallback percentChanged_;
};

} // namespace engine
