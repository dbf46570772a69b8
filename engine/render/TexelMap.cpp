// The inverse of the quad's transform composed with the source rectangle, in double.
#include "engine/render/TexelMap.h"

#include "engine/render/Texture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace engine {

int maxMipLevel(int width, int height) {
    // The times the longer side halves before it reaches 1.
    int side = std::max(width, height);
    // bit_width - 1 is the floor of log2: a side of 5 gives 3 - 1 = 2 (5, 2, 1). Sides of 1 or
    // less stop at 0 before the unsigned conversion.
    return side > 1 ? std::bit_width(unsigned(side)) - 1 : 0;
}

int TexelMap::mipLevel(int width, int height) const {
    double rho2 = std::max(uA * uA + vA * vA, uC * uC + vC * vC);
    int top = maxMipLevel(width, height);
    int level = 0;
    // Squared lengths are compared with 2^(2 level + 1), the square of 2^(level + 0.5), so
    // rounding needs no root or logarithm. A footprint of 3 has rho2 = 9, which passes 2 and 8 but
    // not 32: level 2.
    while (level < top && rho2 >= double(uint64_t(1) << (2 * level + 1))) {
        ++level;
    }
    return level;
}

std::optional<TexelMapShape> texelMapShapeOf(const Affine& transform, const TexturedQuad& quad) {
    if (!quad.texture || quad.source.isEmpty() || quad.dest.isEmpty()) {
        return std::nullopt;
    }
    // Pixel -> node space.
    double a = transform.a, b = transform.b, cc = transform.c, d = transform.d;
    double det = a * d - b * cc;
    // Also turns away NaN and infinity, which would spread into every coefficient below.
    if (det == 0 || !std::isfinite(det)) {
        return std::nullopt;
    }
    TexelMapShape m;
    m.ia = d / det;
    m.ib = -b / det;
    m.ic = -cc / det;
    m.id = a / det;
    // Node space -> texels of level 0, flips included.
    const Rect& s = quad.source;
    const Rect& r = quad.dest;
    double ku = double(s.size.width) / r.size.width, kv = double(s.size.height) / r.size.height;
    m.su = quad.flipX ? -ku : ku;
    m.sv = quad.flipY ? -kv : kv;
    // Flipped, the source's left edge lands on dest's right edge: source 0..10 on dest 0..20 gives
    // u = 10 - 0.5 x.
    m.cu = quad.flipX ? s.minX() + ku * r.maxX() : s.minX() - ku * r.minX();
    m.cv = quad.flipY ? s.minY() + kv * r.maxY() : s.minY() - kv * r.minY();
    return m;
}

TexelMap TexelMapShape::at(double tx, double ty) const {
    // The inverse's translation: (tx, ty) must map back to the node's origin.
    double itx = -(ia * tx + ic * ty);
    double ity = -(ib * tx + id * ty);
    TexelMap m;
    m.uA = su * ia;
    m.uC = su * ic;
    m.uT = su * itx + cu;
    m.vA = sv * ib;
    m.vC = sv * id;
    m.vT = sv * ity + cv;
    return m;
}

std::optional<TexelMap> texelMapOf(const Affine& transform, const TexturedQuad& quad) {
    std::optional<TexelMapShape> shape = texelMapShapeOf(transform, quad);
    if (!shape) {
        return std::nullopt;
    }
    return shape->at(transform.tx, transform.ty);
}

} // namespace engine
