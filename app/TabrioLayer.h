// The board screen: the board (colour, ruling, canvas, chalk dust, frame, title) inside
// its zoom view, the tools around it, the current learning module and the overlays.
#pragma once

#include "app/BoardAutosave.h"
#include "app/ToolLayout.h"
#include "app/ZoomView.h"
#include "canvas/DrawingCanvas.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "modules/Modules.h"
#include "tools/MenuActions.h"
#include "tools/MenuChalks.h"
#include "tools/MenuEraser.h"
#include "tools/MenuModules.h"
#include "ui/ParentView.h"

namespace engine {
class Sprite;
class NineSliceSprite;
class Label;
} // namespace engine

class WetDrawingCanvas;

class TabrioLayer : public engine::Layer {
public:
    static engine::Ptr<TabrioLayer> create();
    bool init() override;
    const char* typeName() const override { return "TabrioLayer"; }
    void onExitTransitionDidStart() override;

    // Applies the stored settings to the board, the tools and the current module.
    void updateFromSettings();
    // The host window gained (true) or lost focus.
    void didBecomeActive(bool active);
    // Writes the board's state (drawing, snapshots, module and its exercise, tool) unless
    // the file holds it already; on the background worker.
    void saveBoardState();
    // The app is closing: saves and returns once the state is on disk.
    void finishSavingBoardState();

    // Tool handlers.
    void arrowButtonTouched(engine::Widget* sender, engine::Widget::TouchEventType kind);
    void menuChalkColorSelected(engine::Color3B color);
    void menuEraserSelected();
    void menuActionsUndo();
    void menuActionsRedo();
    void menuActionsClear();
    void menuActionsZoom(bool on);

    // Overlays, parent-gated actions and sharing. Action codes: 1 open, 2 save, 3 share.
    static constexpr int ACTION_OPEN = 1;
    static constexpr int ACTION_SAVE = 2;
    static constexpr int ACTION_SHARE = 3;
    static constexpr const char* SHARE_FILE_NAME = "tempShareImage.png";
    void menuChalkColorNeedToChange(int position);
    void settingsChalkChanged();
    void menuActionsSettings();
    void settingsSaveMenuOpened(bool save);
    void settingsShareMenuOpened(int ignored);
    void openParent(int code);
    void parentCheckReturn(ParentView* gate, bool answered, bool correct);
    void afterParent(int code);
    bool settingsCanShare();
    void settingsShareReady(engine::RenderTarget* target, const std::string& path);

    // Learning-module handlers.
    void menuModulesSelected(MenuModules::ModuleType kind);
    void modulesNeedToClear();

    // Canvas handlers.
    void canvasOnHistoryChanged(DrawingCanvas* sender, bool canUndo, bool canRedo);
    void canvasOnTouchBegan(DrawingCanvas* sender, engine::Touch* touch,
                            DrawingCanvas::TouchEvent event);
    void canvasOnTouchEnded(DrawingCanvas* sender, engine::Touch* touch,
                            DrawingCanvas::TouchEvent event);
    // A stroke, undo, redo, the bin or an opened drawing settled into a new picture.
    void canvasOnDrawingChanged(DrawingCanvas* sender);

    // Keys and wheel of a desktop window, each doing what a touch would.
    // Closes the topmost overlay (or the multiplication table) as a tap outside it would;
    // false when none is open.
    bool closeTopOverlay();
    // Undo or redo through the action bar; false while its button is hidden or dimmed.
    bool undoFromKeys();
    bool redoFromKeys();
    // In zoom mode, zooms by `factor` keeping the board under `screenPoint` (board-screen
    // points) in place; false outside zoom mode.
    bool zoomBy(float factor, engine::Vec2 screenPoint);
    // Back to 1:1 with the board home; false when it already was.
    bool resetZoom();

    // The screen changed size (a resized window): the board, the tools, the module and
    // the overlays are laid out again at the new visible size, the drawing shrunk to fit
    // the new board whole, its history kept.
    void screenSizeChanged();

    // Fields, in the board's order. Children are owned by the scene graph; the board keeps
    // one extra reference to its container while it is on screen.
    bool isActive = false;
    int chalkSelectionCount = 0;
    engine::Ptr<engine::Node> boardContainer;
    ZoomView* zoomView = nullptr;
    DrawingCanvas* canvas = nullptr;
    WetDrawingCanvas* wetCanvas = nullptr;
    engine::Sprite* backgroundColorSprite = nullptr;
    engine::Sprite* backgroundGridSprite = nullptr;
    engine::Sprite* backgroundNoiseSprite = nullptr;
    engine::NineSliceSprite* frameSprite = nullptr;
    MenuChalks* menuChalks = nullptr;
    MenuEraser* menuEraser = nullptr;
    MenuActions* menuActions = nullptr;
    MenuModules* menuModules = nullptr;
    engine::Label* titleLabel = nullptr;
    Modules* currentModule = nullptr;
    // Follows the finger while the sponge wipes, above the zoom view.
    engine::Sprite* spongeCursor = nullptr;
    // The latest drawing, for a lost surface, and its file, for the next start.
    std::shared_ptr<BoardAutosave> autosave;
    // Where the tools rest on this screen shape.
    ToolLayout toolLayout;
    static constexpr const char* ARROW_NAME = "arrow";

private:
    // An overlay covers the board and its tools.
    bool overlayShown() const;
    engine::Ptr<DrawingCanvas> createCanvas();
    void createTools();
    void createSpongeCursor();
    void createModulePicker();
    void updateModules(engine::Size visible);
    // Cancels the current module; it may be destroyed, so the field is cleared first.
    void closeCurrentModule();
    // Where the action bar and the module picker rest, by frame type.
    static float toolInset();
    static float toolRestY();
    void updateTools(engine::Size visible);
    // Places the tools, the module picker and the action bar for the screen's shape.
    void layOutTools(engine::Size visible);
    void updateWetCanvas(engine::Size visible);
    void enableWetCanvas(bool on);
    void updateCurrentModule();
    void share();
    // A free-standing copy of a board node for the share image; null for a hidden one.
    engine::Ptr<engine::Node> shareCopyOf(engine::Node* node, engine::Size canvasSize);
    // Gives a canvas whose drawing surface was lost a new one showing the latest drawing.
    void repairDrawingSurfaces();
    BoardState currentBoardState() const;
    // Puts back the module and its exercise, the tool, drawing and history saved by the
    // last run.
    void restoreBoardState();
    // The drawing as it was before the last resize, and as that resize fitted it: while
    // the canvas still shows the fitted picture, the next resize fits the original
    // again, so that going through a smaller window loses nothing.
    engine::Ptr<engine::Image> resizeSource_;
    engine::Ptr<engine::Image> resizeFitted_;
    void updateBackground(engine::Size visible);
    void updateFrame(engine::Size visible);
    // Loads `file` into the sprite and stretches it to exactly the board's size.
    static void showStretched(engine::Sprite* sprite, const std::string& file,
                              engine::Size visible);
};
