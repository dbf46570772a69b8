/*
 * Puts a replay button over the thumbnail of every saved slot with a usable log, and finds it
 * again by its tag. The buttons belong to the menu's grid, so nothing is kept here between calls.
 */
#include "app/SaveMenuReplays.h"

#include "app/SlotDrawingLog.h"
#include "settings/Settings.h"

namespace SaveMenuReplays {

namespace {

// The button's corner, in from the slot's lower-right corner.
constexpr float CORNER_INSET = 4;

} // namespace

void addButtons(SettingsSaveMenu& menu, std::function<void(int slot)> watch) {
    engine::Node* grid = menu.getGrid();
    if (!grid) {
        return;
    }
    for (int slot = 0; slot < SettingsSaveMenu::SLOT_COUNT; ++slot) {
        engine::Button* thumbnail = menu.getSlotButton(slot);
        // A log is not enough by itself: the slot must hold a save, and exists refuses a log made
        // for another picture.
        if (!thumbnail || !Settings::saveExists(slot) || !SlotDrawingLog::exists(slot)) {
            continue;
        }
        auto button = engine::Button::create(BUTTON_IMAGE);
        if (!button) {
            return;
        }
        // In the slot's lower-right corner, above the thumbnail.
        engine::Size size = thumbnail->getContentSize();
        // A 160 by 120 thumbnail centred at (200, 100) has this corner at (280, 40), so the
        // button's own corner lands at (276, 44).
        engine::Vec2 corner = thumbnail->getPosition() +
                              engine::Vec2((1 - thumbnail->getAnchorPoint().x) * size.width,
                                           -thumbnail->getAnchorPoint().y * size.height);
        button->setScale(SCALE);
        button->setAnchorPoint({1, 0});
        button->setPosition(corner + engine::Vec2(-CORNER_INSET, CORNER_INSET));
        button->setTag(TAG_BASE + slot);
        // The callback holds its own copies of both values, as it outlives this call.
        button->setTouchCallback([watch, slot](engine::Widget*, engine::Widget::TouchEventType t) {
            if (t == engine::Widget::TouchEventType::Ended && watch) {
                watch(slot);
            }
        });
        grid->addChild(button, 1);
    }
}

engine::Button* buttonOf(const SettingsSaveMenu& menu, int slot) {
    engine::Node* grid = menu.getGrid();
    return grid ? dynamic_cast<engine::Button*>(grid->getChildByTag(TAG_BASE + slot)) : nullptr;
}

} // namespace SaveMenuReplays
