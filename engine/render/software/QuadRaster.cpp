// Quad set-up: corners through the transform, the inverse map to texels in double
// precision quantised once to 32.32 fixed point (so every pixel's sample position is
// exact integer arithmetic), and the mip level from the map's scale.
#include "engine/render/software/QuadRaster.h"

#include "engine/render/TexelMap.h"
#include "engine/render/Texture.h"

#include <cmath>
#include <cstring>

namespace engine::raster {
namespace {

constexpr double ONE = 4294967296.0; // 1.0 in 32.32
// Texel positions beyond this are nonsense from a degenerate transform; nothing is drawn.
constexpr double MAX_TEXELS = 1 << 24;
constexpr double MAX_TEXELS_PER_PIXEL = 1 << 16;

int64_t fixed(double v) {
    return roundToInt64(v * ONE);
}

BlendMode modeOf(BlendFunc blend, BlendFunc& used) {
    used = usableBlend(blend);
    return classifyBlend(used);
}

// Every field but the coverage, which setup() fills: no need to clear its edge arrays.
void reset(PreparedQuad& q) {
    q.shade = Shade();
    q.texture = nullptr;
    q.level = 0;
    q.u0 = q.ux = q.uy = q.v0 = q.vx = q.vy = 0;
    q.aligned = false;
}

void corners(const Affine& m, const Rect& r, Vec2* out) {
    out[0] = m.apply({r.minX(), r.minY()});
    out[1] = m.apply({r.maxX(), r.minY()});
    out[2] = m.apply({r.maxX(), r.maxY()});
    out[3] = m.apply({r.minX(), r.maxY()});
}

// At the centre of pixel (0, 0), less half a texel to reach the lower texel, plus half
// a weight step so that the 8-bit weight is rounded rather than truncated: a sample
// exactly at a texel centre reads that texel alone.
double sampleAlong(const ShapeMemo::SampleAxis& a, double tx, double ty) {
    constexpr double HALF_STEP = 1.0 / 512;
    return (a.s * -(a.x * tx + a.y * ty) + a.origin + a.halfA + a.halfC) * a.level - 0.5 +
           HALF_STEP;
}

bool firstSample(const ShapeMemo& m, const Affine& transform, int64_t& u0, int64_t& v0) {
    double u = sampleAlong(m.u, transform.tx, transform.ty);
    double v = sampleAlong(m.v, transform.tx, transform.ty);
    if (!(std::fabs(u) < MAX_TEXELS) || !(std::fabs(v) < MAX_TEXELS)) {
        return false;
    }
    u0 = fixed(u);
    v0 = fixed(v);
    return true;
}

} // namespace

bool prepareSolid(const Affine& transform, const Rect& rect, Color4B color, BlendFunc blend,
                  PreparedQuad& out) {
    reset(out);
    if (rect.isEmpty()) {
        return false;
    }
    out.shade.mode = modeOf(blend, out.shade.func);
    premultipliedColor(color.r, color.g, color.b, color.a, out.shade.color);
    if (out.shade.mode == BlendMode::Over && color.a == 0) {
        return false;
    }
    Vec2 c[4];
    corners(transform, rect, c);
    return out.coverage.setup(c, 4);
}

bool prepareTextured(const Affine& transform, const TexturedQuad& quad, PreparedQuad& out,
                     ShapeMemo* memo) {
    reset(out);
    const Texture* texture = quad.texture;
    if (!texture || !texture->getData() || quad.source.isEmpty() || quad.dest.isEmpty()) {
        return false;
    }
    out.texture = texture;
    out.shade.mode = modeOf(quad.blend, out.shade.func);
    premultipliedColor(quad.color.r, quad.color.g, quad.color.b, quad.color.a, out.shade.color);
    out.shade.modulate = quad.color != Color4B(255, 255, 255, 255);
    if (out.shade.mode == BlendMode::Over && quad.color.a == 0) {
        return false;
    }
    Vec2 c[4];
    corners(transform, quad.dest, c);
    if (!out.coverage.setup(c, 4)) {
        return false;
    }

    ShapeMemo local;
    ShapeMemo& m = memo ? *memo : local;
    int w0 = texture->getPixelsWide(), h0 = texture->getPixelsHigh();
    const float linear[4] = {transform.a, transform.b, transform.c, transform.d};
    const float rects[8] = {quad.source.origin.x,    quad.source.origin.y, quad.source.size.width,
                            quad.source.size.height, quad.dest.origin.x,   quad.dest.origin.y,
                            quad.dest.size.width,    quad.dest.size.height};
    if (!m.valid || std::memcmp(m.linear, linear, sizeof linear) != 0 ||
        std::memcmp(m.rects, rects, sizeof rects) != 0 || m.flipX != quad.flipX ||
        m.flipY != quad.flipY || m.width != w0 || m.height != h0) {
        m.valid = false;
        std::optional<TexelMapShape> shape = texelMapShapeOf(transform, quad);
        if (!shape) {
            return false;
        }
        TexelMap map = shape->at(0, 0);
        int level = map.mipLevel(w0, h0);
        double scaleU = double(std::max(1, w0 >> level)) / w0;
        double scaleV = double(std::max(1, h0 >> level)) / h0;
        double steps[4] = {map.uA * scaleU, map.uC * scaleU, map.vA * scaleV, map.vC * scaleV};
        for (double step : steps) {
            if (!(std::fabs(step) < MAX_TEXELS_PER_PIXEL)) {
                return false;
            }
        }
        std::memcpy(m.linear, linear, sizeof linear);
        std::memcpy(m.rects, rects, sizeof rects);
        m.flipX = quad.flipX;
        m.flipY = quad.flipY;
        m.width = w0;
        m.height = h0;
        const TexelMapShape& t = *shape;
        m.u = {t.ia, t.ic, t.su, t.cu, 0.5 * map.uA, 0.5 * map.uC, scaleU};
        m.v = {t.ib, t.id, t.sv, t.cv, 0.5 * map.vA, 0.5 * map.vC, scaleV};
        m.level = level;
        m.ux = fixed(steps[0]);
        m.uy = fixed(steps[1]);
        m.vx = fixed(steps[2]);
        m.vy = fixed(steps[3]);
        // Adding -0 leaves every sum as it was, a -0 included.
        corners(Affine{transform.a, transform.b, transform.c, transform.d, -0.0f, -0.0f}, quad.dest,
                m.corners);
        m.valid = true;
    }
    out.level = m.level;
    if (!firstSample(m, transform, out.u0, out.v0)) {
        return false;
    }
    out.ux = m.ux;
    out.uy = m.uy;
    out.vx = m.vx;
    out.vy = m.vy;
    constexpr int64_t STEP = int64_t(1) << 32;
    out.aligned = out.ux == STEP && out.uy == 0 && out.vx == 0 &&
                  (out.vy == STEP || out.vy == -STEP) && (uint32_t(out.u0) >> 24) == 0 &&
                  (uint32_t(out.v0) >> 24) == 0;
    return true;
}

bool sharesShape(const ShapeMemo& memo, const Affine& transform) {
    const float linear[4] = {transform.a, transform.b, transform.c, transform.d};
    return memo.valid && std::memcmp(memo.linear, linear, sizeof linear) == 0;
}

bool moveTextured(const Affine& transform, const ShapeMemo& memo, Coverage& coverage, int64_t& u0,
                  int64_t& v0) {
    Vec2 c[4];
    for (int i = 0; i < 4; ++i) {
        c[i] = {memo.corners[i].x + transform.tx, memo.corners[i].y + transform.ty};
    }
    return coverage.setup(c, 4) && firstSample(memo, transform, u0, v0);
}

SamplesInside::SamplesInside(const ShapeMemo& memo, const TexelView& texels)
    : ux_(double(memo.ux)), uy_(double(memo.uy)), vx_(double(memo.vx)), vy_(double(memo.vy)) {
    // A sample's texel pair starts at 0 at the least, at the last but one texel at most.
    const double margin = ONE / 256;
    double lowU = 0, highU = 0, lowV = 0, highV = 0;
    bool near = true;
    for (int i = 0; i < 4; ++i) {
        near &= std::fabs(memo.corners[i].x) < REACH && std::fabs(memo.corners[i].y) < REACH;
        double u = ux_ * memo.corners[i].x + uy_ * memo.corners[i].y;
        double v = vx_ * memo.corners[i].x + vy_ * memo.corners[i].y;
        lowU = i == 0 ? u : std::min(lowU, u);
        highU = i == 0 ? u : std::max(highU, u);
        lowV = i == 0 ? v : std::min(lowV, v);
        highV = i == 0 ? v : std::max(highV, v);
    }
    // Snapping moves a corner by up to 1/512 pixel each way, the float sum of a corner
    // within REACH by up to 1/1024 more.
    const double slackU = (std::fabs(ux_) + std::fabs(uy_)) / 256;
    const double slackV = (std::fabs(vx_) + std::fabs(vy_)) / 256;
    lowU_ = margin + slackU - lowU;
    highU_ = (texels.width - 1) * ONE - margin - slackU - highU;
    lowV_ = margin + slackV - lowV;
    highV_ = (texels.height - 1) * ONE - margin - slackV - highV;
    if (!near) {
        lowU_ = 1;
        highU_ = 0;
    }
}

void rasterize(const PreparedQuad& quad, const TexelView& texels, const SurfaceView& target,
               const PixelRect& clip, const SpanKernels& kernels, bool framed) {
    PixelRect area = clip.intersection(target.bounds());
    if (!quad.texture) {
        quad.coverage.forEachSpan(area, [&](int y, int x0, int x1) {
            kernels.solid(target.row(y) + ptrdiff_t(x0) * 4, x1 - x0, quad.shade);
        });
        return;
    }
    if (!texels.isValid()) {
        return;
    }
    // The frame puts texel (0, 0) of the level one texel in.
    const int64_t shift = framed ? int64_t(1) << 32 : 0;
    const TexelSteps steps{quad.u0 + shift, quad.ux, quad.uy, quad.v0 + shift, quad.vx, quad.vy};
    if (framed && kernels.framed) {
        const FramedPrint print{&quad.coverage, area, steps};
        kernels.framed(&print, 1, texels, target, quad.shade);
        return;
    }
    // Runs are handed to the kernel in batches; rows never overlap, so their order is free.
    constexpr int BATCH = 64;
    TexturedSpan batch[BATCH];
    int batched = 0;
    auto flush = [&] {
        if (batched > 0) {
            kernels.textured(batch, batched, texels, quad.shade);
            batched = 0;
        }
    };
    quad.coverage.forEachSpan(area, [&](int y, int x0, int x1) {
        TexturedSpan span = spanAt(steps, target, y, x0, x1);
        if (quad.aligned) {
            int64_t tx = span.u >> 32, ty = span.v >> 32;
            if (tx >= 0 && tx + span.count <= texels.width && ty >= 0 && ty < texels.height) {
                kernels.aligned(span.dst, texels.row(int(ty)) + tx * 4, span.count, quad.shade);
                return;
            }
        }
        batch[batched++] = span;
        if (batched == BATCH) {
            flush();
        }
    });
    flush();
}

} // namespace engine::raster
