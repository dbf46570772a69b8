// The save and open menu: the twenty drawing slots as a grid of thumbnails over a dimmed
// board. A chosen slot is confirmed, then the canvas is written into it or loaded from
// it with the host's loading indicator up, and the menu closes itself.
#pragma once

#include "engine/render/RenderTarget.h"
#include "engine/ui/Button.h"
#include "ui/Confirm.h"
#include "ui/Overlay.h"

#include <string>

class DrawingCanvas;

class SettingsSaveMenu : public Overlay {
public:
    static constexpr int ROWS = 4;
    static constexpr int COLUMNS = 5;
    static constexpr int SLOT_COUNT = ROWS * COLUMNS;
    // Between neighbouring slot buttons, both ways.
    static constexpr float SPACING = 25;
    // From the end of the save or load to the closing fade.
    static constexpr float CLOSE_DELAY = 0.3f;

    // A width x height overlay (the visible screen size) saving the board's canvas into a
    // slot (`save`) or opening a slot into it. The canvas is not owned; the board adds the
    // menu at z 10.
    static engine::Ptr<SettingsSaveMenu> create(bool save, float width, float height,
                                                DrawingCanvas* canvas);
    bool initContent(bool save, float width, float height, DrawingCanvas* canvas);
    const char* typeName() const override { return "SettingsSaveMenu"; }

    // The handler of every slot button: asks for confirmation.
    void thumbnailTouched(engine::Widget* sender, engine::Widget::TouchEventType type);
    void messageConfirmed(Confirm* dialog, int index);
    // Starts the one save or load of this menu.
    void doSaveOrLoad(engine::Button* slotButton);
    // The end of the save (the full path written, empty when the write failed) or of the
    // load (always empty).
    void finishSaveOrLoad(engine::RenderTarget* target, const std::string& path);
    void touchedBackground(engine::Widget* sender, engine::Widget::TouchEventType type);
    void onExitTransitionDidStart() override;

    bool isSaveMode() const { return save_; }
    bool isBusy() const { return busy_; }
    bool isFinished() const { return finished_; }
    bool isConfirming() const { return confirming_; }
    // The slot of the save or load under way; -1 before.
    int getChosenSlot() const { return chosenSlot_; }
    engine::Node* getGrid() const { return grid_.get(); }
    engine::Button* getSlotButton(int slot) const;
    DrawingCanvas* getCanvas() const { return canvas_; }

protected:
    // A resized screen gets its grid arranged again, and a question its screen.
    void layOutContent(engine::Size size) override;

private:
    // The 5 x 4 grid where it fits; on a narrower or lower screen the arrangement of
    // 4 x 5 or 2 x 10 that keeps the slots largest, shrunk to the screen if need be.
    void arrangeGrid(engine::Size screen);
    // True when the world point lies on a slot button, usable or not.
    bool isOnSlot(engine::Vec2 world) const;

    bool save_ = false;
    bool busy_ = false;
    bool finished_ = false;
    bool confirming_ = false;
    int chosenSlot_ = -1;
    engine::Ptr<engine::Node> grid_;
    engine::Size buttonSize_;
    DrawingCanvas* canvas_ = nullptr;
};
