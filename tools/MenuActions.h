// The action bar in the board's lower-right corner: undo, redo, zoom, clear and settings
// buttons that act as the finger touches down. It keeps the zoom mode and shows whether
// the canvas can undo and redo; everything else is the board's, through the call-backs.
#pragma once

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"

#include <functional>

class MenuActions : public engine::Node {
public:
    // The buttons' tags, which are also their places from left to right.
    enum class Item { Undo = 0, Redo = 1, Zoom = 2, Clear = 3, Settings = 4, Replay = 5 };
    static constexpr int ITEM_COUNT = 6;

    using Callback = std::function<void()>;
    using ZoomCallback = std::function<void(bool on)>;

    // Empty only when the node itself cannot be made; a missing picture leaves its
    // button without a picture (and a log line).
    static engine::Ptr<MenuActions> create();
    ~MenuActions() override;
    const char* typeName() const override { return "MenuActions"; }

    void setOnUndo(Callback callback) { undoListener_ = std::move(callback); }
    void setOnRedo(Callback callback) { redoListener_ = std::move(callback); }
    void setOnClear(Callback callback) { clearListener_ = std::move(callback); }
    void setOnSettings(Callback callback) { settingsListener_ = std::move(callback); }
    // Watch the drawing being made again.
    void setOnReplay(Callback callback) { replayListener_ = std::move(callback); }
    // Told the new mode each time it changes. Without it the zoom button does nothing.
    void setOnZoomEnabled(ZoomCallback callback) { zoomEnabledListener_ = std::move(callback); }

    // Every button's touch call-back; only the finger going down counts.
    void itemTouched(engine::Widget* sender, engine::Widget::TouchEventType type);

    // Shows undo and redo only while the undo/redo setting is on; hidden, they keep
    // their places, so the other buttons never move.
    void updateFromSettings();
    // A button that cannot act is dimmed and takes no touches.
    void updateHistory(bool canUndo, bool canRedo);
    void setReplayAvailable(bool available);

    // Nothing happens when the mode is already `on`; otherwise the zoom button's
    // picture follows the mode and the zoom call-back is told.
    void enableZoomMode(bool on);
    bool isZoomMode() const { return zoomMode_; }

    engine::Button* getItem(Item item) const { return buttons_[static_cast<int>(item)]; }

private:
    void initMenuItems();

    bool zoomMode_ = false;
    // Children of the bar, which owns them.
    engine::Button* buttons_[ITEM_COUNT] = {};
    Callback undoListener_, redoListener_, clearListener_, settingsListener_, replayListener_;
    ZoomCallback zoomEnabledListener_;
};
