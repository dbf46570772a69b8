// Plays a drawing log on a canvas of its size from a blank start: the same strokes,
// chalk, undo and redo at the log's pace sped up, so the canvas ends with exactly the
// picture and history the log made. The caller keeps the child's fingers off the canvas
// and the canvas's observer away meanwhile.
#pragma once

#include "canvas/DrawingLog.h"

#include <vector>

class DrawingCanvas;

class DrawingReplay {
public:
    static constexpr double SPEED = 4;
    // A longer pause in the drawing plays as this one (a quarter second at 4×).
    static constexpr double LONGEST_PAUSE = 1.0;

    explicit DrawingReplay(DrawingLog log);
    // Seconds from the first event to the last when played.
    double getDuration() const { return times_.empty() ? 0 : times_.back(); }
    // When each event plays, in seconds from the start.
    const std::vector<double>& getTimes() const { return times_; }
    const DrawingLog& getLog() const { return log_; }
    // False when the log was made on a board of another size.
    bool fits(const DrawingCanvas& canvas) const;

    // Empties the canvas and its history; nothing played yet.
    void start(DrawingCanvas& canvas);
    // Plays every event due by `seconds`; true once all have played.
    bool advanceTo(DrawingCanvas& canvas, double seconds);
    bool isFinished() const { return next_ >= log_.getEvents().size(); }

    static void apply(DrawingCanvas& canvas, const DrawingLog::Event& event);

private:
    DrawingLog log_;
    std::vector<double> times_;
    size_t next_ = 0;
};
