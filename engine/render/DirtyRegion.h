// The part of a frame to redraw: a few disjoint rectangles. Overlapping ones merge, and
// past a handful the two whose union wastes least merge, so two strokes at opposite
// corners redraw two small boxes rather than the whole screen between them.
#pragma once

#include "engine/render/PixelRect.h"

#include <vector>

namespace engine {

class DirtyRegion {
public:
    static constexpr size_t MAX_RECTS = 8;

    // Holds room for as many rectangles as it ever keeps at once.
    explicit DirtyRegion(const PixelRect& bounds) : bounds_(bounds) {
        rects_.reserve(MAX_RECTS + 1);
    }
    // Empty again within new bounds, keeping its room.
    void reset(const PixelRect& bounds) {
        bounds_ = bounds;
        rects_.clear();
    }

    // Clipped to the bounds.
    void add(const PixelRect& rect);
    void addAll() { add(bounds_); }
    bool isEmpty() const { return rects_.empty(); }
    const std::vector<PixelRect>& rects() const { return rects_; }
    int64_t area() const;
    const PixelRect& bounds() const { return bounds_; }

private:
    PixelRect bounds_;
    std::vector<PixelRect> rects_;
};

} // namespace engine
