// The canvas's history ends with the snapshots the log made itself; what lies before
// them (the pictures before the clear the log began with) is the log's base. While the
// canvas's position stays within the log's own part, replaying the log from a blank
// canvas with an empty history ends at the same picture with the same steps to undo.
#include "canvas/DrawingRecorder.h"

#include "canvas/DrawingCanvas.h"

#include <algorithm>
#include <cmath>

using Event = DrawingLog::Event;
using Kind = DrawingLog::Kind;

namespace {

Event event(Kind kind, uint32_t time, int finger = 0, engine::Vec2 point = {}) {
    Event e;
    e.kind = kind;
    e.time = time;
    e.finger = finger;
    e.point = point;
    return e;
}

} // namespace

void DrawingRecorder::HistoryShape::apply(const Event& event, bool undoRedo, int limit) {
    switch (event.kind) {
    case Kind::Ended:
        if (!undoRedo) {
            *this = {};
        } else if (limit > 0) {
            length = std::min(index + 1, limit);
            index = length;
        }
        break;
    case Kind::Undo:
        index = std::max(index - 1, 0);
        break;
    case Kind::Redo:
        index = std::min(index + 1, length);
        break;
    case Kind::HistoryReset:
        *this = {};
        break;
    default:
        break;
    }
}

ChalkConfig DrawingRecorder::configOf(const DrawingCanvas& canvas) {
    engine::Color4B c = canvas.getChalkColor();
    return {{c.r, c.g, c.b},
            canvas.getStrokeWidth(),
            canvas.getEraserStrokeWidth(),
            canvas.getAngle(),
            canvas.getChalkOpacity(),
            canvas.isEraseMode(),
            canvas.getStrokeUseLightBrush(),
            canvas.getEraserUseLightBrush(),
            canvas.isRecordingSnapshots()};
}

uint32_t DrawingRecorder::now() const {
    double ms = std::floor((clock_() - origin_) * 1000.0);
    return static_cast<uint32_t>(std::clamp(ms, 0.0, 4.0e9));
}

void DrawingRecorder::startBlank(const DrawingCanvas& canvas) {
    log_.emplace(canvas.getWidth(), canvas.getHeight());
    shape_ = {};
    config_.reset();
    origin_ = clock_();
}

void DrawingRecorder::resume(std::optional<DrawingLog> log, const DrawingCanvas& canvas) {
    log_ = std::move(log);
    config_.reset();
    if (!log_ || log_->getWidth() != canvas.getWidth() || log_->getHeight() != canvas.getHeight()) {
        log_.reset();
        return;
    }
    shape_ = {};
    bool undoRedo = true;
    for (const Event& event : log_->getEvents()) {
        if (event.kind == Kind::Config) {
            undoRedo = event.config.undoRedo;
        }
        shape_.apply(event, undoRedo, canvas.getHistoryLength());
    }
    uint32_t last = log_->empty() ? 0 : log_->getEvents().back().time;
    // Time goes on from the log's last event.
    origin_ = clock_() - last / 1000.0;
    auto list = static_cast<int>(canvas.getHistoryList().size());
    if (list == 0 && canvas.getHistoryIndex() == 0 && (shape_.length || shape_.index)) {
        add(event(Kind::HistoryReset, now()));
        shape_ = {};
    }
    int base = list - shape_.length;
    if (log_ && (base < 0 || base + shape_.index != canvas.getHistoryIndex())) {
        log_.reset();
    }
}

void DrawingRecorder::add(Event event) {
    if (log_ && !log_->add(event)) {
        // Too long to keep: no replay rather than a wrong one.
        log_.reset();
    }
}

void DrawingRecorder::follow(const Event& event, const DrawingCanvas& canvas) {
    if (!fits(canvas)) {
        log_.reset();
        return;
    }
    shape_.apply(event, config_ ? config_->undoRedo : canvas.isRecordingSnapshots(),
                 canvas.getHistoryLength());
    int base = static_cast<int>(canvas.getHistoryList().size()) - shape_.length;
    if (base < 0 || canvas.getHistoryIndex() - base != shape_.index) {
        log_.reset();
    }
}

bool DrawingRecorder::fits(const DrawingCanvas& canvas) const {
    return log_ && log_->getWidth() == canvas.getWidth() && log_->getHeight() == canvas.getHeight();
}

void DrawingRecorder::strokeBegan(const DrawingCanvas& canvas, int finger, engine::Vec2 point) {
    // The board changed size: the log's positions would no longer make this drawing.
    if (!fits(canvas)) {
        log_.reset();
        return;
    }
    ChalkConfig config = configOf(canvas);
    if (config != config_) {
        Event change = event(Kind::Config, now());
        change.config = config;
        add(change);
        config_ = config;
    }
    add(event(Kind::Began, now(), finger, point));
}

void DrawingRecorder::strokeMoved(const DrawingCanvas&, int finger, engine::Vec2 point) {
    add(event(Kind::Moved, now(), finger, point));
}

void DrawingRecorder::strokeEnded(const DrawingCanvas& canvas, int finger, bool recorded,
                                  engine::Vec2 lift) {
    Event end = event(recorded ? Kind::Ended : Kind::EndedUnrecorded, now(), finger, lift);
    add(end);
    follow(end, canvas);
}

void DrawingRecorder::undone(const DrawingCanvas& canvas) {
    Event undo = event(Kind::Undo, now());
    add(undo);
    follow(undo, canvas);
}

void DrawingRecorder::redone(const DrawingCanvas& canvas) {
    Event redo = event(Kind::Redo, now());
    add(redo);
    follow(redo, canvas);
}

void DrawingRecorder::cleared(const DrawingCanvas& canvas) {
    // Whatever came before is now the log's base: what undo may still bring back of it
    // lies outside the new log, which begins blank.
    startBlank(canvas);
}

void DrawingRecorder::opened(const DrawingCanvas& canvas) {
    std::optional<DrawingLog> log = std::move(opening_);
    opening_.reset();
    resume(std::move(log), canvas);
}
