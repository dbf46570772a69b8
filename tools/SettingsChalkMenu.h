// The overlay in which one chalk of the tray is edited: colour picker, three previews of
// the chalk (untilted, turned -45 and +45 degrees) and the size and opacity sliders in a
// bare frame. Nothing is stored while editing; closing (a tap outside the panel) writes
// everything and tells the board.
#pragma once

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/Slider.h"
#include "settings_ui/panel/SettingsView.h"
#include "tools/ChalkPreview.h"
#include "ui/Overlay.h"

#include <functional>

class SettingsChalkMenu : public Overlay {
public:
    using SettingsChangedCallback = std::function<void()>;

    // The chalk shapes, kept in shapeSelection's tag.
    enum Shape { ShapeAngle0 = 1, ShapeAngleMinus45 = 2, ShapeAngle45 = 3 };

    // A width x height overlay editing the stored colour at `colorIndex` (an index past
    // the list starts at white and appends on close).
    static engine::Ptr<SettingsChalkMenu> create(int colorIndex, float width, float height);
    bool initContent(int colorIndex, float width, float height);
    const char* typeName() const override { return "SettingsChalkMenu"; }

    // Told once the closing overlay has written the settings.
    void setOnSettingsChanged(SettingsChangedCallback callback) {
        settingsChangedListener_ = std::move(callback);
    }
    // Writes colour, angle, width and opacity, tells the board, then fades out. Only the
    // first call counts.
    void exit() override;
    void onExitTransitionDidStart() override;

    // --- control handlers -------------------------------------------------------------
    void touchedBackground(engine::Widget* sender, engine::Widget::TouchEventType type);
    void colorWasChanged(engine::ColorPicker* sender, engine::ColorPicker::EventType event);
    void colorChanged();
    void sizeWasChanged(engine::Slider* sender, engine::Slider::EventType event);
    void opacityWasChanged(engine::Slider* sender, engine::Slider::EventType event);
    void shapeWasChanged(engine::Widget* sender, engine::Widget::TouchEventType type);
    // Bring the previews up to date with the controls.
    void sizeChanged();
    void opacityChanged();
    void shapeChanged(int shape);

    // --- mappings between stored values and controls -----------------------------------
    // The whole percentage at or below `value` within [min, max].
    static int percentFromValue(float value, float min, float max);
    static float valueFromPercent(int percent, float min, float max);
    // -45 and 45 exactly have their own shapes; every other angle is the untilted one.
    static int shapeFromAngle(float angle);
    static float angleFromShape(int shape);

    int getColorIndex() const { return colorIndex_; }
    engine::ColorPicker* getColorPicker() const { return colorPicker_.get(); }
    engine::Slider* getSizeSlider() const { return sizeSlider_.get(); }
    engine::Slider* getOpacitySlider() const { return opacitySlider_.get(); }
    ChalkPreview* getPreviewAngle0() const { return previewAngle0_.get(); }
    ChalkPreview* getPreviewAngleMinus45() const { return previewAngleMinus45_.get(); }
    ChalkPreview* getPreviewAngle45() const { return previewAngle45_.get(); }
    engine::Sprite* getShapeSelection() const { return shapeSelection_.get(); }
    // The touch areas over the previews, by shape (1 to 3).
    engine::Widget* getShapeArea(int shape) const;
    engine::Label* getSizeLabel() const { return sizeLabel_.get(); }
    engine::Label* getOpacityLabel() const { return opacityLabel_.get(); }
    SettingsView* getPanel() const { return panel_.get(); }
    engine::Widget* getPanelCatcher() const { return panelCatcher_.get(); }

private:
    engine::Ptr<engine::Slider> makeSlider(int percent);
    engine::Ptr<engine::Label> makeLabel(const char* key);
    ChalkPreview* previewForShape(int shape) const;
    void placeControls(float width, float height);
    // On a screen too narrow for the controls side by side, they are stacked; what is
    // still too large for the screen is scaled down whole.
    void fitScreen(float width, float height);
    void placeStacked(float width, float height);
    // The slider's box in the overlay, grown to where its thumb can reach.
    static engine::Rect sliderReach(const engine::Slider* slider);
    bool buildPanel();

    int colorIndex_ = 0;
    engine::Ptr<engine::ColorPicker> colorPicker_;
    engine::Ptr<engine::Slider> sizeSlider_, opacitySlider_;
    engine::Ptr<ChalkPreview> previewAngle0_, previewAngleMinus45_, previewAngle45_;
    engine::Ptr<engine::Sprite> shapeSelection_;
    engine::Ptr<engine::Widget> shapeAreas_[3];
    engine::Ptr<engine::Label> sizeLabel_, opacityLabel_;
    engine::Ptr<engine::Node> content_;
    engine::Ptr<SettingsView> panel_;
    engine::Ptr<engine::Widget> panelCatcher_;
    SettingsChangedCallback settingsChangedListener_;
};
