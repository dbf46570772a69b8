// Which pixels a convex polygon covers: those whose centres lie inside it, decided in
// fixed point (1/256 pixel) with edge functions. A centre exactly on an edge belongs to
// the polygon only when that edge is a top or left edge, so two polygons sharing an edge
// never both draw, nor both miss, a pixel on it.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/render/PixelRect.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace engine::raster {

// Nearest integer, halves away from zero; inline, where std::llround is a library call.
inline int64_t roundToInt64(double v) {
    return static_cast<int64_t>(v + (v >= 0 ? 0.5 : -0.5));
}

class Coverage {
public:
    static constexpr int MAX_VERTICES = 8;
    static constexpr int64_t SUBPIXELS = 256;

    // Vertices in target pixels, in order around the polygon, either winding. False
    // when the polygon covers nothing (degenerate, or not finite).
    bool setup(const Vec2* vertices, int count);

    // Every pixel whose centre may be covered lies in here.
    const PixelRect& bounds() const { return bounds_; }

    // Calls fn(y, x0, x1) for every row of `clip` that has covered pixels, x0 <= x < x1.
    // WrittenOut: the walks of a turned and of an upright rectangle are written out for
    // their edges, which inlines fn three times; for the hottest loops of small quads.
    template <bool WrittenOut = false, class Fn>
    void forEachSpan(const PixelRect& clip, Fn&& fn) const;

private:
    struct Edge {
        int64_t x, y;   // start, in subpixels
        int64_t dx, dy; // to the end
        bool owns;      // a top or left edge: centres on it are inside
    };

    // Floor division by a positive divisor.
    static int64_t floorDiv(int64_t n, int64_t d) {
        int64_t q = n / d;
        return (n % d != 0 && n < 0) ? q - 1 : q;
    }

    Edge edges_[MAX_VERTICES];
    int edgeCount_ = 0;
    PixelRect bounds_;
};

template <bool WrittenOut, class Fn>
void Coverage::forEachSpan(const PixelRect& clip, Fn&& fn) const {
    PixelRect area = bounds_.intersection(clip);
    if (area.isEmpty()) {
        return;
    }
    // Per edge, the bound it puts on x in the current row, stepped row by row in exact
    // quotient and remainder form: no division inside the loop, no drift. Edges are
    // sorted by the bound they put, so the row loop tests no kind.
    struct Step {
        int64_t q, r, dq, dr, d;
        void advance() {
            q += dq;
            r += dr;
            if (r >= d) {
                r -= d;
                ++q;
            }
        }
    };
    Step lower[MAX_VERTICES], upper[MAX_VERTICES], flat[MAX_VERTICES];
    int lowers = 0, uppers = 0, flats = 0;
    const int64_t centreY = int64_t(area.y0) * SUBPIXELS + SUBPIXELS / 2;
    for (int i = 0; i < edgeCount_; ++i) {
        const Edge& e = edges_[i];
        // E(px) = K - 256 dy px >= t, with the centre of pixel px at 256 px + 128.
        int64_t k = e.dx * (centreY - e.y) - e.dy * (SUBPIXELS / 2 - e.x);
        int64_t t = e.owns ? 0 : 1;
        if (e.dy == 0) {
            // A row test: the row is covered while q >= 0.
            flat[flats++] = {k - t, 0, SUBPIXELS * e.dx, 0, 1};
            continue;
        }
        // Upper bound px <= (K - t) / (256 dy); lower bound px >= (t - K) / (-256 dy),
        // which is -floor((K - t) / (-256 dy)): both step K - t by 256 dx a row.
        Step& s = e.dy < 0 ? lower[lowers++] : upper[uppers++];
        int64_t n = k - t, step = SUBPIXELS * e.dx;
        s.d = SUBPIXELS * (e.dy < 0 ? -e.dy : e.dy);
        s.q = floorDiv(n, s.d);
        s.r = n - s.q * s.d;
        s.dq = floorDiv(step, s.d);
        s.dr = step - s.dq * s.d;
    }
    // A turned rectangle has two edges of each bound and none flat, an upright one one of
    // each and two flat: with those counts fixed their state stays in registers.
    auto walk = [&](auto lowerCount, auto upperCount, auto flatCount) {
        for (int y = area.y0; y < area.y1; ++y) {
            int64_t lo = area.x0, hi = int64_t(area.x1) - 1;
            bool inside = true;
            for (int i = 0; i < int(lowerCount); ++i) {
                lo = std::max(lo, -lower[i].q);
                lower[i].advance();
            }
            for (int i = 0; i < int(upperCount); ++i) {
                hi = std::min(hi, upper[i].q);
                upper[i].advance();
            }
            for (int i = 0; i < int(flatCount); ++i) {
                inside &= flat[i].q >= 0;
                flat[i].q += flat[i].dq;
            }
            if (inside && lo <= hi) {
                fn(y, int(lo), int(hi) + 1);
            }
        }
    };
    using One = std::integral_constant<int, 1>;
    using Two = std::integral_constant<int, 2>;
    using None = std::integral_constant<int, 0>;
    if (WrittenOut && lowers == 2 && uppers == 2 && flats == 0) {
        walk(Two(), Two(), None());
    } else if (WrittenOut && lowers == 1 && uppers == 1 && flats == 2) {
        walk(One(), One(), Two());
    } else {
        walk(lowers, uppers, flats);
    }
}

} // namespace engine::raster
