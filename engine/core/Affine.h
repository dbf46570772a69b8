// 2-D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
#pragma once

#include "engine/core/Geometry.h"

namespace engine {

struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Affine identity() { return {}; }
    static constexpr Affine translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static constexpr Affine scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Clockwise rotation in degrees, as nodes rotate.
    static Affine rotationDegreesClockwise(float degrees);

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Applies `this` after `inner`: (this * inner)(p) = this(inner(p)).
    constexpr Affine operator*(const Affine& m) const {
        return {a * m.a + c * m.b, b * m.a + d * m.b,        a * m.c + c * m.d,
                b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
    }
    Affine inverse() const;
    // Axis-aligned box of a rectangle's four transformed corners.
    Rect applyToRect(const Rect& r) const;
    constexpr bool operator==(const Affine&) const = default;
};

} // namespace engine
