// Keeps the log of the board's drawing since its last clear or opening, as the canvas
// reports it. The log stays only while it can make the drawing again exactly: it mirrors
// the canvas's undo history and is dropped (no replay) once the two part, e.g. when undo
// goes back past the clear the log began with. A log begun again at the next clear.
#pragma once

#include "canvas/CanvasObserver.h"
#include "canvas/DrawingLog.h"

#include <functional>
#include <optional>

class DrawingRecorder : public CanvasObserver {
public:
    // Seconds on a steady clock.
    using Clock = std::function<double()>;
    explicit DrawingRecorder(Clock clock) : clock_(std::move(clock)) {}

    // A blank board with an empty history.
    void startBlank(const DrawingCanvas& canvas);
    // Carries on a log that made what the canvas now shows (restored or opened); an
    // emptied history is noted in it. Without a log, or with one that does not fit the
    // canvas, the drawing has no replay until the next clear.
    void resume(std::optional<DrawingLog> log, const DrawingCanvas& canvas);
    void forget() { log_.reset(); }
    // The log of the drawing about to be opened; the opening carries it on.
    void expectOpening(std::optional<DrawingLog> log) { opening_ = std::move(log); }

    // The log that makes the drawing as it now stands; null when there is none.
    const DrawingLog* getLog() const { return log_ ? &*log_ : nullptr; }

    void strokeBegan(const DrawingCanvas& canvas, int finger, engine::Vec2 point) override;
    void strokeMoved(const DrawingCanvas& canvas, int finger, engine::Vec2 point) override;
    void strokeEnded(const DrawingCanvas& canvas, int finger, bool recorded,
                     engine::Vec2 lift) override;
    void undone(const DrawingCanvas& canvas) override;
    void redone(const DrawingCanvas& canvas) override;
    void cleared(const DrawingCanvas& canvas) override;
    void opened(const DrawingCanvas& canvas) override;

    static ChalkConfig configOf(const DrawingCanvas& canvas);

    // The length and position a history of `limit` snapshots has after a log's events.
    struct HistoryShape {
        int length = 0;
        int index = 0;
        void apply(const DrawingLog::Event& event, bool undoRedo, int limit);
    };

private:
    void add(DrawingLog::Event event);
    // Drops the log when the canvas's history no longer ends with the log's own.
    void follow(const DrawingLog::Event& event, const DrawingCanvas& canvas);
    uint32_t now() const;
    // A log made on a board of the canvas's size.
    bool fits(const DrawingCanvas& canvas) const;

    Clock clock_;
    std::optional<DrawingLog> log_;
    HistoryShape shape_;
    std::optional<ChalkConfig> config_;
    std::optional<DrawingLog> opening_;
    // Clock seconds at which the log's time was 0.
    double origin_ = 0;
};
