// The board screen: the board (colour, ruling, canvas, chalk dust, frame, title) inside
// its zoom view, the tools around it, the current learning module and the overlays.
#pragma once

#include "app/ZoomView.h"
#include "canvas/DrawingCanvas.h"
#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
class NineSliceSprite;
class Label;
} // namespace engine

class WetDrawingCanvas;
class MenuChalks;
class MenuEraser;
class MenuActions;
class MenuModules;
class Modules;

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

    // Canvas handlers.
    void canvasOnHistoryChanged(DrawingCanvas* sender, bool canUndo, bool canRedo);
    void canvasOnTouchBegan(DrawingCanvas* sender, engine::Touch* touch,
                            DrawingCanvas::TouchEvent event);
    void canvasOnTouchEnded(DrawingCanvas* sender, engine::Touch* touch,
                            DrawingCanvas::TouchEvent event);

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

private:
    engine::Ptr<DrawingCanvas> createCanvas();
    // Rebuilds a canvas whose drawing surface was lost, keeping its history.
    void repairDrawingSurfaces();
    void updateBackground(engine::Size visible);
    void updateFrame(engine::Size visible);
    // Loads `file` into the sprite and stretches it to exactly the board's size.
    static void showStretched(engine::Sprite* sprite, const std::string& file,
                              engine::Size visible);
};
