// Rectangles of whole pixels, half open: x0 <= x < x1, y0 <= y < y1 (y up from the
// bottom row, as surfaces keep their rows).
#pragma once

#include <algorithm>
#include <cstdint>

namespace engine {

struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    constexpr bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
    constexpr int width() const { return x1 - x0; }
    constexpr int height() const { return y1 - y0; }
    constexpr int64_t area() const { return isEmpty() ? 0 : int64_t(width()) * height(); }
    constexpr bool operator==(const PixelRect&) const = default;

    constexpr PixelRect intersection(const PixelRect& o) const {
        PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
        return r.isEmpty() ? PixelRect{} : r;
    }
    // An empty rectangle contributes nothing.
    constexpr PixelRect unionWith(const PixelRect& o) const {
        if (isEmpty()) {
            return o;
        }
        if (o.isEmpty()) {
            return *this;
        }
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    constexpr bool intersects(const PixelRect& o) const { return !intersection(o).isEmpty(); }
    constexpr bool contains(const PixelRect& o) const {
        return o.isEmpty() || (o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1);
    }
    constexpr PixelRect grownBy(int n) const {
        return isEmpty() ? PixelRect{} : PixelRect{x0 - n, y0 - n, x1 + n, y1 + n};
    }
};

} // namespace engine
