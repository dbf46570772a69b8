// Merging dirty rectangles: absorb what overlaps, then the cheapest pair past the limit.
#include "engine/render/DirtyRegion.h"

#include <cstddef>
#include <limits>

namespace engine {

// Keeps rects_ disjoint, non-empty and at most MAX_RECTS long on return.
void DirtyRegion::add(const PixelRect& rect) {
    PixelRect r = rect.intersection(bounds_);
    if (r.isEmpty()) {
        return;
    }
    // Absorb every rectangle it meets; the grown one may meet more, so start over.
    for (size_t i = 0; i < rects_.size();) {
        // This may also hold after r has grown; what it absorbed then lies in this rectangle too,
        // so nothing is lost.
        if (rects_[i].contains(r)) {
            return;
        }
        if (rects_[i].intersects(r)) {
            r = r.unionWith(rects_[i]);
            rects_.erase(rects_.begin() + std::ptrdiff_t(i));
            i = 0;
        } else {
            ++i;
        }
    }
    rects_.push_back(r);
    if (rects_.size() > MAX_RECTS) {
        size_t bestA = 0, bestB = 1;
        int64_t bestWaste = std::numeric_limits<int64_t>::max();
        for (size_t a = 0; a < rects_.size(); ++a) {
            for (size_t b = a + 1; b < rects_.size(); ++b) {
                // Pixels redrawn for nothing: two 10x10 boxes side by side with a 10-pixel gap
                // have a 30x10 union, so 300 - 100 - 100 = 100.
                int64_t waste =
                    rects_[a].unionWith(rects_[b]).area() - rects_[a].area() - rects_[b].area();
                if (waste < bestWaste) {
                    bestWaste = waste;
                    bestA = a;
                    bestB = b;
                }
            }
        }
        PixelRect merged = rects_[bestA].unionWith(rects_[bestB]);
        // bestB is the larger index, so erasing it first leaves bestA valid.
        rects_.erase(rects_.begin() + std::ptrdiff_t(bestB));
        rects_.erase(rects_.begin() + std::ptrdiff_t(bestA));
        // The union may meet other rectangles. Seven remain here, so this call cannot pass the
        // limit again.
        add(merged);
    }
}

int64_t DirtyRegion::area() const {
    int64_t total = 0;
    for (const PixelRect& r : rects_) {
        total += r.area();
    }
    return total;
}

} // namespace engine
