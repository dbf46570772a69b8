// Where a textured quad samples its texture: the affine map from target pixels to texels
// of level 0 (flips included), and the mip level it draws from. Every backend and the
// frame damage work from the same numbers.
#pragma once

#include "engine/core/Affine.h"
#include "engine/render/Renderer.h"

#include <optional>

namespace engine {

struct TexelMap {
    // At target point (x, y): u = uA x + uC y + uT, v = vA x + vC y + vT.
    double uA = 0, uC = 0, uT = 0;
    double vA = 0, vC = 0, vT = 0;

    // The rounded log2 of the larger footprint of a pixel, as GL_LINEAR_MIPMAP_NEAREST
    // picks it, for a texture of width x height.
    int mipLevel(int width, int height) const;
};

// The part of a texel map that does not depend on where the quad lies: the inverse of
// the transform's linear part and the map from node space to texels. Quads that differ
// only in position (a stroke's prints) share it; at() adds the position.
struct TexelMapShape {
    double ia = 1, ib = 0, ic = 0, id = 1;
    double su = 1, sv = 1, cu = 0, cv = 0;

    TexelMap at(double tx, double ty) const;
};

// None when the quad has no texture, no area or a transform that cannot be inverted.
std::optional<TexelMapShape> texelMapShapeOf(const Affine& transform, const TexturedQuad& quad);
std::optional<TexelMap> texelMapOf(const Affine& transform, const TexturedQuad& quad);

// Highest mip level there is for a texture of that size (each side halved, never below 1).
int maxMipLevel(int width, int height);

} // namespace engine
