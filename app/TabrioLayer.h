// The board screen: the board (colour, ruling, canvas, chalk dust, frame, title) inside
// its zoom view, the tools around it, the current learning module and the overlays.
// Its members are defined by topic, each file beside its test of the same name:
// TabrioLayer.cpp the board itself, BoardTools.cpp where the tools rest and slide,
// BoardToolHandlers.cpp what they do, BoardSharing.cpp the overlays, the parental gate,
// sharing and replays, BoardCanvas.cpp the canvas and the saved board, BoardModules.cpp
// the learning modules, BoardWindow.cpp a desktop window's keys and resizing.
#pragma once

#include "app/BoardAutosave.h"
#include "app/BoardReplay.h"
#include "app/ToolLayout.h"
#include "app/TraceStars.h"
#include "app/ZoomView.h"
#include "canvas/DrawingCanvas.h"
#include "canvas/DrawingRecorder.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "modules/Modules.h"
#include "tools/MenuActions.h"
#include "tools/MenuChalks.h"
#include "tools/MenuEraser.h"
#include "tools/MenuModules.h"
#include "ui/ParentView.h"

#include <initializer_list>

namespace engine {
class Sprite;
class NineSliceSprite;
class Label;
} // namespace engine

class WetDrawingCanvas;

class TabrioLayer : public engine::Layer {
public:
    // --- the board ------------------------------------------------------------------
    static engine::Ptr<TabrioLayer> create();
    bool init() override;
    const char* typeName() const override { return "TabrioLayer"; }
    void onExitTransitionDidStart() override;
    // Applies the stored settings to the board, the tools and the current module.
    void updateFromSettings();

    // --- tools ----------------------------------------------------------------------
    static constexpr const char* ARROW_NAME = "arrow";
    void arrowButtonTouched(engine::Widget* sender, engine::Widget::TouchEventType kind);
    void menuChalkColorSelected(engine::Color3B color);
    void menuEraserSelected();
    void menuActionsUndo();
    void menuActionsRedo();
    void menuActionsClear();
    void menuActionsZoom(bool on);
    // A long touch on a chalk opens its settings; closing them applies them.
    void menuChalkColorNeedToChange(int position);
    void settingsChalkChanged();

    // --- overlays, parent-gated actions and sharing ---------------------------------
    // Action codes: 1 open, 2 save, 3 share.
    static constexpr int ACTION_OPEN = 1;
    static constexpr int ACTION_SAVE = 2;
    static constexpr int ACTION_SHARE = 3;
    // Watching the current drawing being made again, behind the gate of open and save.
    static constexpr int ACTION_REPLAY = 4;
    // Keeping a replay as an animated picture, behind the gate of sharing.
    static constexpr int ACTION_EXPORT = 5;
    static constexpr const char* EXPORT_FILE_NAME = "tempShareReplay.webp";
    static constexpr const char* SHARE_FILE_NAME = "tempShareImage.png";
    void menuActionsSettings();
    void settingsSaveMenuOpened(bool save);
    void settingsShareMenuOpened(int ignored);
    void openParent(int code);
    void parentCheckReturn(ParentView* gate, bool answered, bool correct);
    void afterParent(int code);
    bool settingsCanShare();
    void settingsShareReady(engine::RenderTarget* target, const std::string& path);

    // Replays the current drawing; nothing without a log.
    void menuActionsReplay();
    // Plays a log on the board; false when there is none or it does not fit the board.
    bool startReplay(std::optional<DrawingLog> log, float delay = 0);
    // Ends a replay under way, giving the board back as it was.
    void stopReplay();
    // Writes the replay of `log` as an animated WebP and hands it to the host like a
    // shared picture; false when it could not be made (the failure is toasted).
    bool exportReplay(const DrawingLog& log);

    // --- canvas and the saved board -------------------------------------------------
    void canvasOnHistoryChanged(DrawingCanvas* sender, bool canUndo, bool canRedo);
    void canvasOnTouchBegan(DrawingCanvas* sender, engine::Touch* touch,
                            DrawingCanvas::TouchEvent event);
    void canvasOnTouchEnded(DrawingCanvas* sender, engine::Touch* touch,
                            DrawingCanvas::TouchEvent event);
    // A stroke, undo, redo, the bin or an opened drawing settled into a new picture.
    void canvasOnDrawingChanged(DrawingCanvas* sender);
    // Dims the action bar's replay button while there is nothing to watch.
    void updateReplayButton();
    // The host window gained (true) or lost focus.
    void didBecomeActive(bool active);
    // Gives a canvas whose drawing surface was lost a new one showing the latest drawing.
    void repairDrawingSurfaces();
    // Writes the board's state (drawing, snapshots, module and its exercise, tool) unless
    // the file holds it already; on the background worker.
    void saveBoardState();
    // The app is closing: saves and returns once the state is on disk.
    void finishSavingBoardState();

    // --- learning modules -----------------------------------------------------------
    void menuModulesSelected(MenuModules::ModuleType kind);
    void modulesNeedToClear();

    // --- a desktop window -----------------------------------------------------------
    // Keys and wheel, each doing what a touch would.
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
    // How the drawing was made since the last clear or opening, for watching it again.
    std::shared_ptr<DrawingRecorder> recorder;
    BoardReplay* replay = nullptr;
    // Scores the tracing of a writing model; in the board's container.
    TraceStars* traceStars = nullptr;
    // Where the tools rest on this screen shape.
    ToolLayout toolLayout;

private:
    // --- the board ------------------------------------------------------------------
    // The board's size: the screen's visible part.
    static engine::Size visibleSize();
    // Drawing order inside the board's container, bottom to top. The wet canvas and the
    // module share a level: the one added later draws above.
    static constexpr int Z_BOARD_PICTURE = 0; // colour and ruling
    static constexpr int Z_CANVAS = 1;
    static constexpr int Z_WET_CANVAS = 2;
    static constexpr int Z_MODULE = 2;
    static constexpr int Z_CHALK_DUST = 3;
    static constexpr int Z_FRAME = 4;
    static constexpr int Z_TITLE = 5;
    static constexpr int Z_TRACE_STARS = 6;
    // Drawing order on the screen, above the zoom view.
    static constexpr int Z_ZOOM_VIEW = 0;
    static constexpr int Z_TOOLS = 1;
    static constexpr int Z_MENUS = 10;
    static constexpr int Z_REPLAY = 20;
    static constexpr int Z_PARENT_GATE = 999;

    // A frame tag that matches no frame type: the next updateFrame loads the picture again.
    static constexpr int FRAME_STALE = -1;

    void updateBackground(engine::Size visible);
    // The background type on show: the current module's ruling, else the stored one.
    int shownRuling() const;
    void updateFrame(engine::Size visible);
    // The title label as the large frame shows it.
    static engine::Ptr<engine::Label> createTitle(const std::string& text);
    // Loads `file` into the sprite and stretches it to exactly the board's size.
    static void showStretched(engine::Sprite* sprite, const std::string& file,
                              engine::Size visible);
    // Stretches the picture the sprite shows to exactly the board's size.
    static void stretch(engine::Sprite* sprite, engine::Size visible);
    // Stretches the ruling to the board's height and lays it at the design screen's
    // width from the board's left edge: a narrower board shows its left part.
    static void placeRuling(engine::Sprite* sprite, engine::Size visible);

    // --- tools ----------------------------------------------------------------------
    void createTools();
    void createSpongeCursor();
    void updateTools(engine::Size visible);
    // Places the tools, the module picker and the action bar for the screen's shape.
    void layOutTools(engine::Size visible);
    // What the layout must make room for: the tools' sizes, only the action bar's shown
    // buttons, the picker's reach and the title when it shows.
    ToolSizes toolSizes() const;
    // The canvas's and the wet canvas's no-touch zones for the tray, the sponge button
    // and the action bar placed at these positions.
    void setToolTouchZones(engine::Vec2 chalksAt, engine::Vec2 eraserAt, engine::Vec2 actionsAt);
    void updateWetCanvas(engine::Size visible);
    void enableWetCanvas(bool on);

    // --- overlays, parent-gated actions and sharing ---------------------------------
    void share();
    // The board's pictures below (or above) the chalk, as one picture of the canvas's size.
    engine::Ptr<engine::Image> boardLayer(bool aboveChalk);
    // Free-standing copies of these board nodes drawn, in order, into a target of the
    // canvas's size; null when no target could be made.
    engine::Ptr<engine::RenderTarget> renderBoard(std::initializer_list<engine::Node*> nodes);
    // A free-standing copy of a board node for the share image; null for a hidden one.
    engine::Ptr<engine::Node> shareCopyOf(engine::Node* node, engine::Size canvasSize);
    // The log of the replay last shown, for its export.
    std::optional<DrawingLog> exportLog;

    // --- canvas and the saved board -------------------------------------------------
    engine::Ptr<DrawingCanvas> createCanvas();
    BoardState currentBoardState() const;
    // Puts back the module and its exercise, the tool, drawing and history saved by the
    // last run.
    void restoreBoardState();

    // --- learning modules -----------------------------------------------------------
    void createModulePicker();
    void updateModules(engine::Size visible);
    void updateCurrentModule();
    // Cancels the current module; it may be destroyed, so the field is cleared first.
    void closeCurrentModule();

    // --- a desktop window -----------------------------------------------------------
    // An overlay covers the board and its tools.
    bool overlayShown() const;
    // The drawing as it was before the last resize, and as that resize fitted it: while
    // the canvas still shows the fitted picture, the next resize fits the original
    // again, so that going through a smaller window loses nothing.
    engine::Ptr<engine::Image> resizeSource_;
    engine::Ptr<engine::Image> resizeFitted_;
};
