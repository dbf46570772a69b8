// A push button: a normal picture, an optional pressed and an optional disabled one, an
// optional zoom while pressed, and any children (labels, sprites) on top.
#pragma once

#include "engine/action/Action.h"
#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine {

class Button : public Widget {
public:
    Button() = default;
    // Pictures may be empty and set later. A picture that cannot be loaded leaves the
    // button without it (and a log line); the button is still made.
    static Ptr<Button> create(const std::string& normal = "", const std::string& pressed = "",
                              const std::string& disabled = "");
    using Widget::init;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);
    const char* typeName() const override { return "Button"; }
    std::string dumpImage() const override { return getShownPicture().getName(); }

    // Each returns false when its file could not be loaded. With auto-sizing on (the
    // default) the content size follows the normal picture.
    bool setImages(const std::string& normal, const std::string& pressed = "",
                   const std::string& disabled = "");
    bool setNormalImage(const std::string& name);
    bool setPressedImage(const std::string& name);
    bool setDisabledImage(const std::string& name);
    const std::string& getNormalImage() const { return normal_.getName(); }
    const std::string& getPressedImage() const { return pressed_.getName(); }
    const std::string& getDisabledImage() const { return disabled_.getName(); }
    // The picture drawn now: pressed while highlighted, disabled while disabled, each
    // falling back to the normal one.
    const Picture& getShownPicture() const;

    // Pressed, the button grows to zoomScale times its scale (1.1 by default) and shrinks
    // back when released; off by default.
    void setPressedActionEnabled(bool on) { pressedAction_ = on; }
    bool isPressedActionEnabled() const { return pressedAction_; }
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }

    // Mirrors the pictures left to right; children are not mirrored.
    void setFlippedX(bool on);
    bool isFlippedX() const { return flippedX_; }

    void draw(Renderer& renderer, const DrawContext& ctx) override;

protected:
    void onHighlightChanged() override;
    void adaptContentSize() override;

private:
    Picture normal_, pressed_, disabled_;
    bool pressedAction_ = false;
    float zoomScale_ = 1.1f;
    bool flippedX_ = false;
    bool zoomed_ = false;
    Ptr<Action> zoomAction_;
    float scaleBeforeZoomX_ = 1, scaleBeforeZoomY_ = 1;
};

} // namespace engine
