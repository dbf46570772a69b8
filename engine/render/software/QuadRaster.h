// One quad made ready for the span kernels: its coverage, colour and blend, and for a
// textured quad the mip level and the fixed-point map from pixels to texels.
#pragma once

#include "engine/core/Affine.h"
#include "engine/core/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/TexelMap.h"
#include "engine/render/software/Coverage.h"
#include "engine/render/software/SpanKernels.h"

#include <cmath>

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

    // The first sample along u and along v at a translation (tx, ty), each
    // (s -(x tx + y ty) + origin + halfA + halfC) level - 1/2 + 1/512: the sums of
    // TexelMapShape::at and of the shift to the lower texel, in the same order, with
    // what does not depend on the translation worked out once.
    struct SampleAxis {
        double x = 0, y = 0, s = 1, origin = 0, halfA = 0, halfC = 0, level = 1;
    };
    SampleAxis u, v;
    int level = 0;
    int64_t ux = 0, uy = 0, vx = 0, vy = 0;
    // The quad's corners under the linear part alone: a print's corners are these plus
    // its translation, the same sums in the same order as the whole transform's.
    Vec2 corners[4];
};

// False when the quad would draw nothing. `memo`, when given, is used and updated.
bool prepareSolid(const Affine& transform, const Rect& rect, Color4B color, BlendFunc blend,
                  PreparedQuad& out);
bool prepareTextured(const Affine& transform, const TexturedQuad& quad, PreparedQuad& out,
                     ShapeMemo* memo = nullptr);

// Whether `transform` has the linear part `memo` was worked out for, bit for bit.
bool sharesShape(const ShapeMemo& memo, const Affine& transform);
// The coverage and first sample position (u0, v0) that prepareTextured gives the quad
// `memo` was worked out for under `transform`, which shares its shape (sharesShape): the
// work that depends on the quad's position alone. False when it would draw nothing.
bool moveTextured(const Affine& transform, const ShapeMemo& memo, Coverage& coverage, int64_t& u0,
                  int64_t& v0);

// Which prints of the shape `memo` sample inside `texels` at every pixel they cover,
// given their translation and where they sample at pixel (0, 0) (u0 and v0 as the
// kernels take them). A sample is affine in the pixel, and the covered pixels' centres
// lie within the corners as snapped, within 1/256 pixel of the float corners while
// those stay within REACH: the samples at the corners bound the rest. Worked out in
// double precision with a margin of 1/256 texel, far more than the sums' rounding, so
// that `holds` errs only towards false.
class SamplesInside {
public:
    SamplesInside(const ShapeMemo& memo, const TexelView& texels);
    bool holds(const Affine& transform, int64_t u0, int64_t v0) const {
        return std::fabs(transform.tx) < REACH && std::fabs(transform.ty) < REACH &&
               within(transform, u0, ux_, uy_, lowU_, highU_) &&
               within(transform, v0, vx_, vy_, lowV_, highV_);
    }

private:
    // Corners and translations are this far from the origin at most, so that a corner's
    // float sum rounds by at most 1/1024 pixel.
    static constexpr float REACH = 8192;

    // The sample at the pixel whose centre is the translation: the corners' lie a
    // fixed step from it.
    static bool within(const Affine& m, int64_t s0, double sx, double sy, double low, double high) {
        double s = double(s0) + sx * (double(m.tx) - 0.5) + sy * (double(m.ty) - 0.5);
        return s >= low && s <= high;
    }

    double ux_, uy_, vx_, vy_;
    double lowU_, highU_, lowV_, highV_;
};

// Draws into `target` within `clip`; `texels` is level `quad.level` of the texture, or,
// when `framed`, its FramedTexels copy (only for a quad that is not aligned).
void rasterize(const PreparedQuad& quad, const TexelView& texels, const SurfaceView& target,
               const PixelRect& clip, const SpanKernels& kernels, bool framed = false);

} // namespace engine::raster
