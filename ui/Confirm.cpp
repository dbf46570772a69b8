// Builds the dialog's panel and button row and reports the choice.
#include "ui/Confirm.h"

#include "engine/core/Notify.h"
#include "engine/platform/Log.h"
#include "settings/Settings.h"

#include <algorithm>

using engine::Ptr;

namespace {

constexpr float FONT_SIZE = 30;
// A message wider than this share of the screen wraps.
constexpr float MESSAGE_WIDTH_SHARE = 0.4f;
// Counts both sides together: with the message centred, 50 stays free at each edge.
constexpr float PANEL_PADDING = 100;
constexpr float BUTTON_PADDING = 30;
constexpr float BUTTON_SPACING = 20;
// Between the panel and the row of buttons.
constexpr float ROW_GAP = 20;

} // namespace

Ptr<Confirm> Confirm::create(float width, float height, const std::string& message,
                             const std::vector<std::string>& buttonTitles) {
    Ptr<Confirm> dialog(new Confirm());
    // The content is built only once the overlay itself has succeeded. If either step fails, the
    // half-built dialog is released with the local pointer and the caller gets null.
    if (!dialog->initOverlay(width, height) ||
        !dialog->initContent(width, height, message, buttonTitles)) {
        return nullptr;
    }
    return dialog;
}

bool Confirm::initContent(float width, float height, const std::string& message,
                          const std::vector<std::string>& buttonTitles) {
    if (buttonTitles.empty()) {
        engine::log("Confirm: a dialog without buttons could never be closed");
        return false;
    }
    setIgnoreAnchorPointForPosition(false);
    data_ = nullptr;
    auto handler = [this](engine::Widget* sender, engine::Widget::TouchEventType type) {
        touchedButton(sender, type);
    };
    if (buttonTitles.size() >= 2) {
        getBackground()->setTouchCallback(handler);
    }

    panel_ = SettingsView::create("");
    message_ = engine::Label::createWithTTF(message, Settings::getFontName(), FONT_SIZE, {0, 0},
                                            engine::TextHAlignment::CENTER);
    if (!panel_ || !message_) {
        return false;
    }
    panel_->setAnchorPoint({0.5f, 0.5f});
    panel_->setPosition(width * 0.5f, height * 0.5f);
    addChild(panel_);

    message_->setAnchorPoint({0.5f, 0.5f});
    panel_->addChild(message_);
    // Measured first without a width limit, so a short message keeps a narrow panel. On a screen
    // 1000 wide, text over 400 is set to 400 and the height is left to the lines.
    if (message_->getContentSize().width > MESSAGE_WIDTH_SHARE * width) {
        message_->setDimensions({MESSAGE_WIDTH_SHARE * width, 0});
    }
    // Read only after the wrapping above, since the size changes with it: text of 400 x 80 gives a
    // panel of 500 x 180.
    engine::Size text = message_->getContentSize();
    panel_->setContentSize({text.width + PANEL_PADDING, text.height + PANEL_PADDING});
    message_->setPosition(panel_->getContentSize().width * 0.5f,
                          panel_->getContentSize().height * 0.5f);
    panel_->updateFrame();

    float total = 0;
    float tallest = 0;
    for (size_t i = 0; i < buttonTitles.size(); ++i) {
        Ptr<engine::Label> label =
            engine::Label::createWithTTF(buttonTitles[i], Settings::getFontName(), FONT_SIZE);
        Ptr<engine::Widget> button = engine::Widget::create();
        if (!label || !button) {
            return false;
        }
        engine::Size size = label->getContentSize();
        button->setAutoSizing(false);
        button->setContentSize({size.width + BUTTON_PADDING, size.height + BUTTON_PADDING});
        button->setAnchorPoint({0.5f, 0.5f});
        button->setTouchEnabled(true);
        // The tag carries the index to touchedButton, which reports the sender's tag as the
        // choice.
        button->setTag(static_cast<int>(i));
        button->setTouchCallback(handler);
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(button->getContentSize().width * 0.5f,
                           button->getContentSize().height * 0.5f);
        button->addChild(label);
        addChild(button);
        // A plain pointer is enough because addChild has already made the button a child of the
        // dialog, which keeps it alive.
        buttons_.push_back(button.get());
        total += button->getContentSize().width;
        tallest = std::max(tallest, button->getContentSize().height);
    }
    // Gaps lie only between buttons. The subtraction is unsigned and relies on the empty list
    // having been refused at the top.
    total += BUTTON_SPACING * (buttons_.size() - 1);

    // Left edge of the centred row. With width 1000 and buttons of 200 and 100, total is 320 and x
    // starts at 340, so the centres land at 440 and 610.
    float x = width * 0.5f - total * 0.5f;
    // All buttons share one centre line, placed so that the tallest one's top edge is ROW_GAP
    // below the panel.
    float y =
        panel_->getPositionY() - panel_->getContentSize().height * 0.5f - ROW_GAP - tallest * 0.5f;
    for (engine::Widget* button : buttons_) {
        float w = button->getContentSize().width;
        button->setPosition(x + w * 0.5f, y);
        x += w + BUTTON_SPACING;
    }
    return true;
}

void Confirm::touchedButton(engine::Widget* sender, engine::Widget::TouchEventType type) {
    // Once closing, a second tap must not answer again.
    if (type != engine::Widget::TouchEventType::Ended || isExiting()) {
        return;
    }
    // Holds a reference so that the dialog outlives a callback that drops the last other one;
    // exit() still runs on it afterwards.
    Ptr<Confirm> keep(this);
    // Reported before exit(), while the caller's data is still set for the callback to read.
    engine::notify(selectedCallback_, this, sender->getTag());
    exit();
}

void Confirm::onExitTransitionDidStart() {
    // Cleared before the base class runs, so getData() already returns null during its work.
    data_ = nullptr;
    Overlay::onExitTransitionDidStart();
}
