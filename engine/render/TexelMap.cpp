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
    return side > 1 ? std::bit_width(unsigned(side)) - 1 : 0;
}

int TexelMap::mipLevel(int width, int height) const {
    double rho2 = std::max(uA * uA + vA * vA, uC * uC + vC * vC);
    int top = maxMipLevel(width, height);
    int level = 0;
    while (level < top && rho2 >= double(uint64_t(1) << (2 * level + 1))) {
        ++level;
    }
    return level;
}

std::optional<TexelMap> texelMapOf(const Affine& transform, const TexturedQuad& quad) {
    if (!quad.texture || quad.source.isEmpty() || quad.dest.isEmpty()) {
        return std::nullopt;
    }
    // Pixel -> node space.
    double a = transform.a, b = transform.b, cc = transform.c, d = transform.d;
    double det = a * d - b * cc;
    if (det == 0 || !std::isfinite(det)) {
        return std::nullopt;
    }
    double ia = d / det, ib = -b / det, ic = -cc / det, id = a / det;
    double itx = -(ia * transform.tx + ic * transform.ty);
    double ity = -(ib * transform.tx + id * transform.ty);
    // Node space -> texels of level 0, flips included.
    const Rect& s = quad.source;
    const Rect& r = quad.dest;
    double ku = double(s.size.width) / r.size.width, kv = double(s.size.height) / r.size.height;
    double su = quad.flipX ? -ku : ku, sv = quad.flipY ? -kv : kv;
    double cu = quad.flipX ? s.minX() + ku * r.maxX() : s.minX() - ku * r.minX();
    double cv = quad.flipY ? s.minY() + kv * r.maxY() : s.minY() - kv * r.minY();
    TexelMap m;
    m.uA = su * ia;
    m.uC = su * ic;
    m.uT = su * itx + cu;
    m.vA = sv * ib;
    m.vC = sv * id;
    m.vT = sv * ity + cv;
    return m;
}

} // namespace engine
