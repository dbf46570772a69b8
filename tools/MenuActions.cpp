// Builds the action bar's row of buttons and turns their touch-downs into the board's
// call-backs, the zoom toggle and the bin sound.
#include "tools/MenuActions.h"

#include "engine/core/Notify.h"
#include "engine/platform/AudioEngine.h"
#include "engine/ui/Dimmed.h"
#include "settings/Settings.h"

#include <algorithm>

namespace {

constexpr float BUTTON_SPACING = 5;
constexpr char ZOOM_IMAGE[] = "actions_zoom.png";
constexpr char ZOOM_SELECTED_IMAGE[] = "actions_zoom_selected.png";
constexpr char BIN_SOUND[] = "sounds/bin.wav";

// In tag order.
constexpr const char* BUTTON_IMAGES[MenuActions::ITEM_COUNT] = {
    "actions_prev.png",  "actions_next.png",     ZOOM_IMAGE,
    "actions_trash.png", "actions_settings.png", "actions_replay.png"};

// Dims a disabled button as well, so that its look follows its state.
void setButtonEnabled(engine::Button* button, bool on) {
    button->setEnabled(on);
    button->setOpacity(on ? 255 : engine::DIMMED_OPACITY);
}

} // namespace

engine::Ptr<MenuActions> MenuActions::create() {
    auto bar = engine::makeInitialized<MenuActions>();
    if (bar) {
        bar->initMenuItems();
    }
    return bar;
}

MenuActions::~MenuActions() {
    // A button kept alive elsewhere must not call into a bar that is gone.
    for (auto* button : buttons_) {
        // A slot is null when its button could not be created.
        if (button) {
            button->setTouchCallback(nullptr);
        }
    }
}

void MenuActions::initMenuItems() {
    zoomMode_ = false;
    engine::Size size;
    for (int tag = 0; tag < ITEM_COUNT; ++tag) {
        auto button = engine::Button::create(BUTTON_IMAGES[tag]);
        if (!button) {
            // The slot stays null and the rest of the row is still built, so code that uses a
            // button checks for null first.
            continue;
        }
        // The tag is the button's Item value and its index in buttons_; itemTouched casts it back
        // to tell the buttons apart.
        button->setTag(tag);
        button->setAnchorPoint({0, 0});
        // The callback holds a plain pointer to the bar, which is why the destructor takes it away
        // again.
        button->setTouchCallback(
            [this](engine::Widget* sender, engine::Widget::TouchEventType type) {
                itemTouched(sender, type);
            });
        addChild(button);
        buttons_[tag] = button.get();
        const engine::Size& own = button->getContentSize();
        // Spacing goes between buttons only: six buttons 40 wide give 40 + 5 * 45 = 265. The sum
        // does not depend on the order, so it also fits the different order used for placing them
        // below.
        size.width += own.width + (tag > 0 ? BUTTON_SPACING : 0);
        size.height = std::max(size.height, own.height);
    }
    setContentSize(size);

    // Left to right; the settings stay at the far right, where the multiplication table
    // leaves them in reach.
    constexpr Item ORDER[ITEM_COUNT] = {Item::Undo,  Item::Redo,   Item::Zoom,
                                        Item::Clear, Item::Replay, Item::Settings};
    float x = 0;
    for (Item item : ORDER) {
        // A missing button takes no room: x moves on only past buttons that exist. With widths of
        // 40 they start at 0, 45, 90 and so on.
        if (auto* button = buttons_[static_cast<int>(item)]) {
            button->setPosition(x, 0);
            x += button->getContentSize().width + BUTTON_SPACING;
        }
    }

    engine::AudioEngine::getInstance().preloadEffect(BIN_SOUND);
    updateFromSettings();
    // Undo, redo and replay start disabled and dimmed until the bar is told that there is
    // something to act on.
    updateHistory(false, false);
    setReplayAvailable(false);
}

void MenuActions::itemTouched(engine::Widget* sender, engine::Widget::TouchEventType type) {
    // Acts on the touch-down alone, so the later events of the same touch do not trigger the
    // action again.
    if (type != engine::Widget::TouchEventType::Began || !sender) {
        return;
    }
    switch (static_cast<Item>(sender->getTag())) {
    case Item::Undo:
        engine::notify(undoListener_);
        break;
    case Item::Redo:
        engine::notify(redoListener_);
        break;
    case Item::Zoom:
        // Without a listener the button does not toggle, as it would show a zoom that nobody
        // carries out.
        if (zoomEnabledListener_) {
            enableZoomMode(!zoomMode_);
        }
        break;
    case Item::Clear:
        if (clearListener_) {
            engine::notify(clearListener_);
            // The setting is read at each touch, so a change applies to the next clear without
            // rebuilding the bar.
            if (Settings::isSoundEnabled()) {
                engine::AudioEngine::getInstance().playEffect(BIN_SOUND, false, 1.0f, 0.0f, 1.0f);
            }
        }
        break;
    case Item::Settings:
        engine::notify(settingsListener_);
        break;
    case Item::Replay:
        engine::notify(replayListener_);
        break;
    }
}

void MenuActions::updateFromSettings() {
    bool undoRedo = Settings::isUndoRedoEnabled();
    for (Item item : {Item::Undo, Item::Redo}) {
        if (auto* button = getItem(item)) {
            // Only the visibility changes: the other buttons keep their places, and updateHistory
            // sets the enabled state independently of this.
            button->setVisible(undoRedo);
        }
    }
}

void MenuActions::updateHistory(bool canUndo, bool canRedo) {
    if (auto* undo = getItem(Item::Undo)) {
        setButtonEnabled(undo, canUndo);
    }
    if (auto* redo = getItem(Item::Redo)) {
        setButtonEnabled(redo, canRedo);
    }
}

void MenuActions::setReplayAvailable(bool available) {
    if (auto* replay = getItem(Item::Replay)) {
        setButtonEnabled(replay, available);
    }
}

void MenuActions::enableZoomMode(bool on) {
    // Setting the current mode again neither swaps the image nor notifies the listener.
    if (on == zoomMode_) {
        return;
    }
    // Stored before the listener is told, so a listener that calls back with the same value
    // returns at the check above instead of recursing.
    zoomMode_ = on;
    if (auto* zoom = getItem(Item::Zoom)) {
        zoom->setNormalImage(on ? ZOOM_SELECTED_IMAGE : ZOOM_IMAGE);
    }
    engine::notify(zoomEnabledListener_, on);
}
