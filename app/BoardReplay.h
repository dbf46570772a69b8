// "Watch it again": a drawing log played on the board's own canvas from a blank start,
// with the chalk sounds, under a full-screen catcher. Any touch stops it; at its end, or
// when stopped, the canvas gets back exactly the picture, history, chalk and listeners
// it had. The last frame played is the log's drawing, pixel for pixel.
#pragma once

#include "canvas/DrawingCanvas.h"
#include "canvas/DrawingReplay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <optional>

class BoardReplay : public engine::Widget {
public:
    // How long the finished drawing stays before the board comes back.
    static constexpr float HOLD_SECONDS = 1.5f;

    // A width × height catcher replaying `log` on `canvas`; empty when the log was made
    // on a board of another size. The replay starts once it is on screen.
    static engine::Ptr<BoardReplay> create(float width, float height, DrawingCanvas* canvas,
                                           DrawingLog log);
    const char* typeName() const override { return "BoardReplay"; }

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    // Gives the board back and leaves the screen; later calls do nothing.
    void stop();
    void setOnStopped(std::function<void()> callback) { stopped_ = std::move(callback); }
    static constexpr char EXPORT_IMAGE[] = "replay_export.png";
    // Shows a button in the top-right corner that stops the replay and asks for it to be
    // kept as a film.
    void setOnExport(std::function<void()> callback);
    engine::Button* getExportButton() const { return exportButton_; }
    // Waits this long once on screen before it starts (an overlay above fading out).
    void setStartDelay(float seconds) { startDelay_ = seconds; }

    bool isPlaying() const { return playing_; }
    double getElapsed() const { return elapsed_; }
    const DrawingReplay& getReplay() const { return replay_; }

protected:
    bool onTouchBegan(engine::Touch* touch) override;

private:
    BoardReplay(DrawingCanvas* canvas, DrawingLog log) : canvas_(canvas), replay_(std::move(log)) {}
    void begin();
    void frame(float dt);
    // Everything of the canvas a replay changes.
    struct Kept {
        engine::Ptr<engine::Image> picture;
        std::vector<engine::Ptr<engine::Image>> history;
        int historyIndex = 0;
        engine::Color4B color;
        float strokeWidth = 0, eraserStrokeWidth = 0, angle = 0;
        bool eraseMode = false, strokeUseLightBrush = true, eraserUseLightBrush = false;
        bool enabled = true;
        DrawingCanvas::HistoryStateChangedCallback historyListener;
        DrawingCanvas::DrawingChangedCallback drawingListener;
        std::shared_ptr<CanvasObserver> observer;
    };
    void restore();

    engine::Ptr<DrawingCanvas> canvas_;
    DrawingReplay replay_;
    std::optional<Kept> kept_;
    bool playing_ = false;
    bool stopping_ = false;
    double elapsed_ = 0;
    float startDelay_ = 0;
    std::function<void()> stopped_;
    std::function<void()> export_;
    engine::Button* exportButton_ = nullptr;
};
