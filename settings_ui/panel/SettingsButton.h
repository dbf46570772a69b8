// One row of a settings page: a title, optionally a picture in front of it, and either a
// check box at the right end or a selection ring around the picture. Plain push button,
// check box or selectable picture, depending on how it is made.
#pragma once

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

#include <functional>
#include <string>

class SettingsButton : public engine::Button {
public:
    using SelectedCallback = std::function<void(SettingsButton* button, bool on)>;

    // An empty image and selectable: a check box. An image and selectable: a selectable
    // picture of the radio family `radioID`. Not selectable: a plain push button.
    static engine::Ptr<SettingsButton> create(const std::string& title, const std::string& image,
                                              bool selectable, float width,
                                              const std::string& radioID);
    static engine::Ptr<SettingsButton> create(const std::string& title, const std::string& image,
                                              float width, const std::string& radioID);
    static engine::Ptr<SettingsButton> create(const std::string& title, const std::string& image,
                                              float width);
    static engine::Ptr<SettingsButton> createCheckBox(const std::string& title, float width);

    bool initContent(const std::string& title, const std::string& image, bool selectable,
                     float width, const std::string& radioID);
    const char* typeName() const override { return "SettingsButton"; }

    // The widget's touch handler: acts when the finger is lifted on the button.
    void touched(engine::Widget* sender, engine::Widget::TouchEventType type);

    // The one place where the shown state and the report meet: an initial state set with
    // setOn is reported exactly as a tap would be.
    void setOn(bool on, bool notify);
    void setOn(bool on) { setOn(on, true); }
    bool getOn() const { return on_; }
    void doodle() { setOn(!on_); }

    // Dims the button and makes it ignore taps; it still takes the touches, so a tap on a
    // disabled row does not fall through to what lies below.
    void setEnabled(bool enabled) override;
    bool isButtonEnabled() const { return enabled_; }
    void setButtonHighlighted(bool highlighted);
    bool isButtonHighlighted() const { return highlighted_; }

    std::string getTitle() const { return titleLabel_->getString(); }
    const std::string& getRadioButtonID() const { return radioID_; }
    void setOnSelected(SelectedCallback callback) { selectedCallback_ = std::move(callback); }

    // Below 1 when the title was shrunk to fit its row; a group sets one scale for all
    // its titles.
    float getTitleScale() const { return titleScale_; }
    void setTitleScale(float scale);

    engine::Label* getTitleLabel() const { return titleLabel_.get(); }
    engine::Sprite* getImage() const { return image_.get(); }
    engine::Sprite* getSelectionMark() const { return selectionMark_.get(); }
    engine::Sprite* getCheckBoxImage() const { return checkBoxImage_.get(); }

private:
    // Grows the node by a fifth and brings it back to `scale`.
    void pulse(engine::Node* node, float scale);

    engine::Ptr<engine::Label> titleLabel_;
    engine::Ptr<engine::Sprite> image_;
    engine::Ptr<engine::Sprite> selectionMark_;
    engine::Ptr<engine::Sprite> checkBoxImage_;
    float titleScale_ = 1;
    std::string radioID_;
    bool on_ = false;
    bool enabled_ = true;
    bool highlighted_ = true;
    SelectedCallback selectedCallback_;
};
