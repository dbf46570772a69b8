// The row walk of Coverage against every pixel's centre tested on its own: vertices
// snapped to 1/256 pixel, a centre inside when it lies on the inner side of every edge,
// or on a top or left edge. The cases reach each form of the walk: turned and upright
// rectangles, and quads with other mixes of edges, each walked both ways.
#include "engine/render/software/Coverage.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace {

struct Span {
    int y, x0, x1;
    bool operator==(const Span&) const = default;
};

template <bool WrittenOut>
std::vector<Span> walked(const raster::Coverage& c, const PixelRect& clip) {
    std::vector<Span> spans;
    c.forEachSpan<WrittenOut>(clip, [&](int y, int x0, int x1) { spans.push_back({y, x0, x1}); });
    return spans;
}

std::vector<Span> tested(const std::vector<Vec2>& poly, const PixelRect& clip) {
    int n = int(poly.size());
    std::vector<int64_t> xs(n), ys(n);
    for (int i = 0; i < n; ++i) {
        xs[i] = raster::roundToInt64(double(poly[i].x) * 256);
        ys[i] = raster::roundToInt64(double(poly[i].y) * 256);
    }
    int64_t area2 = 0;
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        area2 += xs[i] * ys[j] - xs[j] * ys[i];
    }
    int sign = area2 < 0 ? -1 : 1;
    std::vector<Span> spans;
    for (int y = clip.y0; y < clip.y1; ++y) {
        int x0 = 0, x1 = 0;
        for (int x = clip.x0; x < clip.x1; ++x) {
            int64_t cx = 256 * int64_t(x) + 128, cy = 256 * int64_t(y) + 128;
            bool in = true;
            for (int i = 0; i < n; ++i) {
                int j = (i + 1) % n;
                int64_t dx = sign * (xs[j] - xs[i]), dy = sign * (ys[j] - ys[i]);
                int64_t e = dx * (cy - ys[i]) - dy * (cx - xs[i]);
                bool owns = dy < 0 || (dy == 0 && dx < 0);
                in &= e > 0 || (e == 0 && owns);
            }
            if (in) {
                x0 = x1 == x0 ? x : x0;
                x1 = x + 1;
            }
        }
        if (x1 > x0) {
            spans.push_back({y, x0, x1});
        }
    }
    return spans;
}

// A w x h rectangle turned by `degrees` about its centre (cx, cy).
std::vector<Vec2> turned(float cx, float cy, float w, float h, float degrees) {
    float c = std::cos(degrees * 3.14159265f / 180), s = std::sin(degrees * 3.14159265f / 180);
    std::vector<Vec2> out;
    for (auto [x, y] : {std::pair{-w, -h}, {w, -h}, {w, h}, {-w, h}}) {
        out.push_back({cx + (x * c - y * s) / 2, cy + (x * s + y * c) / 2});
    }
    return out;
}

TEST(Coverage, TheRowWalkCoversThePixelsWhoseCentresLieInside) {
    const PixelRect screen{0, 0, 64, 48};
    struct Case {
        const char* name;
        std::vector<Vec2> poly;
        PixelRect clip;
    };
    std::vector<Case> cases = {
        // Chalk-print sizes at angles and sub-pixel positions, each row count odd and even.
        {"small turned", turned(20.3f, 10.7f, 3, 6, 37.37f), screen},
        {"small turned other way", turned(20.5f, 10.5f, 6, 3, -61), screen},
        {"small on half pixels", turned(20.5f, 10.5f, 6, 6, 45), screen},
        {"small quarter turn", turned(7.25f, 30.75f, 5, 6, 90), screen},
        {"upright odd rows", turned(9.1f, 9.9f, 5, 7, 0), screen},
        {"centres on the edges", {{2, 2.5f}, {9, 2.5f}, {9, 9.5f}, {2, 9.5f}}, screen},
        {"slanted edges through centres",
         {{2.5f, 2.5f}, {12.5f, 2.5f}, {20.5f, 18.5f}, {10.5f, 18.5f}},
         screen},
        {"clockwise", {{2, 2}, {2, 9}, {9, 9}, {9, 2}}, screen},
        {"triangle", {{1.3f, 1.1f}, {30.7f, 12.2f}, {5.5f, 40.9f}}, screen},
        {"flat-topped triangle", {{2.2f, 2.5f}, {20.6f, 2.5f}, {15.1f, 13.3f}}, screen},
        {"trapezoid", {{2.2f, 2.7f}, {20.6f, 2.7f}, {15.1f, 13.2f}, {6.4f, 13.2f}}, screen},
        {"three edges on one side",
         {{1.2f, 1.4f}, {10.3f, 2.1f}, {12.6f, 6.2f}, {2.5f, 11.8f}},
         screen},
        {"sliver", {{3, 3}, {40.2f, 3.4f}, {40.2f, 3.9f}, {3, 3.6f}}, screen},
        {"large turned", turned(32, 24, 50, 30, 12.5f), screen},
        // Cut by the clip on each side, and hanging off the surface.
        {"clipped left and top", turned(1.2f, 0.8f, 6, 6, 30), screen},
        {"clipped right and bottom", turned(63.1f, 47.4f, 6, 6, 70), screen},
        {"clipped inside", turned(20, 20, 16, 12, 20), {18, 17, 25, 22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        raster::Coverage coverage;
        ASSERT_TRUE(coverage.setup(c.poly.data(), int(c.poly.size())));
        std::vector<Span> expected = tested(c.poly, c.clip);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(walked<false>(coverage, c.clip), expected);
        EXPECT_EQ(walked<true>(coverage, c.clip), expected);
    }
}

} // namespace
