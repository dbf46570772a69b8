// Snapping and the pixel-centre rule for boxes.
#include "engine/render/DrawBounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

constexpr int64_t SUBPIXELS = 256;
// Far beyond any surface; what lies further out is never drawn.
constexpr double GUARD = 1 << 20;

// Division in C++ rounds toward zero; this rounds down for positive d, so -1 / 256 gives -1 and
// not 0.
int64_t floorDiv(int64_t n, int64_t d) {
    int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

// Rounds to the nearest 1/256, so 1.5 becomes 384. The clamp keeps results within 2^28, so the
// area products in quadBounds fit in 64 bits.
int64_t snapped(float v) {
    double s = std::clamp(double(v), -GUARD, GUARD) * SUBPIXELS;
    return static_cast<int64_t>(s + (s >= 0 ? 0.5 : -0.5));
}

// Pixels whose centres (in [min, max)) are what the same rule as quad coverage takes.
int firstPixel(float v) {
    // Serves for both ends: 0.5 to 2.5 gives 0 and 2, that is pixels 0 and 1.
    return static_cast<int>(std::ceil(double(v) - 0.5));
}

} // namespace

PixelRect quadBounds(const Affine& transform, const Rect& rect) {
    if (rect.isEmpty()) {
        return {};
    }
    Vec2 corners[4] = {
        transform.apply({rect.minX(), rect.minY()}), transform.apply({rect.maxX(), rect.minY()}),
        transform.apply({rect.maxX(), rect.maxY()}), transform.apply({rect.minX(), rect.maxY()})};
    int64_t xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        // Must come before snapping, since a NaN passes through the clamp and has no integer
        // value.
        if (!std::isfinite(corners[i].x) || !std::isfinite(corners[i].y)) {
            return {};
        }
        xs[i] = snapped(corners[i].x);
        ys[i] = snapped(corners[i].y);
    }
    int64_t area2 = 0;
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        // Shoelace sum, twice the signed area. In integers the zero test is exact, and a mirrored
        // quad merely changes the sign.
        area2 += xs[i] * ys[j] - xs[j] * ys[i];
    }
    if (area2 == 0) {
        return {};
    }
    auto [minX, maxX] = std::minmax({xs[0], xs[1], xs[2], xs[3]});
    auto [minY, maxY] = std::minmax({ys[0], ys[1], ys[2], ys[3]});
    // Pixels whose centres (256 p + 128) fall within the corners' extent.
    auto firstCentre = [](int64_t v) { return -floorDiv(SUBPIXELS / 2 - v, SUBPIXELS); };
    auto lastCentre = [](int64_t v) { return floorDiv(v - SUBPIXELS / 2, SUBPIXELS); };
    // The + 1 makes the far edges exclusive. A centre exactly on the far edge is kept here: 0.5 to
    // 2.5 spans pixels 0 to 2, one more than clipBox takes.
    PixelRect box{int(firstCentre(minX)), int(firstCentre(minY)), int(lastCentre(maxX) + 1),
                  int(lastCentre(maxY) + 1)};
    // A sliver between two centres, such as 0.6 to 0.9, starts and ends at 1 and so holds no
    // pixel.
    return box.isEmpty() ? PixelRect{} : box;
}

PixelRect clipBox(const Affine& transform, const Rect& rect) {
    Rect r = transform.applyToRect(rect);
    if (!std::isfinite(r.minX()) || !std::isfinite(r.minY()) || !std::isfinite(r.maxX()) ||
        !std::isfinite(r.maxY())) {
        return {};
    }
    // Keeps the later conversion to int within range for huge but finite boxes.
    auto clampInt = [](double v) { return std::clamp(v, -1e9, 1e9); };
    PixelRect p{firstPixel(float(clampInt(r.minX()))), firstPixel(float(clampInt(r.minY()))),
                firstPixel(float(clampInt(r.maxX()))), firstPixel(float(clampInt(r.maxY())))};
    return p.isEmpty() ? PixelRect{} : p;
}

} // namespace engine
