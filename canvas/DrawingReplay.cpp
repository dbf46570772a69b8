/*
 * Turns a log's event times into a shortened timetable once, then feeds the canvas whatever is due
 * each time it is advanced. The position in the log is kept between calls, so start must run
 * before the log is played again.
 */
#include "canvas/DrawingReplay.h"

#include "canvas/DrawingCanvas.h"

#include <algorithm>

using Kind = DrawingLog::Kind;

DrawingReplay::DrawingReplay(DrawingLog log) : log_(std::move(log)) {
    double at = 0;
    uint32_t previous = 0;
    for (const DrawingLog::Event& event : log_.getEvents()) {
        if (!times_.empty()) {
            double pause = (event.time - previous) / 1000.0;
            // A 400 ms pause plays in 0.1 s; a 6 s pause is first cut to 1 s and plays in 0.25 s.
            // The first event plays at 0 whatever its time.
            at += std::min(pause, LONGEST_PAUSE) / SPEED;
        }
        previous = event.time;
        times_.push_back(at);
    }
}

bool DrawingReplay::fits(const DrawingCanvas& canvas) const {
    return log_.getWidth() == canvas.getWidth() && log_.getHeight() == canvas.getHeight();
}

void DrawingReplay::start(DrawingCanvas& canvas) {
    canvas.clearPoints();
    canvas.clear();
    // Comes after the clear, which may itself record a snapshot.
    canvas.historyClear();
    next_ = 0;
}

bool DrawingReplay::advanceTo(DrawingCanvas& canvas, double seconds) {
    const auto& events = log_.getEvents();
    // Catches up on all due events in log order; an earlier time than before plays nothing and
    // takes nothing back.
    while (next_ < events.size() && times_[next_] <= seconds) {
        apply(canvas, events[next_++]);
    }
    return isFinished();
}

void DrawingReplay::apply(DrawingCanvas& canvas, const DrawingLog::Event& event) {
    switch (event.kind) {
    case Kind::Began:
        canvas.replayStrokeBegin(event.point);
        break;
    case Kind::Moved:
        canvas.replayStrokeMove(event.point);
        break;
    case Kind::Ended:
    case Kind::EndedUnrecorded:
        // Both kinds finish the stroke, but only Ended asks for a snapshot.
        canvas.replayStrokeEnd(event.kind == Kind::Ended, event.point);
        break;
    case Kind::Config: {
        const ChalkConfig& c = event.config;
        canvas.setColor(c.color);
        canvas.setStrokeWidth(c.strokeWidth);
        canvas.setEraserStrokeWidth(c.eraserStrokeWidth);
        canvas.setAngle(c.angle);
        canvas.setEraseMode(c.eraseMode);
        canvas.setStrokeUseLightBrush(c.strokeUseLightBrush);
        canvas.setEraserUseLightBrush(c.eraserUseLightBrush);
        // Opacity and snapshot recording come from the log through this override, so that undo
        // steps match those of the original drawing.
        canvas.setStoredSettingsOverride(DrawingCanvas::StoredSettings{c.opacity, c.undoRedo});
        break;
    }
    case Kind::Undo:
        canvas.undo();
        break;
    case Kind::Redo:
        canvas.redo();
        break;
    case Kind::HistoryReset:
        canvas.historyClear();
        break;
    }
}
