// Builds and places the chalk overlay's controls, keeps the previews in step with them and
// writes the edited chalk on close.
#include "tools/SettingsChalkMenu.h"

#include "engine/core/Notify.h"
#include "engine/platform/Log.h"
#include "settings/LanguageManager.h"
#include "settings/Settings.h"

#include <algorithm>

using engine::Ptr;

namespace {

constexpr char SELECTION_IMAGE[] = "settings_selection.png";
constexpr char SLIDER_TRACK[] = "extensions/sliderTrack2.png";
constexpr char SLIDER_PROGRESS[] = "extensions/sliderProgress2.png";
constexpr char SLIDER_THUMB[] = "extensions/sliderThumb.png";

constexpr int CONTROLS_Z = 1;
// The panel is added after the controls, so it needs the lower order to be drawn behind them.
constexpr int FRAME_Z = 0;
constexpr float SELECTION_SCALE = 0.7f;
constexpr float PICKER_SCALE = 2.0f;
constexpr float SLIDER_SCALE = 2.0f;
// Turned a quarter counter-clockwise, a slider stands upright and grows upwards.
constexpr float SLIDER_ROTATION = -90;
// The size before scaling and turning. At scale 2 and a quarter turn the track covers 26 across
// and 262 upwards.
constexpr engine::Size SLIDER_SIZE{131, 13};
constexpr float LABEL_FONT_SIZE = 20;
// Gaps, in points: between previews, from the block to the picker and the sliders,
// between the sliders, under the labels, and the frame's margin round its content.
constexpr double PREVIEW_GAP = 30;
constexpr float PICKER_GAP = 75;
constexpr float SLIDER_GAP = 35;
constexpr float SLIDERS_SPACING = 20;
constexpr float LABEL_GAP = 5;
constexpr float FRAME_MARGIN = 45;
// The least room kept between the frame and the screen's edges on a small screen.
constexpr float SCREEN_MARGIN = 5;
// A stored value that came from a whole percentage maps back to it despite the float
// rounding on the way, so closing without a change never lowers a setting.
constexpr double PERCENT_TOLERANCE = 1e-4;

} // namespace

Ptr<SettingsChalkMenu> SettingsChalkMenu::create(int colorIndex, float width, float height) {
    Ptr<SettingsChalkMenu> menu(new SettingsChalkMenu());
    // The order matters: initContent hooks into the background, which belongs to the overlay part.
    // If either step fails, the half-built menu is released.
    if (!menu->initOverlay(width, height) || !menu->initContent(colorIndex, width, height)) {
        return nullptr;
    }
    return menu;
}

bool SettingsChalkMenu::initContent(int colorIndex, float width, float height) {
    // Kept until exit(), which writes the edited colour back under this index.
    colorIndex_ = colorIndex;
    getBackground()->setTouchCallback(
        [this](engine::Widget* sender, engine::Widget::TouchEventType type) {
            touchedBackground(sender, type);
        });

    // Everything but the veil and its catcher, so that a small screen can scale it whole.
    content_ = engine::Node::create();
    // With the size of the screen and no scale yet, positions inside this node are screen
    // positions; fitScreen relies on that when it measures the panel.
    content_->setContentSize({width, height});
    addChild(content_);

    // The highlight goes in first so that the chosen preview is drawn over it.
    shapeSelection_ = engine::Sprite::create(SELECTION_IMAGE);
    // The picture is more than decoration: its width sets the previews' size and its full size the
    // touch areas, so the menu cannot be built without it.
    if (!shapeSelection_) {
        engine::log("SettingsChalkMenu: cannot load %s", SELECTION_IMAGE);
        return false;
    }
    shapeSelection_->setAnchorPoint({0.5f, 0.5f});
    shapeSelection_->setScale(SELECTION_SCALE);
    content_->addChild(shapeSelection_, CONTROLS_Z);
    // Each preview fills the highlight that marks it when chosen.
    float previewSize = shapeSelection_->getContentSize().width * SELECTION_SCALE;
    // A highlight 100 wide gives 100 * 0.7 = 70 for each preview.
    previewAngle0_ = ChalkPreview::create(angleFromShape(ShapeAngle0), previewSize);
    previewAngleMinus45_ = ChalkPreview::create(angleFromShape(ShapeAngleMinus45), previewSize);
    previewAngle45_ = ChalkPreview::create(angleFromShape(ShapeAngle45), previewSize);
    if (!previewAngle0_ || !previewAngleMinus45_ || !previewAngle45_) {
        return false;
    }
    for (const Ptr<ChalkPreview>& preview :
         {previewAngle0_, previewAngleMinus45_, previewAngle45_}) {
        preview->setAnchorPoint({0.5f, 0.5f});
        content_->addChild(preview, CONTROLS_Z);
    }

    // The unscaled size is taken on purpose of a larger target: for a picture 100 wide the finger
    // gets 100 points where the highlight shows 70.
    engine::Size areaSize = shapeSelection_->getContentSize();
    // The shape values must follow one another from 1 up, because the loop counts through them and
    // `shape - 1` is the array index.
    for (int shape = ShapeAngle0; shape <= ShapeAngle45; ++shape) {
        Ptr<engine::Widget> area = engine::Widget::create();
        if (!area) {
            return false;
        }
        area->setAutoSizing(false);
        area->setContentSize(areaSize);
        area->setAnchorPoint({0.5f, 0.5f});
        area->setTouchEnabled(true);
        // The tag is how shapeWasChanged learns which shape was touched.
        area->setTag(shape);
        area->setTouchCallback([this](engine::Widget* sender, engine::Widget::TouchEventType type) {
            shapeWasChanged(sender, type);
        });
        content_->addChild(area, CONTROLS_Z);
        shapeAreas_[shape - 1] = area;
    }

    colorPicker_ = engine::ColorPicker::create();
    if (!colorPicker_) {
        return false;
    }
    colorPicker_->setScale(PICKER_SCALE);
    colorPicker_->setAnchorPoint({0.5f, 0.5f});
    colorPicker_->setValueChangedCallback(
        [this](engine::ColorPicker* sender, engine::ColorPicker::EventType event) {
            colorWasChanged(sender, event);
        });
    std::vector<engine::Color3B> colors = Settings::chalkGetColors();
    // An index outside the stored list starts the picker at white instead of reading past the end.
    bool stored = colorIndex >= 0 && colorIndex < static_cast<int>(colors.size());
    colorPicker_->setPickedColor(stored ? colors[colorIndex] : engine::Color3B{255, 255, 255});
    content_->addChild(colorPicker_, CONTROLS_Z);
    // Gives the previews their starting colour explicitly, without counting on the picker to
    // report the colour it was just given.
    colorChanged();

    // The slider works in whole percentages, so the stored width is mapped from its allowed range
    // onto 0 to 100.
    sizeSlider_ = makeSlider(percentFromValue(Settings::chalkGetStrokeWidth(),
                                              Settings::chalkGetMinStrokeWidth(),
                                              Settings::chalkGetMaxStrokeWidth()));
    if (!sizeSlider_) {
        return false;
    }
    // Hooked up after makeSlider has set the starting percentage, which is why sizeChanged() is
    // called by hand below.
    sizeSlider_->setPercentChangedCallback(
        [this](engine::Slider* sender, engine::Slider::EventType event) {
            sizeWasChanged(sender, event);
        });
    sizeChanged();

    opacitySlider_ = makeSlider(percentFromValue(Settings::chalkGetStrokeOpacity(),
                                                 Settings::chalkGetMinStrokeOpacity(),
                                                 Settings::chalkGetMaxStrokeOpacity()));
    if (!opacitySlider_) {
        return false;
    }
    opacitySlider_->setPercentChangedCallback(
        [this](engine::Slider* sender, engine::Slider::EventType event) {
            opacityWasChanged(sender, event);
        });
    opacityChanged();

    sizeLabel_ = makeLabel("chalk_size");
    opacityLabel_ = makeLabel("chark_opacity");
    if (!sizeLabel_ || !opacityLabel_) {
        return false;
    }

    // From here on the order is fixed: the controls are placed, the highlight copies the position
    // of its preview, the panel is measured round the result, and only then can the whole be
    // fitted to the screen.
    placeControls(width, height);
    shapeChanged(shapeFromAngle(Settings::chalkGetAngle()));
    if (!buildPanel()) {
        return false;
    }
    fitScreen(width, height);
    return true;
}

void SettingsChalkMenu::fitScreen(float width, float height) {
    engine::Rect box = panel_->getBoundingBox();
    // The usual case on a large screen: the panel lies inside the margins on all four sides, and
    // content_ stays unscaled and where it is.
    if (box.minX() >= SCREEN_MARGIN && box.maxX() <= width - SCREEN_MARGIN &&
        box.minY() >= SCREEN_MARGIN && box.maxY() <= height - SCREEN_MARGIN) {
        return;
    }
    // Too narrow for the controls side by side: the picker above the previews and the
    // sliders, in a frame of its own.
    if (box.size.width + 2 * SCREEN_MARGIN > width) {
        // Only a lack of width leads here. A panel that is merely too tall, or off centre, keeps
        // its layout and is moved and scaled below.
        placeStacked(width, height);
        // The previews have moved, so the highlight is sent after the same shape again; its tag
        // remembers which one that is.
        shapeChanged(shapeSelection_->getTag());
        // The old frame was measured round the former layout. Its touch catcher is a child and
        // leaves with it.
        content_->removeChild(panel_.get(), true);
        if (!buildPanel()) {
            return;
        }
        // The new frame has another size and place, and both the scale and the centre are derived
        // from it.
        box = panel_->getBoundingBox();
    }
    // Centred on the screen, and whatever is still larger than it shrunk whole.
    float scale = std::min({1.0f, (width - 2 * SCREEN_MARGIN) / box.size.width,
                            (height - 2 * SCREEN_MARGIN) / box.size.height});
    // The centre of the panel, not of content_: the controls need not lie evenly round the middle
    // of the screen.
    engine::Vec2 centre(box.midX(), box.midY());
    // The scale is capped at 1, so the panel is never enlarged. On a screen 400 wide a panel of
    // 520 gets (400 - 10) / 520 = 0.75, unless the height asks for less.
    content_->setScale(scale);
    // Scaling and placing from the lower-left corner lets the next line treat the position as a
    // plain offset.
    content_->setAnchorPoint({0, 0});
    // A point p of the content lands at position + p * scale. With width 400, panel centre 180 and
    // scale 0.75 the position is 200 - 135 = 65, and the centre lands at 65 + 135 = 200.
    content_->setPosition(engine::Vec2(width * 0.5f, height * 0.5f) - centre * scale);
}

void SettingsChalkMenu::placeStacked(float width, float height) {
    float cx = width * 0.5f;
    float cy = height * 0.5f;
    float pickerHeight = colorPicker_->getBoundingBox().size.height;
    // The previews' touch areas stay apart whatever the previews' size.
    double step = std::max<double>(previewAngle0_->getContentSize().width + PREVIEW_GAP,
                                   shapeAreas_[0]->getContentSize().height);
    engine::Size sizeBox = sliderReach(sizeSlider_.get()).size;
    engine::Size opacityBox = sliderReach(opacitySlider_.get()).size;
    // What the labels add above the sliders; the size label's height stands for both.
    float labelsHeight = sizeLabel_->getContentSize().height + LABEL_GAP;
    // The lower part is as high as the taller of its two columns: three previews with the
    // highlight's height, or a slider with its label.
    float lower =
        std::max(static_cast<float>(2 * step + shapeSelection_->getBoundingBox().size.height),
                 sizeBox.height + labelsHeight);
    float total = pickerHeight + PREVIEW_GAP + lower;
    // Centres the whole stack on the screen. With a picker 300 high and a lower part of 340 the
    // total is 670, so the top is at cy + 335 and the lower part's middle at cy - 165.
    float top = cy + total * 0.5f;

    colorPicker_->setPosition(cx, top - pickerHeight * 0.5f);
    float lowerMiddle = top - pickerHeight - PREVIEW_GAP - lower * 0.5f;
    float sliders = sizeBox.width + SLIDERS_SPACING + opacityBox.width;
    float previewsWidth = shapeSelection_->getBoundingBox().size.width;
    // The lower part from left to right: previews, a gap, then the two sliders. Previews 70 wide
    // and slider boxes of 40 make 70 + 35 + 100 = 205.
    float row = previewsWidth + SLIDER_GAP + sliders;
    // The column starts at the row's left end; in the example its centre is at cx - 102.5 + 35 =
    // cx - 67.5.
    float previewX = cx - row * 0.5f + previewsWidth * 0.5f;
    previewAngle0_->setPosition(previewX, static_cast<float>(lowerMiddle + step));
    previewAngleMinus45_->setPosition(previewX, lowerMiddle);
    previewAngle45_->setPosition(previewX, static_cast<float>(lowerMiddle - step));
    // The touch areas are separate nodes beside the previews, so they have to be moved along with
    // them.
    for (int shape = ShapeAngle0; shape <= ShapeAngle45; ++shape) {
        shapeAreas_[shape - 1]->setPosition(previewForShape(shape)->getPosition());
    }
    // Lowered by half the label's share, so that a slider and its label together are centred on
    // the row's middle line.
    float sliderY = lowerMiddle - labelsHeight * 0.5f;
    // The sliders are measured back from the row's right end. In the example the size slider is
    // centred at cx + 22.5 and the opacity slider at cx + 82.5, leaving 20 between their boxes.
    sizeSlider_->setPosition(cx + row * 0.5f - sliders + sizeBox.width * 0.5f, sliderY);
    opacitySlider_->setPosition(cx + row * 0.5f - opacityBox.width * 0.5f, sliderY);
    sizeLabel_->setPosition(sizeSlider_->getPositionX(),
                            sliderY + sizeBox.height * 0.5f + LABEL_GAP);
    opacityLabel_->setPosition(opacitySlider_->getPositionX(),
                               sliderY + opacityBox.height * 0.5f + LABEL_GAP);
}

Ptr<engine::Slider> SettingsChalkMenu::makeSlider(int percent) {
    Ptr<engine::Slider> slider = engine::Slider::create();
    if (!slider) {
        return nullptr;
    }
    // A missing picture leaves a bare but working slider; the log says which.
    if (!slider->setTrackImage(SLIDER_TRACK) || !slider->setProgressImage(SLIDER_PROGRESS)) {
        engine::log("SettingsChalkMenu: cannot load %s or %s", SLIDER_TRACK, SLIDER_PROGRESS);
    }
    // The same picture serves both thumb states, so the thumb looks no different while it is held.
    slider->setThumbImages(SLIDER_THUMB, SLIDER_THUMB);
    slider->setAnchorPoint({0.5f, 0.5f});
    // Turned off so that the fixed size below holds whatever size the track picture has.
    slider->setAutoSizing(false);
    slider->setContentSize(SLIDER_SIZE);
    slider->setScale(SLIDER_SCALE);
    slider->setRotation(SLIDER_ROTATION);
    // No call-back is attached yet, so the caller has to bring the previews in step itself.
    slider->setPercent(percent);
    content_->addChild(slider, CONTROLS_Z);
    return slider;
}

Ptr<engine::Label> SettingsChalkMenu::makeLabel(const char* key) {
    Ptr<engine::Label> label = engine::Label::createWithTTF(
        LanguageManager::getInstance().getStringForKey(key), Settings::getFontName(),
        LABEL_FONT_SIZE, {0, 0}, engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    if (!label) {
        return nullptr;
    }
    // Anchored at the bottom centre, a label grows upwards from its position, so the placing code
    // only needs the slider's top plus the gap.
    label->setAnchorPoint({0.5f, 0});
    content_->addChild(label, CONTROLS_Z);
    return label;
}

// The wide layout: picker on the left, previews in a column through the screen's centre, sliders
// on the right. It needs every control to exist, as the places are derived from their sizes.
void SettingsChalkMenu::placeControls(float width, float height) {
    float cx = width * 0.5f;
    float cy = height * 0.5f;
    // Previews 70 wide put the centres 70 + 30 = 100 apart.
    double step = previewAngle0_->getContentSize().width + PREVIEW_GAP;
    previewAngle0_->setPosition(cx, static_cast<float>(cy + step));
    previewAngleMinus45_->setPosition(cx, cy);
    previewAngle45_->setPosition(cx, static_cast<float>(cy - step));
    for (int shape = ShapeAngle0; shape <= ShapeAngle45; ++shape) {
        shapeAreas_[shape - 1]->setPosition(previewForShape(shape)->getPosition());
    }

    // The bounding box includes the picker's scale, which its content size would not.
    float pickerWidth = colorPicker_->getBoundingBox().size.width;
    engine::Size sizeBox = sliderReach(sizeSlider_.get()).size;
    engine::Size opacityBox = sliderReach(opacitySlider_.get()).size;
    float sliders = sizeBox.width + opacityBox.width + SLIDERS_SPACING;
    // The wider of picker and slider pair sets the distance from the centre on both sides.
    float block = pickerWidth >= sliders ? pickerWidth : sliders;

    // With a picker 300 wide and sliders taking 100, the block is 300: the picker is centred at cx
    // - 225, so its right edge stays 75 left of the centre line.
    colorPicker_->setPosition(cx - block * 0.5f - PICKER_GAP, cy);
    sizeSlider_->setPosition(cx + block * 0.5f + SLIDER_GAP, cy);
    // Half of each slider's box plus the spacing separates the centres. With boxes 40 wide, a size
    // slider at cx + 185 puts this one at cx + 245.
    opacitySlider_->setPosition(sizeSlider_->getPositionX() + sizeBox.width * 0.5f +
                                    SLIDERS_SPACING + opacityBox.width * 0.5f,
                                cy);
    sizeLabel_->setPosition(sizeSlider_->getPositionX(),
                            sizeSlider_->getPositionY() + sizeBox.height * 0.5f + LABEL_GAP);
    opacityLabel_->setPosition(opacitySlider_->getPositionX(), opacitySlider_->getPositionY() +
                                                                   opacityBox.height * 0.5f +
                                                                   LABEL_GAP);
}

engine::Rect SettingsChalkMenu::sliderReach(const engine::Slider* slider) {
    // The thumb pokes out past the track's ends and sides; labels and neighbours keep
    // clear of it at any percentage.
    engine::Rect box = slider->getBoundingBox();
    engine::Size thumb = slider->getThumbSize();
    // The slider is turned upright, so the thumb's height lies across the track and its width
    // along it.
    float across = std::max(box.size.width, thumb.height * SLIDER_SCALE);
    // At either end half the thumb sticks out, which makes one whole thumb in all. A track box of
    // 26 by 262 with a 30 by 30 thumb at scale 2 gives 60 across and 322 along.
    float along = box.size.height + thumb.width * SLIDER_SCALE;
    return engine::Rect(box.midX() - across * 0.5f, box.midY() - along * 0.5f, across, along);
}

// Measures the controls where they stand, so it must run after they are placed, and again whenever
// the layout changes.
bool SettingsChalkMenu::buildPanel() {
    engine::Rect box = colorPicker_->getBoundingBox();
    for (engine::Node* node : {static_cast<engine::Node*>(previewAngle0_.get()),
                               static_cast<engine::Node*>(previewAngleMinus45_.get()),
                               static_cast<engine::Node*>(previewAngle45_.get()),
                               static_cast<engine::Node*>(sizeLabel_.get()),
                               static_cast<engine::Node*>(opacityLabel_.get())}) {
        box = box.unionWithRect(node->getBoundingBox());
    }
    // Sliders enter with their full reach instead of their bounding box, so the frame also holds a
    // thumb at 0 or 100 percent.
    box = box.unionWithRect(sliderReach(sizeSlider_.get()))
              .unionWithRect(sliderReach(opacitySlider_.get()));
    box = engine::Rect(box.minX() - FRAME_MARGIN, box.minY() - FRAME_MARGIN,
                       box.size.width + 2 * FRAME_MARGIN, box.size.height + 2 * FRAME_MARGIN);

    panel_ = SettingsView::create("");
    panelCatcher_ = engine::Widget::create();
    if (!panel_ || !panelCatcher_) {
        return false;
    }
    // The size has to be set before updateFrame(), so that the frame is made for the measured box.
    panel_->setContentSize(box.size);
    panel_->setAnchorPoint({0, 0});
    panel_->setPosition(box.origin);
    panel_->updateFrame();
    content_->addChild(panel_, FRAME_Z);

    // Taps on the panel between the controls must not close the overlay.
    panelCatcher_->setAutoSizing(false);
    // Covers the panel from corner to corner. It is the panel's child, so its own position is 0, 0
    // and any scaling of content_ reaches it too.
    panelCatcher_->setContentSize(box.size);
    panelCatcher_->setAnchorPoint({0, 0});
    panelCatcher_->setPosition(0, 0);
    panelCatcher_->setTouchEnabled(true);
    panel_->addChild(panelCatcher_);
    return true;
}

void SettingsChalkMenu::exit() {
    // A second call, such as another tap while the overlay is leaving, must neither write the
    // settings nor notify again.
    if (isExiting()) {
        return;
    }
    // Holds a reference until the end of the method, since the listener or the overlay's exit may
    // release the last other one.
    Ptr<SettingsChalkMenu> keep(this);
    Settings::chalkSetColor(colorPicker_->getPickedColor(), colorIndex_);
    // The chosen shape is stored nowhere but in the highlight's tag.
    Settings::chalkSetAngle(angleFromShape(shapeSelection_->getTag()));
    // The same conversion as in sizeChanged(), so the stored width is the one the previews showed.
    Settings::chalkSetStrokeWidth(valueFromPercent(sizeSlider_->getPercent(),
                                                   Settings::chalkGetMinStrokeWidth(),
                                                   Settings::chalkGetMaxStrokeWidth()));
    Settings::chalkSetStrokeOpacity(valueFromPercent(opacitySlider_->getPercent(),
                                                     Settings::chalkGetMinStrokeOpacity(),
                                                     Settings::chalkGetMaxStrokeOpacity()));
    // After all four values are written, so that the listener reads the new ones, and before the
    // overlay leaves, because the exit transition clears the listener.
    engine::notify(settingsChangedListener_);
    Overlay::exit();
}

void SettingsChalkMenu::onExitTransitionDidStart() {
    // The board's handler points into the board, which may be going away with us.
    settingsChangedListener_ = nullptr;
    Overlay::onExitTransitionDidStart();
}

void SettingsChalkMenu::touchedBackground(engine::Widget*, engine::Widget::TouchEventType type) {
    // Reacts when the finger lifts, not when it lands, and saves as it closes: there is no way
    // here to leave without writing.
    if (type == engine::Widget::TouchEventType::Ended) {
        exit();
    }
}

// Neither argument is used; the colour comes from the picker itself, which lets colorChanged()
// pass a null sender.
void SettingsChalkMenu::colorWasChanged(engine::ColorPicker*, engine::ColorPicker::EventType) {
    engine::Color3B color = colorPicker_->getPickedColor();
    previewAngle0_->setChalkColor(color);
    previewAngleMinus45_->setChalkColor(color);
    previewAngle45_->setChalkColor(color);
}

void SettingsChalkMenu::colorChanged() {
    colorWasChanged(nullptr, engine::ColorPicker::EventType::ValueChanged);
}

void SettingsChalkMenu::sizeWasChanged(engine::Slider*, engine::Slider::EventType event) {
    if (event == engine::Slider::EventType::PercentChanged) {
        sizeChanged();
    }
}

void SettingsChalkMenu::opacityWasChanged(engine::Slider*, engine::Slider::EventType event) {
    if (event == engine::Slider::EventType::PercentChanged) {
        opacityChanged();
    }
}

void SettingsChalkMenu::shapeWasChanged(engine::Widget* sender,
                                        engine::Widget::TouchEventType type) {
    // A shape is chosen on lifting the finger; the other touch events are ignored.
    if (type == engine::Widget::TouchEventType::Ended) {
        shapeChanged(sender->getTag());
    }
}

void SettingsChalkMenu::sizeChanged() {
    // Reads the slider instead of taking a value, so the method serves both the first fill and
    // every later change.
    float width = valueFromPercent(sizeSlider_->getPercent(), Settings::chalkGetMinStrokeWidth(),
                                   Settings::chalkGetMaxStrokeWidth());
    previewAngle0_->setChalkWidth(width);
    previewAngleMinus45_->setChalkWidth(width);
    previewAngle45_->setChalkWidth(width);
}

void SettingsChalkMenu::opacityChanged() {
    float opacity =
        valueFromPercent(opacitySlider_->getPercent(), Settings::chalkGetMinStrokeOpacity(),
                         Settings::chalkGetMaxStrokeOpacity());
    // The alpha a stroke stamps with, converted as the settings do.
    auto alpha = static_cast<uint8_t>(static_cast<unsigned>(opacity * 255) & 0xff);
    previewAngle0_->setChalkOpacity(alpha);
    previewAngleMinus45_->setChalkOpacity(alpha);
    previewAngle45_->setChalkOpacity(alpha);
}

// Needs the previews to be in place, because the highlight copies a position once and does not
// follow later moves.
void SettingsChalkMenu::shapeChanged(int shape) {
    shapeSelection_->setPosition(previewForShape(shape)->getPosition());
    // This tag is the record of the choice: exit() turns it into the stored angle and fitScreen()
    // uses it to place the highlight again.
    shapeSelection_->setTag(shape);
}

ChalkPreview* SettingsChalkMenu::previewForShape(int shape) const {
    switch (shape) {
    case ShapeAngleMinus45:
        return previewAngleMinus45_.get();
    case ShapeAngle45:
        return previewAngle45_.get();
    // Any value that is not one of the two slanted shapes falls back to the upright preview, as
    // angleFromShape does with 0, so the result is not tied to a valid argument.
    default:
        return previewAngle0_.get();
    }
}

engine::Widget* SettingsChalkMenu::getShapeArea(int shape) const {
    // Keeps the index within the array; callers must be ready for null.
    if (shape < ShapeAngle0 || shape > ShapeAngle45) {
        return nullptr;
    }
    return shapeAreas_[shape - 1].get();
}

int SettingsChalkMenu::percentFromValue(float value, float min, float max) {
    // Computed in double to keep rounding small. A value of 20 on a scale from 10 to 50 has a
    // share of 10 / 40 = 0.25, which becomes 25.
    double share = (static_cast<double>(value) - min) / (static_cast<double>(max) - min);
    // Also keeps a value off the scale, or not a number, off the cast's undefined range.
    if (!(share > 0)) {
        return 0;
    }
    // Values at or above the maximum end at 100, so the slider is never handed a percentage off
    // its scale.
    if (share >= 1) {
        return 100;
    }
    // The cast cuts off the fraction, so 42.7 becomes 42. A share that rounding has left at
    // 28.99999 is lifted over 29 by the tolerance and is not lost to 28.
    return static_cast<int>(share * 100 + PERCENT_TOLERANCE);
}

float SettingsChalkMenu::valueFromPercent(int percent, float min, float max) {
    // The inverse mapping: 25 percent on a scale from 10 to 50 gives 40 * 0.25 + 10 = 20. The
    // percentage is not checked here, so it must already lie between 0 and 100.
    return (max - min) * (static_cast<float>(percent) / 100) + min;
}

int SettingsChalkMenu::shapeFromAngle(float angle) {
    // Exact comparison is enough for the angles angleFromShape produces, as 45 and -45 are exact
    // in a float. Any other angle counts as the unslanted shape.
    if (angle == -45) {
        return ShapeAngleMinus45;
    }
    if (angle == 45) {
        return ShapeAngle45;
    }
    return ShapeAngle0;
}

// The counterpart of shapeFromAngle: for the three shapes, going to the angle and back gives the
// same shape, so closing without a change keeps the stored choice.
float SettingsChalkMenu::angleFromShape(int shape) {
    switch (shape) {
    case ShapeAngleMinus45:
        return -45;
    case ShapeAngle45:
        return 45;
    default:
        return 0;
    }
}
