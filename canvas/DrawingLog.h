// What made a drawing, in order: the board's size, every stroke point the canvas took
// (finger, canvas position, time), every change of the chalk configuration that a
// stroke or a clear used, and undo, redo and history resets. Replayed on a canvas of
// the same size from a blank start, it draws the very same pixels. Its compact file
// form is checked as a whole: a damaged log is refused, never half replayed.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ChalkConfig {
    engine::Color3B color;
    float strokeWidth = 0;
    float eraserStrokeWidth = 0;
    float angle = 0;
    // The stored chalk opacity faint prints take.
    uint8_t opacity = 255;
    bool eraseMode = false;
    bool strokeUseLightBrush = true;
    bool eraserUseLightBrush = false;
    // Whether stroke ends and clears record snapshots.
    bool undoRedo = true;
    bool operator==(const ChalkConfig&) const = default;
};

class DrawingLog {
public:
    enum class Kind : uint8_t {
        // A finger went down, moved, lifted. A lift while the canvas was disabled
        // records no snapshot.
        Began = 1,
        Moved = 2,
        Ended = 3,
        EndedUnrecorded = 4,
        Config = 5,
        Undo = 6,
        Redo = 7,
        // A drawing was opened here: the picture stays, the history is emptied.
        HistoryReset = 8,
    };
    struct Event {
        Kind kind = Kind::Began;
        // Milliseconds since the log began.
        uint32_t time = 0;
        int finger = 0;
        engine::Vec2 point;
        // For Config events.
        ChalkConfig config;
        bool operator==(const Event&) const = default;
    };

    // Claims beyond these are damage, not something to allocate.
    static constexpr uint32_t MAX_EVENTS = 2'000'000;
    static constexpr int MAX_SIDE = 16384;

    DrawingLog() = default;
    DrawingLog(int width, int height) : width_(width), height_(height) {}

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const std::vector<Event>& getEvents() const { return events_; }
    bool empty() const { return events_.empty(); }
    // False once the log holds as many events as it may.
    bool add(const Event& event);

    std::vector<uint8_t> encode() const;
    // Empty, with the reason, unless the bytes are a whole, intact log.
    static std::optional<DrawingLog> decode(const uint8_t* data, size_t size, std::string& error);
    static std::optional<DrawingLog> decode(const std::vector<uint8_t>& bytes, std::string& error) {
        return decode(bytes.data(), bytes.size(), error);
    }

    bool operator==(const DrawingLog&) const = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Event> events_;
};
