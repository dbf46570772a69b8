// Two layers that sample their textures alike, drawn in one pass where the layers between
// them draw nothing: the board's colour and its dust where the child's drawing between
// them is clear, the six layers of a board at its design size. The pass writes the
// target once where the two would write it, read it back and write it again.
#pragma once

#include "engine/render/PixelRect.h"
#include "engine/render/Surface.h"
#include "engine/render/software/QuadRaster.h"
#include "engine/render/software/SpanKernels.h"

namespace engine::raster {

// Whether `over`, drawn after `under`, can be drawn with it in one pass: both upright,
// untinted and drawn over, from textures of one size, with the same coverage and the
// same sample positions.
bool drawnAlike(const PreparedQuad& under, const TexelView& underTexels, const PreparedQuad& over,
                const TexelView& overTexels);

// Draws the runs of `quad` (either of the pair) within `area`: `under`'s texels and then
// `over`'s, through kernels.texturedPair.
void rasterizePair(const PreparedQuad& quad, const TexelView& under, const TexelView& over,
                   const SurfaceView& target, const PixelRect& area, const SpanKernels& kernels);

} // namespace engine::raster
