#include "engine/render/software/LayerPairs.h"


namespace engine::raster {

bool drawnAlike(const PreparedQuad& under, const TexelView& underTexels, const PreparedQuad& over,
                const TexelView& overTexels) {
    auto plainUpright = [](const PreparedQuad& q, const TexelView& t) {
        return q.texture && t.isValid() && !q.aligned && q.uy == 0 && q.vx == 0 &&
               q.shade.mode == BlendMode::Over && !q.shade.modulate;
    };
    // An upright quad covers the whole of its bounds, so equal bounds are equal coverage.
    return plainUpright(under, underTexels) && plainUpright(over, overTexels) &&
           underTexels.width == overTexels.width && underTexels.height == overTexels.height &&
           under.u0 == over.u0 && under.ux == over.ux && under.v0 == over.v0 &&
           under.vy == over.vy && under.coverage.bounds() == over.coverage.bounds();
}

void rasterizePair(const PreparedQuad& quad, const TexelView& under, const TexelView& over,
                   const SurfaceView& target, const PixelRect& area, const SpanKernels& kernels) {
    const TexelSteps steps{quad.u0, quad.ux, quad.uy, quad.v0, quad.vx, quad.vy};
    constexpr int BATCH = 64;
    TexturedSpan batch[BATCH];
    int batched = 0;
    auto flush = [&] {
        if (batched > 0) {
            kernels.texturedPair(batch, batched, under, over);
            batched = 0;
        }
    };
    quad.coverage.forEachSpan(area.intersection(target.bounds()), [&](int y, int x0, int x1) {
        batch[batched++] = spanAt(steps, target, y, x0, x1);
        if (batched == BATCH) {
            flush();
        }
    });
    flush();
}

} // namespace engine::raster
