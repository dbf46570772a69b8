// Builds a settings row from its parts and turns taps into on/off reports.
#include "settings_ui/panel/SettingsButton.h"

#include "engine/action/Action.h"
#include "engine/core/Notify.h"
#include "engine/platform/Log.h"
#include "engine/ui/Dimmed.h"
#include "settings/Settings.h"

#include <algorithm>

using engine::Ptr;

namespace {

// Assembles a row from a title and optional pictures, and lets the parts present decide how it
// behaves. A check box picture makes it a check box, a selection mark makes it a selectable
// picture, and with neither it is a push button. Touches are turned into state changes through
// setOn, which redraws the row and reports to the selected callback, while push buttons report
// directly. Because such a report may remove the row from its page, the code holds a reference to
// the button around it.
constexpr char SELECTION_IMAGE[] = "settings_selection.png";
constexpr char CHECKBOX_OFF_IMAGE[] = "settings_checkbox_off.png";
constexpr char CHECKBOX_ON_IMAGE[] = "settings_checkbox_on.png";
constexpr float TITLE_FONT_SIZE = 30;
constexpr float PADDING = 5;
constexpr float PULSE_SECONDS = 0.1f;
constexpr float PULSE_SCALE = 1.2f;

// A picture that cannot be loaded still takes its place (empty), so that the button keeps
// the kind its caller asked for.
Ptr<engine::Sprite> picture(const std::string& name) {
    Ptr<engine::Sprite> sprite = engine::Sprite::create(name);
    if (!sprite) {
        engine::log("SettingsButton: cannot load picture %s", name.c_str());
        sprite = engine::Sprite::create();
    }
    return sprite;
}

} // namespace

// The base button is initialised with no pictures of its own; everything visible is added as
// children by initContent.
Ptr<SettingsButton> SettingsButton::create(const std::string& title, const std::string& image,
                                           bool selectable, float width,
                                           const std::string& radioID) {
    Ptr<SettingsButton> button(new SettingsButton());
    if (!button->init("", "", "") ||
        !button->initContent(title, image, selectable, width, radioID)) {
        return nullptr;
    }
    return button;
}

Ptr<SettingsButton> SettingsButton::create(const std::string& title, const std::string& image,
                                           float width, const std::string& radioID) {
    return create(title, image, true, width, radioID);
}

// Not selectable, so with an image or without one this gives a push button.
Ptr<SettingsButton> SettingsButton::create(const std::string& title, const std::string& image,
                                           float width) {
    return create(title, image, false, width, "");
}

// An empty image together with selectable is what makes initContent choose a check box.
Ptr<SettingsButton> SettingsButton::createCheckBox(const std::string& title, float width) {
    return create(title, "", true, width, "");
}

// Picks the kind from two arguments: image and selectable give a picture with a mark, image alone
// a push button with a picture, selectable alone a check box, and neither a plain text button.
// Only a title label that cannot be made causes failure.
bool SettingsButton::initContent(const std::string& title, const std::string& image,
                                 bool selectable, float width, const std::string& radioID) {
    radioID_ = radioID;
    on_ = false;
    enabled_ = true;
    highlighted_ = true;
    titleScale_ = 1;

    titleLabel_ = engine::Label::createWithTTF(title, Settings::getFontName(), TITLE_FONT_SIZE);
    if (!titleLabel_) {
        return false;
    }
    titleLabel_->setAnchorPoint({0, 0.5f});
    addChild(titleLabel_);

    if (!image.empty()) {
        image_ = picture(image);
        image_->setAnchorPoint({0, 0.5f});
        addChild(image_);
        if (selectable) {
            selectionMark_ = picture(SELECTION_IMAGE);
            selectionMark_->setAnchorPoint({0.5f, 0.5f});
            selectionMark_->setVisible(false);
            addChild(selectionMark_);
        }
    } else if (selectable) {
        checkBoxImage_ = picture(CHECKBOX_OFF_IMAGE);
        checkBoxImage_->setAnchorPoint({1, 0.5f});
        addChild(checkBoxImage_);
    }

    // The tallest of title, picture and check box sets the height: a 36 high title beside a 60
    // high picture gives 60 + 10 = 70. The selection mark is left out because it is scaled from
    // the picture below.
    float height = titleLabel_->getContentSize().height;
    for (engine::Sprite* part : {image_.get(), checkBoxImage_.get()}) {
        if (part) {
            height = std::max(height, part->getContentSize().height);
        }
    }
    height += 2 * PADDING;
    setAutoSizing(false);
    setContentSize({width, height});

    // The mark is made to stand out by the padding above and below the picture: for a 60 high
    // picture a 140 high mark gets 70 / 140 = 0.5. The height test avoids dividing by zero when
    // the mark's picture could not be loaded.
    if (selectionMark_ && selectionMark_->getContentSize().height > 0) {
        selectionMark_->setScale((image_->getContentSize().height + 2 * PADDING) /
                                 selectionMark_->getContentSize().height);
    }

    float middle = height / 2;
    float titleX = PADDING;
    if (image_) {
        image_->setPosition(PADDING, middle);
        titleX = image_->getBoundingBox().maxX() + 2;
        if (selectionMark_) {
            selectionMark_->setPosition(image_->getBoundingBox().midX(), middle);
        }
    }
    titleLabel_->setPosition(titleX, middle);
    float titleEnd = width - PADDING;
    if (checkBoxImage_) {
        checkBoxImage_->setPosition(width - PADDING, middle);
        titleEnd = checkBoxImage_->getBoundingBox().minX() - PADDING;
    }
    // A title too long for its row (a longer translation) is shrunk to fit rather than
    // run into the check box or the next picture of its group.
    float titleWidth = titleLabel_->getContentSize().width;
    // In a 300 wide row with a 40 wide check box the title runs from 5 to 250, so a 350 wide title
    // is scaled to 245 / 350 = 0.7. If the parts leave no room at all, the title keeps its size,
    // since the scale would be zero or negative.
    if (titleWidth > titleEnd - titleX && titleEnd > titleX) {
        setTitleScale((titleEnd - titleX) / titleWidth);
    }

    setTouchCallback([this](engine::Widget* sender, engine::Widget::TouchEventType type) {
        touched(sender, type);
    });
    return true;
}

// Order matters here: the button's own state changes and is reported first, then the pulse starts,
// then the rest of a radio group is switched off.
void SettingsButton::touched(engine::Widget*, engine::Widget::TouchEventType type) {
    if (!enabled_ || type != engine::Widget::TouchEventType::Ended) {
        return;
    }
    // Reports below may replace the page this button is on.
    Ptr<SettingsButton> keep(this);
    if (checkBoxImage_) {
        doodle();
    } else if (selectionMark_) {
        // Always on, so tapping a chosen picture again leaves it chosen; it goes off only through
        // setOn(false), as when a neighbour in its group is tapped.
        setOn(true);
    }

    if (image_) {
        pulse(image_.get(), 1);
    } else if (checkBoxImage_) {
        pulse(checkBoxImage_.get(), 1);
    } else {
        // The title may have been shrunk to fit, so it pulses around that scale: 0.7 grows to 0.84
        // and returns to 0.7.
        pulse(titleLabel_.get(), titleScale_);
    }

    // The parent is tested because the report from setOn may already have taken this button off
    // its page.
    if (on_ && !radioID_.empty() && getParent()) {
        // Copied: a sibling's report may change the parent's children.
        auto siblings = getParent()->getChildren();
        for (const Ptr<engine::Node>& child : siblings) {
            auto* sibling = dynamic_cast<SettingsButton*>(child.get());
            if (sibling && sibling != this) {
                // Siblings that were already off are set off again as well, since setOn does not
                // compare with the old state.
                sibling->setOn(false);
            }
        }
    } else if (radioID_.empty() && !checkBoxImage_ && !selectionMark_ && selectedCallback_) {
        // A push button reports every tap; a selectable picture has reported through setOn.
        engine::notify(selectedCallback_, this, true);
    }
}

// Both targets are absolute scales and any running pulse is stopped first, so quick repeated taps
// still end at the resting scale.
void SettingsButton::pulse(engine::Node* node, float scale) {
    node->stopAllActions();
    node->runAction(
        engine::Sequence::create({engine::ScaleTo::create(PULSE_SECONDS, scale * PULSE_SCALE),
                                  engine::ScaleTo::create(PULSE_SECONDS, scale)}));
}

void SettingsButton::setTitleScale(float scale) {
    titleScale_ = scale;
    // A pulse still running would bring the title back to its former scale.
    titleLabel_->stopAllActions();
    titleLabel_->setScale(scale);
}

// The state is stored and drawn before the report, so a callback that reads the button sees the
// new value. Setting the same value again reports again; pass notify as false to change the row
// silently.
void SettingsButton::setOn(bool on, bool notify) {
    on_ = on;
    if (checkBoxImage_) {
        checkBoxImage_->initWithFile(on ? CHECKBOX_ON_IMAGE : CHECKBOX_OFF_IMAGE);
    } else if (selectionMark_) {
        selectionMark_->setVisible(on);
    }
    if (notify && selectedCallback_) {
        Ptr<SettingsButton> keep(this);
        engine::notify(selectedCallback_, this, on);
    }
}

// Only changes the look: a row dimmed through this call alone still answers taps. Parts this kind
// of button lacks are null and skipped.
void SettingsButton::setButtonHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    uint8_t opacity = highlighted ? 255 : engine::DIMMED_OPACITY;
    for (engine::Node* part :
         {static_cast<engine::Node*>(titleLabel_.get()), static_cast<engine::Node*>(image_.get()),
          static_cast<engine::Node*>(selectionMark_.get()),
          static_cast<engine::Node*>(checkBoxImage_.get())}) {
        if (part) {
            part->setOpacity(opacity);
        }
    }
}

// Blocking happens in touched(), which checks enabled_; setOn still works on a disabled row. The
// highlight is overwritten too, so a separate setButtonHighlighted must come after this call.
void SettingsButton::setEnabled(bool enabled) {
    enabled_ = enabled;
    setButtonHighlighted(enabled);
}
