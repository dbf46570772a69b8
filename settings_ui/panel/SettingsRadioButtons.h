// A titled row of selectable pictures of one radio family, of which one is on; reports
// every completed tap with the index of the picture.
#pragma once

#include "engine/scene/Label.h"
#include "settings_ui/panel/SettingsButton.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class SettingsRadioButtons : public engine::Node {
public:
    using SelectedCallback =
        std::function<void(SettingsRadioButtons* group, SettingsButton* button, int index)>;
    // (button title, button picture)
    using Item = std::pair<std::string, std::string>;

    static engine::Ptr<SettingsRadioButtons> create(const std::string& title,
                                                    const std::vector<Item>& items, float width,
                                                    const std::string& radioID);
    bool initContent(const std::string& title, const std::vector<Item>& items, float width,
                     const std::string& radioID);
    const char* typeName() const override { return "SettingsRadioButtons"; }

    // The handler of every button: the button's own handling, then the group's report.
    void touched(engine::Widget* sender, engine::Widget::TouchEventType type);

    // Turns on the button at `index` and the others off, and reports it. An index
    // without a button turns every button off and reports nothing.
    void select(int index);
    // The index of the button that is on, or -1.
    int getSeleted() const;

    void setEnabled(bool enabled);
    void setButtonsHighlighted(bool highlighted);
    const std::string& getRadioButtonID() const { return radioID_; }
    void setOnSelected(SelectedCallback callback) { selectedCallback_ = std::move(callback); }

    engine::Label* getTitleLabel() const { return titleLabel_.get(); }
    // The buttons in index order.
    std::vector<SettingsButton*> getButtons() const;

private:
    void report(SettingsButton* button, int index);

    engine::Ptr<engine::Label> titleLabel_;
    bool enabled_ = true;
    bool highlighted_ = true;
    std::string radioID_;
    SelectedCallback selectedCallback_;
};
