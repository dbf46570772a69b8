// Undo and redo over whole-canvas snapshots: a bounded list with a cursor, the surface
// redrawn at each move, and the owner told whenever undo or redo availability changes.
#pragma once

#include "engine/core/Ref.h"
#include "engine/render/Image.h"

#include <functional>
#include <vector>

class CanvasHistory {
public:
    // What the history needs of the picture it records.
    class Surface {
    public:
        virtual ~Surface() = default;
        // The whole picture, rows upright; empty when it cannot be read.
        virtual engine::Ptr<engine::Image> snapshotPicture() = 0;
        virtual void clearPicture() = 0;
        virtual void showSnapshot(const engine::Image& snapshot) = 0;
    };
    using Listener = std::function<void(bool canUndo, bool canRedo)>;

    explicit CanvasHistory(Surface& surface) : surface_(surface) {}

    // Records the picture after a stroke (or a clear), dropping the redo states and,
    // past the length, the oldest snapshot. With undo and redo switched off the list is
    // emptied.
    void update(bool undoRedoEnabled);
    void undo();
    void redo();
    bool canUndo() const { return index_ > 0; }
    bool canRedo() const { return index_ < static_cast<int>(list_.size()); }
    // Shows the snapshot at list position (position − 1); other positions are refused.
    void load(int position);

    // Drops list positions min(a, b)..max(a, b), the upper end clamped; a start that is
    // negative or past the end drops nothing. The cursor is only clamped.
    void remove(int a, int b);
    void removeFrom(int a);
    // Drops every snapshot; the cursor goes back to the empty canvas. The listener is
    // told when that changes what undo and redo can do.
    void clear();

    int getLength() const { return length_; }
    // Drops nothing now; each later snapshot drops at most one old one.
    void setLength(int length) { length_ = length; }
    int getIndex() const { return index_; }
    // Unchecked and silent, for handing a history over to a new canvas.
    void setIndex(int index) { index_ = index; }
    const std::vector<engine::Ptr<engine::Image>>& getList() const { return list_; }
    void append(std::vector<engine::Ptr<engine::Image>> images);

    void setListener(Listener listener) { listener_ = std::move(listener); }
    const Listener& getListener() const { return listener_; }

private:
    struct Availability {
        bool canUndo, canRedo;
        bool operator==(const Availability&) const = default;
    };
    Availability availability() const { return {canUndo(), canRedo()}; }
    void notifyIfChanged(Availability before);

    Surface& surface_;
    std::vector<engine::Ptr<engine::Image>> list_;
    int length_ = 0;
    int index_ = 0;
    Listener listener_;
};
