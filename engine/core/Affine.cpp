/*
 * Builds rotations, inverts transforms and bounds transformed rectangles.
 */
#include "engine/core/Affine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

Affine Affine::rotationDegreesClockwise(float degrees) {
    // Exact quarter turns keep texel-exact mappings free of rounding noise.
    float s, co;
    float turns = degrees / 90.0f;
    if (turns == std::floor(turns)) {
        // Adding 4 brings negative turns into 0..3: -90 degrees gives -1, then 3, with sine 1 and
        // cosine 0.
        int q = (static_cast<int>(turns) % 4 + 4) % 4;
        // Sine of the counter-clockwise angle, since nodes turn clockwise.
        static constexpr float sines[] = {0, -1, 0, 1};
        static constexpr float cosines[] = {1, 0, -1, 0};
        s = sines[q];
        co = cosines[q];
    } else {
        double r = -static_cast<double>(degrees) * std::numbers::pi / 180.0;
        s = static_cast<float>(std::sin(r));
        co = static_cast<float>(std::cos(r));
    }
    return {co, s, -s, co, 0, 0};
}

Affine Affine::inverse() const {
    float det = a * d - b * c;
    // A transform that flattens the plane, such as a scale by 0, cannot be undone; callers get the
    // identity instead.
    if (det == 0) {
        return identity();
    }
    float inv = 1.0f / det;
    Affine r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
    // The translation is undone through the inverted matrix: scaling by 2 with tx 10 gives a = 0.5
    // and tx = -5, so 30 maps back to 10.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Rect Affine::applyToRect(const Rect& r) const {
    Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                 apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    // A turn can make any corner the extreme one: a 2 by 1 box at the origin turned 90 degrees
    // clockwise becomes (0, -2, 1, 2).
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace engine
