// Lays a radio family out under its title and forwards the taps on its pictures.
#include "settings_ui/panel/SettingsRadioButtons.h"

#include "engine/core/Notify.h"
#include "settings/Settings.h"

#include <algorithm>

using engine::Ptr;

namespace {

constexpr float TITLE_FONT_SIZE = 30;
// The row starts this far in; the title's lowest units overlap the row.
constexpr float ROW_INSET = 10;
constexpr float TITLE_OVERLAP = 5;

} // namespace

Ptr<SettingsRadioButtons> SettingsRadioButtons::create(const std::string& title,
                                                       const std::vector<Item>& items, float width,
                                                       const std::string& radioID) {
    // The Ptr owns the group before either init step runs, so a failure in init or initContent
    // releases the half-built group and the caller gets null.
    Ptr<SettingsRadioButtons> group(new SettingsRadioButtons());
    if (!group->init() || !group->initContent(title, items, width, radioID)) {
        return nullptr;
    }
    return group;
}

// Works in three passes: it makes the buttons, evens out their title scales, then places them. The
// group's height depends on the tallest button, so nothing can be positioned until every button
// exists.
bool SettingsRadioButtons::initContent(const std::string& title, const std::vector<Item>& items,
                                       float width, const std::string& radioID) {
    radioID_ = radioID;
    enabled_ = true;
    highlighted_ = true;

    titleLabel_ = engine::Label::createWithTTF(title, Settings::getFontName(), TITLE_FONT_SIZE);
    if (!titleLabel_) {
        return false;
    }
    titleLabel_->setAnchorPoint({0, 1});
    addChild(titleLabel_);

    // Every button gets an equal share of the row: a width of 310 with three items gives (310 -
    // 10) / 3 = 100 each. The empty case avoids a division by zero and leaves a group with only a
    // title.
    float buttonWidth = items.empty() ? 0 : (width - ROW_INSET) / items.size();
    float maxHeight = 0;
    std::vector<SettingsButton*> buttons;
    for (size_t i = 0; i < items.size(); ++i) {
        Ptr<SettingsButton> button =
            SettingsButton::create(items[i].first, items[i].second, buttonWidth, radioID);
        if (!button) {
            return false;
        }
        button->setAnchorPoint({0, 0.5f});
        // The tag is the button's index; touched, select and getSeleted all read it back, so it
        // must not be changed afterwards.
        button->setTag(static_cast<int>(i));
        button->setTouchCallback(
            [this](engine::Widget* sender, engine::Widget::TouchEventType type) {
                touched(sender, type);
            });
        addChild(button);
        buttons.push_back(button.get());
        maxHeight = std::max(maxHeight, button->getContentSize().height);
    }

    // A title shrunk to fit its button shrinks its neighbours alike.
    float titleScale = 1;
    // The smallest scale wins: titles at 1, 0.8 and 0.9 all end up at 0.8. Starting from 1 means
    // this step cannot enlarge a title beyond its natural size.
    for (SettingsButton* button : buttons) {
        titleScale = std::min(titleScale, button->getTitleScale());
    }
    for (SettingsButton* button : buttons) {
        button->setTitleScale(titleScale);
    }

    // A title 40 high over a row 60 high gives 40 - 5 + 60 = 95: the title hangs from 95 down to
    // 55 and the row reaches up to 60.
    float height = titleLabel_->getContentSize().height - TITLE_OVERLAP + maxHeight;
    setContentSize({width, height});
    titleLabel_->setPosition(0, height);
    float x = ROW_INSET;
    for (SettingsButton* button : buttons) {
        // Buttons are anchored at the middle of their left side, so lower ones are centred on the
        // tallest.
        button->setPosition(x, maxHeight / 2);
        x += button->getContentSize().width;
    }
    return true;
}

void SettingsRadioButtons::touched(engine::Widget* sender, engine::Widget::TouchEventType type) {
    auto* button = dynamic_cast<SettingsButton*>(sender);
    if (!button) {
        return;
    }
    // A listener called from the button's handling may drop the last reference to the group, yet
    // enabled_ and the report are still needed after it.
    Ptr<SettingsRadioButtons> keep(this);
    button->touched(sender, type);
    if (enabled_ && type == engine::Widget::TouchEventType::Ended) {
        report(button, button->getTag());
    }
}

void SettingsRadioButtons::select(int index) {
    Ptr<SettingsRadioButtons> keep(this);
    SettingsButton* chosen = nullptr;
    for (SettingsButton* button : getButtons()) {
        // Buttons are matched by tag, and this form of setOn also notifies each button's own
        // listener. The group's report waits until the loop is over, so its listener finds the
        // final selection in getSeleted.
        button->setOn(button->getTag() == index);
        if (button->getTag() == index) {
            chosen = button;
        }
    }
    if (chosen) {
        report(chosen, index);
    }
}

void SettingsRadioButtons::report(SettingsButton* button, int index) {
    engine::notify(selectedCallback_, this, button, index);
}

int SettingsRadioButtons::getSeleted() const {
    for (SettingsButton* button : getButtons()) {
        if (button->getOn()) {
            return button->getTag();
        }
    }
    return -1;
}

// While the group is disabled, touched still passes touches to the buttons but makes no report.
// Enabling the group also restores the highlight, whatever setButtonsHighlighted set before.
void SettingsRadioButtons::setEnabled(bool enabled) {
    enabled_ = enabled;
    highlighted_ = enabled;
    for (SettingsButton* button : getButtons()) {
        button->setEnabled(enabled);
    }
}

void SettingsRadioButtons::setButtonsHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    for (SettingsButton* button : getButtons()) {
        button->setButtonHighlighted(highlighted);
    }
}

// Picks the buttons out of the children by type, which leaves out the title label. The result is a
// new vector each time, so callers loop over a snapshot and not over the live child list.
std::vector<SettingsButton*> SettingsRadioButtons::getButtons() const {
    std::vector<SettingsButton*> buttons;
    for (const Ptr<engine::Node>& child : getChildren()) {
        if (auto* button = dynamic_cast<SettingsButton*>(child.get())) {
            buttons.push_back(button);
        }
    }
    return buttons;
}
