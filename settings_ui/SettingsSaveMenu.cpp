// Builds the slot grid, asks before acting on a slot, runs the save or load and closes.
#include "settings_ui/SettingsSaveMenu.h"

#include "canvas/DrawingCanvas.h"
#include "engine/action/Action.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "settings/LanguageManager.h"
#include "settings/Settings.h"

#include <algorithm>

using engine::Ptr;
using engine::Widget;

namespace {

// Lays the slot pictures out as a grid scaled to the screen and takes the user through one save or
// load. A tap on a slot puts up a question; only its second answer leads on to the canvas work.
// Saving ends in a callback and loading ends at once, but both meet in the same finishing step,
// which shows the result and schedules the closing. The flags for asking, busy and finished decide
// which touches still count, and the slot number travels as the button's tag.
std::string text(const char* key) {
    return LanguageManager::getInstance().getStringForKey(key);
}

// Room kept between the grid and the screen's edges when the grid must shrink.
constexpr float SCREEN_MARGIN = 20;

// Rows are rounded up, so the last may be part full: 20 slots in 5 columns give (20 + 4) / 5 = 4
// rows, in 2 columns 21 / 2 = 10. There is one gap fewer than there are cells each way.
engine::Size gridSizeFor(int columns, float buttonWidth, float buttonHeight) {
    int rows = (SettingsSaveMenu::SLOT_COUNT + columns - 1) / columns;
    return {columns * buttonWidth + (columns - 1) * SettingsSaveMenu::SPACING,
            rows * buttonHeight + (rows - 1) * SettingsSaveMenu::SPACING};
}

} // namespace

// The overlay is set up first because initContent hooks its touch handler onto the background.
// Null is returned when either step fails.
Ptr<SettingsSaveMenu> SettingsSaveMenu::create(bool save, float width, float height,
                                               DrawingCanvas* canvas) {
    Ptr<SettingsSaveMenu> menu(new SettingsSaveMenu());
    if (!menu->initOverlay(width, height) || !menu->initContent(save, width, height, canvas)) {
        return nullptr;
    }
    return menu;
}

// Makes one button per slot and fails as a whole if any cannot be made. The grid is arranged last,
// once the largest button is known.
bool SettingsSaveMenu::initContent(bool save, float width, float height, DrawingCanvas* canvas) {
    canvas_ = canvas;
    save_ = save;
    busy_ = finished_ = confirming_ = false;
    chosenSlot_ = -1;
    getBackground()->setTouchCallback(
        [this](Widget* sender, Widget::TouchEventType type) { touchedBackground(sender, type); });

    grid_ = engine::Node::create();
    if (!grid_) {
        return false;
    }
    float buttonWidth = 0;
    float buttonHeight = 0;
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        Ptr<engine::Button> button = Settings::createThumbnail(slot, save);
        if (!button) {
            return false;
        }
        button->setTouchCallback([this](Widget* sender, Widget::TouchEventType type) {
            thumbnailTouched(sender, type);
        });
        grid_->addChild(button);
        // The widest and the tallest button set one common cell, so pictures of different sizes
        // still line up.
        buttonWidth = std::max(buttonWidth, button->getContentSize().width);
        buttonHeight = std::max(buttonHeight, button->getContentSize().height);
    }
    // Kept so that a resize can arrange the same buttons again without rebuilding them.
    buttonSize_ = {buttonWidth, buttonHeight};
    grid_->setAnchorPoint({0.5f, 0.5f});
    addChild(grid_);
    arrangeGrid({width, height});
    return true;
}

// Tries 5, 4 and 2 columns and keeps the one needing the least shrinking. With 200 x 150 buttons
// on a 768 x 1024 screen the fits are 728/1100 = 0.66, 728/875 = 0.83 and 984/1725 = 0.57, so 4
// columns win.
void SettingsSaveMenu::arrangeGrid(engine::Size screen) {
    const float width = screen.width, height = screen.height;
    const float buttonWidth = buttonSize_.width, buttonHeight = buttonSize_.height;
    int columns = COLUMNS;
    float scale = 0;
    for (int candidate : {COLUMNS, ROWS, 2}) {
        engine::Size size = gridSizeFor(candidate, buttonWidth, buttonHeight);
        float fit = std::min({1.0f, (width - 2 * SCREEN_MARGIN) / size.width,
                              (height - 2 * SCREEN_MARGIN) / size.height});
        // The small margin lets the earlier candidate win a tie, so rounding noise cannot switch
        // the arrangement.
        if (fit > scale + 1e-4f) {
            scale = fit;
            columns = candidate;
        }
        // Nothing is enlarged beyond 1, so later candidates cannot do better.
        if (scale >= 1) {
            break;
        }
    }
    const engine::Size gridSize = gridSizeFor(columns, buttonWidth, buttonHeight);
    grid_->setContentSize(gridSize);
    grid_->setPosition(width / 2, height / 2);
    grid_->setScale(scale);

    // Slots run row by row from the top left.
    for (const Ptr<engine::Node>& button : grid_->getChildren()) {
        // Relies on each button's tag being its slot number from 0. With 5 columns, slot 7 goes to
        // row 1, column 2.
        int row = button->getTag() / columns;
        int column = button->getTag() - columns * row;
        button->setAnchorPoint({0.5f, 0.5f});
        // Positions are button centres in unscaled grid units. The row offset is taken from the
        // grid's height because y grows upwards: with 200 x 150 buttons in 5 columns, slot 7 sits
        // at x 550, y 675 - 250 = 425.
        button->setPosition(column * (buttonWidth + SPACING) + buttonWidth / 2,
                            gridSize.height - (row * (buttonHeight + SPACING) + buttonHeight / 2));
    }
}

void SettingsSaveMenu::layOutContent(engine::Size size) {
    arrangeGrid(size);
    // No pointer to an open question is kept, so it is looked up among the children by type.
    for (const Ptr<engine::Node>& child : getChildren()) {
        if (auto* dialog = dynamic_cast<Confirm*>(child.get())) {
            dialog->resize(size);
            dialog->setPosition(size.width / 2, size.height / 2);
        }
    }
}

engine::Button* SettingsSaveMenu::getSlotButton(int slot) const {
    return dynamic_cast<engine::Button*>(grid_ ? grid_->getChildByTag(slot) : nullptr);
}

// Opens the question for the touched slot and carries the button along as the dialog's data, which
// is how the answer finds its slot.
void SettingsSaveMenu::thumbnailTouched(Widget* sender, Widget::TouchEventType type) {
    // One question at a time, and none once the one save or load has started.
    if (type != Widget::TouchEventType::Ended || confirming_ || busy_ || finished_ || isExiting()) {
        return;
    }
    const engine::Size& size = getContentSize();
    // The order of the answers matters: index 0 is cancel and index 1 is yes, which
    // messageConfirmed tests for.
    Ptr<Confirm> dialog = Confirm::create(size.width, size.height,
                                          text(save_ ? "save_save_message" : "save_load_message"),
                                          {text("commun_cancel"), text("commun_yes")});
    if (!dialog) {
        return;
    }
    confirming_ = true;
    dialog->setAnchorPoint({0.5f, 0.5f});
    dialog->setPosition(size.width / 2, size.height / 2);
    dialog->setData(sender);
    dialog->setOnSelected(
        [this](Confirm* answered, int index) { messageConfirmed(answered, index); });
    addChild(dialog);
}

// Any index other than 1 only drops the question, and another slot can then be chosen. On yes,
// busy_ is already set when confirming_ clears, so no second question can slip in between.
void SettingsSaveMenu::messageConfirmed(Confirm* dialog, int index) {
    if (index == 1 && dialog) {
        doSaveOrLoad(dynamic_cast<engine::Button*>(dialog->getData()));
    }
    confirming_ = false;
}

// busy_ is not cleared when the work ends, which limits a menu to one operation. A null button, as
// when the dialog's data is not a button, leaves the menu ready for another choice.
void SettingsSaveMenu::doSaveOrLoad(engine::Button* slotButton) {
    if (busy_ || !slotButton) {
        return;
    }
    busy_ = true;
    chosenSlot_ = slotButton->getTag();
    Settings::showLoading();
    if (!save_) {
        Settings::load(canvas_, chosenSlot_);
        // Loading has no completion callback here, so the finish follows directly. The empty path
        // is not read as a failure because only save mode looks at it.
        finishSaveOrLoad(canvas_, "");
        return;
    }
    if (!canvas_) {
        // With no canvas there is nothing to write; the empty path takes the failed-save route,
        // which also removes the loading indicator.
        finishSaveOrLoad(nullptr, "");
        return;
    }
    // The menu stays alive until the write reports, even if it was taken off the screen.
    Ptr<SettingsSaveMenu> keep(this);
    canvas_->saveToFile(Settings::saveGetImageFileName(chosenSlot_, false, false, false),
                        engine::RenderTarget::ImageFormat::PNG, true,
                        [keep](engine::RenderTarget* target, const std::string& path) {
                            keep->finishSaveOrLoad(target, path);
                        });
}

// Every route out of doSaveOrLoad that showed the loading indicator ends here, so this is the one
// place that hides it.
void SettingsSaveMenu::finishSaveOrLoad(engine::RenderTarget* target, const std::string& path) {
    Settings::hideLoading();
    if (save_) {
        // Whatever was cached of the slot may no longer be what is on disk.
        Settings::saveForgetCachedImages(chosenSlot_);
        // A failed write leaves the slot's previous file as it was.
        if (path.empty()) {
            Settings::showToast(text("save_failed_message"), false);
        } else {
            // The cached pictures were dropped above before this new thumbnail is handed over; the
            // other order could discard it again. Without a target or an image the save still
            // counts as done, just with no thumbnail kept.
            if (Ptr<engine::Image> drawing = target ? target->newImage() : nullptr) {
                Settings::saveKeepThumbnail(chosenSlot_, *drawing);
            }
            Settings::showToast(text("save_saved_message"), false);
        }
    }
    // Slots and background ignore touches from here on, leaving the delayed exit to close the
    // menu.
    finished_ = true;
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(CLOSE_DELAY), engine::CallFunc::create([this] { exit(); })}));
}

bool SettingsSaveMenu::isOnSlot(engine::Vec2 world) const {
    for (const Ptr<engine::Node>& child : grid_->getChildren()) {
        auto* button = dynamic_cast<const Widget*>(child.get());
        if (button && button->hitTest(world)) {
            return true;
        }
    }
    return false;
}

// A tap beside the slots closes the menu, except from the start of a save or load, when the menu
// closes by itself.
void SettingsSaveMenu::touchedBackground(Widget* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::Ended || busy_ || finished_) {
        return;
    }
    // A disabled slot lets its touch through to the background; it must not close the menu.
    if (isOnSlot(sender->getTouchEndPosition())) {
        return;
    }
    exit();
}

void SettingsSaveMenu::onExitTransitionDidStart() {
    // The canvas belongs to the board, so the pointer is dropped as soon as the menu starts to
    // leave.
    canvas_ = nullptr;
    // Nothing else shows the slot pictures once the menu is gone.
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        Settings::saveForgetCachedImages(slot);
        if (engine::Button* button = getSlotButton(slot)) {
            for (const Ptr<engine::Node>& child : button->getChildren()) {
                if (auto* picture = dynamic_cast<engine::Sprite*>(child.get())) {
                    // The textures are keyed by the file name each slot's sprite was loaded from,
                    // so the buttons must still have their children at this point.
                    engine::TextureCache::getInstance().removeTextureForKey(picture->getFileName());
                }
            }
        }
    }
    Overlay::onExitTransitionDidStart();
}
