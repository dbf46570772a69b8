// The cursor is the number of snapshots making up the picture: 0 is the empty canvas,
// never the state before the oldest snapshot kept.
#include "canvas/CanvasHistory.h"

#include "engine/platform/Log.h"

#include <algorithm>

void CanvasHistory::update(bool undoRedoEnabled) {
    if (!undoRedoEnabled) {
        clear();
        return;
    }
    if (length_ <= 0) {
        return;
    }
    Availability before = availability();
    removeFrom(index_);
    engine::Ptr<engine::Image> snapshot = surface_.snapshotPicture();
    if (!snapshot) {
        // Recording a hole would make undo show the wrong picture; keep the list whole.
        engine::log("DrawingCanvas: snapshot could not be read back; history unchanged");
        notifyIfChanged(before);
        return;
    }
    list_.push_back(std::move(snapshot));
    ++index_;
    if (static_cast<int>(list_.size()) > length_) {
        remove(0, 0);
    }
    notifyIfChanged(before);
}

void CanvasHistory::undo() {
    if (!canUndo()) {
        return;
    }
    Availability before = availability();
    --index_;
    if (index_ <= 0) {
        surface_.clearPicture();
    } else {
        load(index_);
    }
    notifyIfChanged(before);
}

void CanvasHistory::redo() {
    if (!canRedo()) {
        return;
    }
    Availability before = availability();
    ++index_;
    load(index_);
    notifyIfChanged(before);
}

void CanvasHistory::load(int position) {
    if (position < 1 || position > static_cast<int>(list_.size())) {
        engine::log("DrawingCanvas: no snapshot at history position %d of %zu", position,
                    list_.size());
        return;
    }
    surface_.showSnapshot(*list_[position - 1]);
}

void CanvasHistory::remove(int a, int b) {
    if (list_.empty()) {
        return;
    }
    int count = static_cast<int>(list_.size());
    int low = std::min(a, b);
    int high = std::min(std::max(a, b), count - 1);
    if (low < 0 || low >= count) {
        return;
    }
    list_.erase(list_.begin() + low, list_.begin() + high + 1);
    index_ = std::min(index_, static_cast<int>(list_.size()));
}

void CanvasHistory::removeFrom(int a) {
    int count = static_cast<int>(list_.size());
    if (a < count) {
        remove(a, count - 1);
    }
}

void CanvasHistory::clear() {
    // Whoever shows the buttons hears of it: a history emptied because undo was
    // switched off must not leave an undo button that looks usable.
    Availability before = availability();
    removeFrom(0);
    index_ = 0;
    notifyIfChanged(before);
}

void CanvasHistory::append(std::vector<engine::Ptr<engine::Image>> images) {
    for (auto& image : images) {
        if (image) {
            list_.push_back(std::move(image));
        }
    }
}

void CanvasHistory::notifyIfChanged(Availability before) {
    if (listener_ && !(availability() == before)) {
        listener_(canUndo(), canRedo());
    }
}
