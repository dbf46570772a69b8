// The per-pixel work of the software renderer: runs of pixels of one row, sampled,
// tinted and blended. A portable set and the SIMD sets (SSE2 and AVX2 on x86, NEON on
// ARM) compute the same bits; which one runs is chosen at run time so that tests can
// hold them against each other.
#pragma once

#include "engine/render/Surface.h"
#include "engine/render/software/BlendMath.h"
#include "engine/render/software/Coverage.h"

#include <cstdint>
#include <vector>

namespace engine::raster {

struct Shade {
    // Premultiplied: the vertex colour of a textured quad, the colour of a solid one.
    uint8_t color[4] = {255, 255, 255, 255};
    // False when the vertex colour is opaque white and texels pass unchanged.
    bool modulate = false;
    BlendMode mode = BlendMode::Over;
    BlendFunc func;
};

// A run of `count` pixels of a textured quad. Sample positions are in texels, 32.32
// fixed point, already shifted so that the integer part is the lower of the two texels
// blended and the top 8 fraction bits are the weight of the upper one. (du, dv) steps
// from one pixel to the next; it is the same for every run of a quad. No default values:
// a quad's batch of runs is filled as it goes, not cleared first.
struct TexturedSpan {
    uint8_t* dst;
    int count;
    int64_t u, v;
    int64_t du, dv;
};

// Where a quad samples its texture (see TexturedSpan) at pixel (x, y): u0 + ux x + uy y,
// likewise v.
struct TexelSteps {
    int64_t u0, ux, uy;
    int64_t v0, vx, vy;
};

// The run of pixels x0 <= x < x1 of row y of `target`.
inline TexturedSpan spanAt(const TexelSteps& s, const SurfaceView& target, int y, int x0, int x1) {
    return {target.row(y) + ptrdiff_t(x0) * 4, x1 - x0, s.u0 + s.ux * x0 + s.uy * y,
            s.v0 + s.vx * x0 + s.vy * y,       s.ux,    s.vx};
}

// Bilinear sample with clamp-to-edge at a 32.32 position (see TexturedSpan).
inline void sampleBilinear(const TexelView& t, int64_t u, int64_t v, uint8_t* out) {
    int64_t x = u >> 32, y = v >> 32;
    uint32_t fx = uint32_t(u) >> 24, fy = uint32_t(v) >> 24;
    int xa = int(std::clamp<int64_t>(x, 0, t.width - 1));
    int xb = int(std::clamp<int64_t>(x + 1, 0, t.width - 1));
    int ya = int(std::clamp<int64_t>(y, 0, t.height - 1));
    int yb = int(std::clamp<int64_t>(y + 1, 0, t.height - 1));
    const uint8_t* t00 = t.row(ya) + xa * 4;
    const uint8_t* t10 = t.row(ya) + xb * 4;
    const uint8_t* t01 = t.row(yb) + xa * 4;
    const uint8_t* t11 = t.row(yb) + xb * 4;
    for (int c = 0; c < 4; ++c) {
        uint32_t lower = (t00[c] * (256 - fx) + t10[c] * fx + 128) >> 8;
        uint32_t upper = (t01[c] * (256 - fx) + t11[c] * fx + 128) >> 8;
        out[c] = static_cast<uint8_t>((lower * (256 - fy) + upper * fy + 128) >> 8);
    }
}

// One small quad drawn from a level framed with its edge texels (FramedTexels): its
// coverage within `area` and where it samples the framed level.
struct FramedPrint {
    const Coverage* coverage;
    PixelRect area;
    TexelSteps steps;
    // Every sample of the print is known to lie inside the level: no run needs its ends
    // checked.
    bool inside = false;
};

struct SpanKernels {
    const char* name;
    // The runs of one quad, handed over together so that what holds for the whole quad
    // is worked out once.
    void (*textured)(const TexturedSpan* spans, int count, const TexelView& texels,
                     const Shade& shade);
    // Texels that land one to one on pixels: no filtering.
    void (*aligned)(uint8_t* dst, const uint8_t* src, int count, const Shade& shade);
    void (*solid)(uint8_t* dst, int count, const Shade& shade);
    // Small quads drawn one after another, each straight from its coverage, from a framed
    // level so that nearly every sample lies inside it: chalk prints of a few short runs,
    // the prints of a stroke sharing their texels, shade and steps (all but u0 and v0).
    // Null in a set that takes such quads through `textured`.
    void (*framed)(const FramedPrint* prints, int count, const TexelView& texels,
                   const SurfaceView& target, const Shade& shade);
};

const SpanKernels& scalarSpanKernels();
// Null on machines without SSE2, or without AVX2; NEON on 64-bit ARM.
const SpanKernels* sse2SpanKernels();
const SpanKernels* avx2SpanKernels();
const SpanKernels* neonSpanKernels();
// The SIMD sets this machine has, widest last.
const std::vector<const SpanKernels*>& simdSpanKernels();

// The set in use: the widest the machine has, unless SIMD is switched off or a set is
// chosen (tests and benchmarks hold the sets against each other).
const SpanKernels& activeSpanKernels();
void setSimdEnabled(bool enabled);
bool isSimdEnabled();
// Null restores the default choice.
void useSpanKernels(const SpanKernels* kernels);

} // namespace engine::raster
