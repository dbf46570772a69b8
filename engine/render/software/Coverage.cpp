// Polygon set-up for coverage: snapping, winding, guard band.
#include "engine/render/software/Coverage.h"

#include <cmath>

namespace engine::raster {
namespace {

// Far beyond any surface; keeps every edge product inside 64 bits.
constexpr double GUARD = 1 << 20;

// Sutherland-Hodgman against one side of the guard box: keeps points with
// sign * p[axis] <= GUARD.
int clipSide(const Vec2* in, int n, Vec2* out, int axis, double sign) {
    int m = 0;
    auto coord = [axis](const Vec2& p) { return double(axis == 0 ? p.x : p.y); };
    for (int i = 0; i < n; ++i) {
        const Vec2& a = in[i];
        const Vec2& b = in[(i + 1) % n];
        double da = sign * coord(a) - GUARD, db = sign * coord(b) - GUARD;
        if (da <= 0) {
            out[m++] = a;
        }
        if ((da <= 0) != (db <= 0)) {
            double t = da / (da - db);
            out[m++] = {float(a.x + (b.x - a.x) * t), float(a.y + (b.y - a.y) * t)};
        }
    }
    return m;
}

} // namespace

bool Coverage::setup(const Vec2* vertices, int count) {
    edgeCount_ = 0;
    bounds_ = {};
    if (count < 3 || count > 4) {
        return false;
    }
    // Inside the guard box, and so neither NaN nor infinite (both fail the test).
    bool inGuard = true;
    for (int i = 0; i < count; ++i) {
        inGuard &= std::fabs(vertices[i].x) <= GUARD && std::fabs(vertices[i].y) <= GUARD;
    }
    const Vec2* poly = vertices;
    int n = count;
    Vec2 clipped[MAX_VERTICES];
    if (!inGuard) {
        for (int i = 0; i < count; ++i) {
            if (!std::isfinite(vertices[i].x) || !std::isfinite(vertices[i].y)) {
                return false;
            }
        }
        // A quad reaching far off the surface (a huge zoom) is cut down to the guard box;
        // its edges inside the box keep their lines.
        Vec2 tmp[MAX_VERTICES];
        n = clipSide(vertices, n, tmp, 0, 1);
        n = clipSide(tmp, n, clipped, 0, -1);
        n = clipSide(clipped, n, tmp, 1, 1);
        n = clipSide(tmp, n, clipped, 1, -1);
        if (n < 3) {
            return false;
        }
        poly = clipped;
    }
    int64_t xs[MAX_VERTICES], ys[MAX_VERTICES];
    for (int i = 0; i < n; ++i) {
        xs[i] = roundToInt64(double(poly[i].x) * SUBPIXELS);
        ys[i] = roundToInt64(double(poly[i].y) * SUBPIXELS);
    }
    int64_t area2 = 0;
    for (int i = 0; i < n; ++i) {
        int j = i + 1 == n ? 0 : i + 1; // not (i + 1) % n: a division per vertex
        area2 += xs[i] * ys[j] - xs[j] * ys[i];
    }
    if (area2 == 0) {
        return false;
    }
    if (area2 < 0) {
        std::reverse(xs, xs + n);
        std::reverse(ys, ys + n);
    }
    int64_t minX = xs[0], maxX = xs[0], minY = ys[0], maxY = ys[0];
    for (int i = 0; i < n; ++i) {
        int j = i + 1 == n ? 0 : i + 1;
        int64_t dx = xs[j] - xs[i], dy = ys[j] - ys[i];
        minX = std::min(minX, xs[i]);
        maxX = std::max(maxX, xs[i]);
        minY = std::min(minY, ys[i]);
        maxY = std::max(maxY, ys[i]);
        if (dx == 0 && dy == 0) {
            continue;
        }
        edges_[edgeCount_++] = {xs[i], ys[i], dx, dy, dy < 0 || (dy == 0 && dx < 0)};
    }
    // Pixels whose centres (256 p + 128) fall within the vertices' extent; the shift is
    // the floor division by 256.
    static_assert(SUBPIXELS == 256);
    auto firstCentre = [](int64_t v) { return -((SUBPIXELS / 2 - v) >> 8); };
    auto lastCentre = [](int64_t v) { return (v - SUBPIXELS / 2) >> 8; };
    bounds_ = {int(firstCentre(minX)), int(firstCentre(minY)), int(lastCentre(maxX) + 1),
               int(lastCentre(maxY) + 1)};
    if (bounds_.isEmpty()) {
        bounds_ = {};
        return false;
    }
    return true;
}

} // namespace engine::raster
