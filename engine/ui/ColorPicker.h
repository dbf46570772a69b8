// Our colour-picker control: a hue ring around a saturation/brightness square. It can be
// set to an RGB colour, reports changes while a finger drags, and gives the picked colour.
#pragma once

#include "engine/render/Texture.h"
#include "engine/ui/Widget.h"

#include <functional>

namespace engine {

class ColorPicker : public Widget {
public:
    ColorPicker() = default;
    enum class EventType { ValueChanged };
    using ValueChangedCallback = std::function<void(ColorPicker* sender, EventType type)>;

    static constexpr float DEFAULT_DIAMETER = 150;

    static Ptr<ColorPicker> create(float diameter = DEFAULT_DIAMETER);
    using Widget::init;
    bool init(float diameter);
    const char* typeName() const override { return "ColorPicker"; }

    // Told whenever a finger changes the picked colour (never for setPickedColor).
    void setValueChangedCallback(ValueChangedCallback callback) {
        valueChanged_ = std::move(callback);
    }

    // Shows the colour exactly: getPickedColor gives it back unchanged. A grey keeps
    // the hue shown before, so the ring does not jump.
    void setPickedColor(Color3B color);
    Color3B getPickedColor() const;
    // Hue in degrees [0, 360), counter-clockwise from the ring's right-hand side;
    // saturation (left to right) and brightness (bottom to top) in [0, 1].
    double getHue() const { return hue_; }
    double getSaturation() const { return saturation_; }
    double getBrightness() const { return brightness_; }

    // The square, in the picker's own space.
    Rect getSquareRect() const;
    float getRingInnerRadius() const;
    float getRingOuterRadius() const { return getContentSize().width / 2; }

    bool hitTest(Vec2 worldPoint) const override;
    void draw(Renderer& renderer, const DrawContext& ctx) override;

protected:
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;

private:
    enum class Part { None, Ring, Square };
    void pick(Vec2 worldPoint);
    void buildTextures();

    double hue_ = 0, saturation_ = 0, brightness_ = 1;
    Part dragging_ = Part::None;
    ValueChangedCallback valueChanged_;
    Ptr<Texture> ring_, whiteFade_, blackFade_, marker_;
};

} // namespace engine
