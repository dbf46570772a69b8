// Keeps the board's latest drawing in memory (it repairs a lost drawing surface) and
// writes it, with its snapshots and small state, to its own file on the background
// worker: at most one write in flight, and requests made meanwhile collapse into one
// that follows with the latest state. A write that fails is tried again on a timer, later
// each time, until one succeeds or a newer request takes its place. Main thread only.
#pragma once

#include "app/BoardStateFile.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class BoardAutosave : public std::enable_shared_from_this<BoardAutosave> {
public:
    // Seconds before a failed write is tried again, doubled after each failure up to the
    // longest: the disk may come back while nothing else asks for a save.
    static constexpr float FIRST_RETRY_SECONDS = 2;
    static constexpr float LONGEST_RETRY_SECONDS = 60;
    // The key of the scheduler's system timer that tries a failed write again.
    static constexpr char RETRY_TIMER[] = "BoardStateRetry";

    explicit BoardAutosave(std::string path) : path_(std::move(path)) {}
    // Waits for a write in flight: the worker reads pictures this object keeps alive.
    // Takes its retry timer away.
    ~BoardAutosave();
    BoardAutosave(const BoardAutosave&) = delete;
    BoardAutosave& operator=(const BoardAutosave&) = delete;

    const std::string& getPath() const { return path_; }
    // The file's contents; empty, with a log line saying why, when there is none or it
    // cannot be read or is refused. Such a file, and one restored without its damaged
    // drawing log, is moved aside as "<path>.unread-<n>", and when it cannot be, nothing
    // is saved in this run, so it is never written over.
    // Its pictures need no encoding when they are written again.
    std::optional<BoardStateFile::Contents> load();

    // The drawing and state the board starts with, already on disk as far as it matters.
    void started(engine::Ptr<engine::Image> drawing, const BoardState& state);
    // The drawing as it now stands, after a stroke, undo, redo, the bin or an opening.
    void drawingChanged(engine::Ptr<engine::Image> drawing);
    engine::Image* getDrawing() const { return drawing_.get(); }
    int getDrawingChanges() const { return changes_; }

    // Asks for the latest drawing to be written with these snapshots and state; nothing
    // happens when that is what the file holds or is about to.
    void save(const BoardState& state, std::vector<engine::Ptr<engine::Image>> snapshots,
              BoardStateFile::LogBytes log = nullptr);
    // Returns once every write asked for has finished (the app is closing).
    void finish();

private:
    // What a write holds: which drawing change, with which state.
    struct Version {
        int change = -1;
        BoardState state;
        bool operator==(const Version&) const = default;
    };
    struct Request {
        Version version;
        // The drawing first, then the snapshots; immutable once taken.
        std::vector<engine::Ptr<engine::Image>> pictures;
        BoardStateFile::LogBytes log;
    };
    // Filled by the worker, read on the main thread once the write has finished.
    struct Flight {
        std::vector<BoardStateFile::Png> encoded;
        bool written = false;
    };

    void keepAside();
    void start(Request request);
    // The write in flight has finished: keep its encodings, report, start what waits.
    void landed(std::shared_ptr<Flight> flight);
    BoardStateFile::Png cachedPng(const engine::Image* picture) const;
    void retryLater(Request failed);
    void retry();
    void cancelRetry();

    std::string path_;
    // The file could be neither read nor moved aside.
    bool frozen_ = false;
    engine::Ptr<engine::Image> drawing_;
    int changes_ = 0;
    Version written_;
    std::optional<Request> inFlight_;
    std::shared_ptr<Flight> flight_;
    std::optional<Request> pending_;
    // The write that failed last, while nothing newer was asked for; tried again by timer.
    std::optional<Request> failed_;
    float retryDelay_ = FIRST_RETRY_SECONDS;
    // Encodings of the pictures last written, so a snapshot is encoded only once.
    std::vector<std::pair<engine::Ptr<engine::Image>, BoardStateFile::Png>> cache_;
};
