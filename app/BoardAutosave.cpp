// The worker only reads pixels and never touches a reference count (they are not
// atomic): the pictures it encodes stay referenced here until it has reported back.
#include "app/BoardAutosave.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/runner/SceneRunner.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

using engine::Image;
using engine::Ptr;

// The posted callback holds only a weak pointer, so landed() no longer runs for this write, and a
// request still in pending_ is dropped. Call finish() first when that one must reach the disk.
BoardAutosave::~BoardAutosave() {
    cancelRetry();
    if (inFlight_) {
        if (auto* runner = engine::SceneRunner::existingInstance()) {
            runner->waitForBackgroundWork();
        }
    }
}

std::optional<BoardStateFile::Contents> BoardAutosave::load() {
    auto& files = engine::FileUtils::getInstance();
    if (!files.isFileExist(path_)) {
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> bytes = files.getDataFromFile(path_);
    // Stays as the reason when the bytes could not be read at all; otherwise decode() has the
    // string to fill.
    std::string error = "unreadable";
    std::optional<BoardStateFile::Contents> contents =
        bytes ? BoardStateFile::decode(*bytes, error) : std::nullopt;
    if (!contents) {
        engine::log("Board state in %s not restored: %s", path_.c_str(), error.c_str());
        keepAside();
        return std::nullopt;
    }
    if (contents->logLost) {
        // Its pictures are whole: the child's drawing comes back, without its replay.
        engine::log("Board state in %s restored without its drawing log: %s", path_.c_str(),
                    error.c_str());
        keepAside();
    } else {
        engine::log("Board state restored from %s", path_.c_str());
    }
    cache_.clear();
    // pngs follows the order in which start() lists pictures: the drawing at 0, snapshot i at i +
    // 1. With the cache filled, the next save reuses these encodings.
    cache_.emplace_back(contents->drawing, contents->pngs[0]);
    for (size_t i = 0; i < contents->snapshots.size(); ++i) {
        cache_.emplace_back(contents->snapshots[i], contents->pngs[i + 1]);
    }
    return contents;
}

void BoardAutosave::keepAside() {
    // A read that failed once may not fail again, and a damaged file may still hold the
    // drawing: the next save must not write over it.
    for (int n = 1;; ++n) {
        std::string aside = path_ + ".unread-" + std::to_string(n);
        struct stat st;
        // lstat() also sees a dangling link as a taken name. The check matters because rename()
        // would replace an existing file: with .unread-1 present, this one becomes .unread-2.
        if (::lstat(aside.c_str(), &st) == 0) {
            continue;
        }
        if (::rename(path_.c_str(), aside.c_str()) == 0) {
            engine::log("The unread board state is kept as %s", aside.c_str());
        } else {
            engine::log("The unread board state cannot be moved aside (%s); the board is not "
                        "saved in this run",
                        std::strerror(errno));
            // From here on save() returns at once, which leaves the file at path_ as it is.
            frozen_ = true;
        }
        return;
    }
}

void BoardAutosave::started(Ptr<Image> drawing, const BoardState& state) {
    drawing_ = std::move(drawing);
    changes_ = 0;
    // Change 0 with this state counts as written, so a save() before anything changes does
    // nothing.
    written_ = {0, state};
}

void BoardAutosave::drawingChanged(Ptr<Image> drawing) {
    drawing_ = std::move(drawing);
    ++changes_;
}

// Only the change count and the state decide whether there is something new; snapshots and log
// that come with an equal version are dropped.
void BoardAutosave::save(const BoardState& state, std::vector<Ptr<Image>> snapshots,
                         BoardStateFile::LogBytes log) {
    if (!drawing_ || frozen_) {
        return;
    }
    Version version{changes_, state};
    // Compared with the newest request, not with the file: if state A is on disk and B is in
    // flight, asking for A again must queue a write, or B would remain. A failed version is not
    // considered, so asking for it again writes at once instead of waiting for the timer.
    const Version& latest = pending_    ? pending_->version
                            : inFlight_ ? inFlight_->version
                                        : written_;
    if (version == latest) {
        return;
    }
    cancelRetry();
    Request request{version, {drawing_}, std::move(log)};
    for (auto& snapshot : snapshots) {
        request.pictures.push_back(std::move(snapshot));
    }
    if (inFlight_) {
        // Replaces whatever was waiting: with change 5 in flight, requests for 6 and then 7 leave
        // only 7 to be written.
        pending_ = std::move(request);
    } else {
        start(std::move(request));
    }
}

// Pictures are matched by address. That holds because cache_ keeps a reference to each one, so its
// address cannot pass to another picture while the entry exists.
BoardStateFile::Png BoardAutosave::cachedPng(const Image* picture) const {
    for (const auto& [image, png] : cache_) {
        if (image.get() == picture) {
            return png;
        }
    }
    return nullptr;
}

// Needs inFlight_ to be empty. The worker gets bare picture pointers and its own copies of path,
// state and log, while the references move into inFlight_, which must keep them until the worker
// is done.
void BoardAutosave::start(Request request) {
    std::vector<const Image*> pictures;
    std::vector<BoardStateFile::Png> known;
    for (const auto& picture : request.pictures) {
        pictures.push_back(picture.get());
        known.push_back(cachedPng(picture.get()));
    }
    auto flight = std::make_shared<Flight>();
    flight_ = flight;
    BoardState state = request.version.state;
    BoardStateFile::LogBytes log = request.log;
    inFlight_ = std::move(request);
    auto& runner = engine::SceneRunner::instance();
    std::weak_ptr<BoardAutosave> self = weak_from_this();
    runner.runInBackground([path = path_, state, log, pictures = std::move(pictures),
                            known = std::move(known), flight, self, &runner]() mutable {
        bool encoded = true;
        for (size_t i = 0; i < pictures.size() && encoded; ++i) {
            // The drawing is often the newest snapshot itself: encoded once.
            for (size_t j = 0; j < i && !known[i]; ++j) {
                if (pictures[j] == pictures[i]) {
                    known[i] = known[j];
                }
            }
            if (!known[i]) {
                auto png = std::make_shared<std::vector<uint8_t>>(pictures[i]->encodePng(true));
                encoded = !png->empty();
                known[i] = std::move(png);
            }
        }
        if (encoded) {
            std::vector<uint8_t> bytes = BoardStateFile::encode(state, known, log);
            flight->written =
                engine::FileUtils::writeFileAtomically(path, bytes.data(), bytes.size());
        }
        flight->encoded = std::move(known);
        runner.postToMainThread([self, flight = std::move(flight)] {
            if (auto autosave = self.lock()) {
                autosave->landed(flight);
            }
        });
    });
}

// Reached from the posted callback or directly from finish(). The flight is taken by value because
// finish() passes flight_ itself, which is cleared below while its results are still being read.
void BoardAutosave::landed(std::shared_ptr<Flight> flight) {
    if (!inFlight_ || flight != flight_) {
        return; // already taken in by finish()
    }
    Request done = std::move(*inFlight_);
    inFlight_.reset();
    flight_ = nullptr;
    // Rebuilt from this write alone, which lets go of pictures that have left the history.
    cache_.clear();
    for (size_t i = 0; i < done.pictures.size() && i < flight->encoded.size(); ++i) {
        if (flight->encoded[i]) {
            cache_.emplace_back(done.pictures[i], flight->encoded[i]);
        }
    }
    if (flight->written) {
        written_ = done.version;
        retryDelay_ = FIRST_RETRY_SECONDS;
        engine::log("Board state saved (drawing change %d)", done.version.change);
    } else if (pending_) {
        engine::log("Board state could not be saved; the previous one is kept");
    } else {
        engine::log("Board state could not be saved; the previous one is kept and the write "
                    "is tried again in %g s",
                    static_cast<double>(retryDelay_));
        retryLater(std::move(done));
    }
    if (pending_) {
        Request next = std::move(*pending_);
        pending_.reset();
        start(std::move(next));
    }
}

// The delay doubles only after it has been used: the waits are 2, 4, 8, 16, 32 and then 60
// seconds, until a successful write sets it back to 2.
void BoardAutosave::retryLater(Request failed) {
    failed_ = std::move(failed);
    std::weak_ptr<BoardAutosave> self = weak_from_this();
    engine::SceneRunner::instance().getScheduler().schedule(
        [self](float) {
            if (auto autosave = self.lock()) {
                autosave->retry();
            }
        },
        nullptr, 0, 0, retryDelay_, RETRY_TIMER);
    retryDelay_ = std::min(retryDelay_ * 2, LONGEST_RETRY_SECONDS);
}

void BoardAutosave::retry() {
    // A newer request takes the timer away; this only guards the one write in flight.
    if (!failed_ || inFlight_) {
        return;
    }
    Request request = std::move(*failed_);
    failed_.reset();
    engine::log("Board state write tried again (drawing change %d)", request.version.change);
    start(std::move(request));
}

// failed_ is set exactly while the timer is pending, so an empty one means there is nothing to
// unschedule. Key and null target must match those given in retryLater().
void BoardAutosave::cancelRetry() {
    if (!failed_) {
        return;
    }
    failed_.reset();
    if (auto* runner = engine::SceneRunner::existingInstance()) {
        runner->getScheduler().unschedule(RETRY_TIMER, nullptr);
    }
}

// Does not depend on the posted callback: it waits for the worker and takes the result in itself,
// and the callback that comes later finds another flight or none. landed() may start the pending
// request, hence the loop. A failed last write leaves inFlight_ empty, so the loop ends then too.
void BoardAutosave::finish() {
    auto& runner = engine::SceneRunner::instance();
    while (inFlight_) {
        runner.waitForBackgroundWork();
        landed(flight_);
    }
}
