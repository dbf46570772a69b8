// One quad made ready for the span kernels: its coverage, colour and blend, and for a
// textured quad the mip level and the fixed-point map from pixels to texels.
#pragma once

#include "engine/core/Affine.h"
#include "engine/core/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/TexelMap.h"
#include "engine/render/software/Coverage.h"
#include "engine/render/software/SpanKernels.h"

namespace engine::raster {

struct PreparedQuad {
    Coverage coverage;
    Shade shade;
    // Null for a solid quad.
    const Texture* texture = nullptr;
    int level = 0;
    // Sample position (see TexturedSpan) at pixel (x, y): u0 + ux x + uy y, likewise v.
    int64_t u0 = 0, ux = 0, uy = 0;
    int64_t v0 = 0, vx = 0, vy = 0;
    // Texels land one to one on pixels (no scale, rotation or sub-pixel shift).
    bool aligned = false;
};

// The texel set-up of the last textured quad prepared with it, for the next one that
// differs from it only in position: a stroke's prints share everything else.
struct ShapeMemo {
    // What it was worked out for: the transform's linear part, the quad's rectangles and
    // flips and the texture's size, compared bit for bit.
    float linear[4] = {};
    float rects[8] = {};
    bool flipX = false, flipY = false;
    int width = 0, height = 0;
    bool valid = false;

    TexelMapShape shape;
    int level = 0;
    double scaleU = 1, scaleV = 1;
    int64_t ux = 0, uy = 0, vx = 0, vy = 0;
};

// False when the quad would draw nothing. `memo`, when given, is used and updated.
bool prepareSolid(const Affine& transform, const Rect& rect, Color4B color, BlendFunc blend,
                  PreparedQuad& out);
bool prepareTextured(const Affine& transform, const TexturedQuad& quad, PreparedQuad& out,
                     ShapeMemo* memo = nullptr);

// Whether `transform` has the linear part `memo` was worked out for, bit for bit.
bool sharesShape(const ShapeMemo& memo, const Affine& transform);
// The coverage and first sample position (u0, v0) that prepareTextured gives a quad with
// `dest` under `transform`, whose texel set-up `memo` holds (sharesShape): the work that
// depends on the quad's position alone. False when it would draw nothing.
bool moveTextured(const Affine& transform, const Rect& dest, const ShapeMemo& memo,
                  Coverage& coverage, int64_t& u0, int64_t& v0);

// Draws into `target` within `clip`; `texels` is level `quad.level` of the texture, or,
// when `framed`, its FramedTexels copy (only for a quad that is not aligned).
void rasterize(const PreparedQuad& quad, const TexelView& texels, const SurfaceView& target,
               const PixelRect& clip, const SpanKernels& kernels, bool framed = false);

} // namespace engine::raster
