// The SIMD span kernels, written once over a register of 16-bit lanes: the narrow set
// (SSE2 on x86, NEON on ARM) runs them in one 128-bit register, AVX2 in two lanes side by
// side. Every operation stays inside its 128-bit lane, so each lane computes what the
// narrow kernels compute, bit for bit the arithmetic of BlendMath.h and sampleBilinear.
// Included by one source file per instruction set; everything here has internal linkage,
// so code built for AVX2 never reaches the SSE2 path. Leftover pixels of an AVX2 run go
// through the narrow forms.
#pragma once

#include "engine/render/software/SpanKernels.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include "engine/render/software/SpanLanesSse2.h"
#elif defined(__ARM_NEON)
#include "engine/render/software/SpanLanesNeon.h"
#endif

namespace engine::raster {
namespace {

// What holds for every run of one quad, worked out once: the vertex colour in lanes and
// the step of the weights' fractions, for SSE2 registers and for V's.
template <class V> struct RunConstants {
    Narrow::Reg color2, step2;
    typename V::Reg color, step;

    RunConstants(const Shade& shade, int64_t du, int64_t dv)
        : color2(Narrow::colorLanes(shade.color)), step2(Narrow::fractionStep2(du, dv)),
          color(V::colorLanes(shade.color)), step(V::fractionStep(step2)) {}
    RunConstants(Narrow::Reg c2, Narrow::Reg s2, typename V::Reg c, typename V::Reg s)
        : color2(c2), step2(s2), color(c), step(s) {}
    RunConstants<Narrow> narrow() const { return {color2, step2, color2, step2}; }
};

// round(x / 255) in every 16-bit lane, x <= 255 * 255: ((x + 128) * 257) >> 16 equals
// div255's (t + (t >> 8)) >> 8 over that whole range.
template <class V> inline typename V::Reg div255x(typename V::Reg x) {
    return V::mulhiu16(V::add16(x, V::splat16(128)), V::splat16(257));
}

// Source and destination pixels in 16-bit lanes; the result is packed with unsigned
// saturation, which is the clamp to 255.
template <class V, BlendMode M>
inline typename V::Reg blend16(typename V::Reg s16, typename V::Reg d16) {
    if constexpr (M == BlendMode::Copy) {
        return s16;
    } else {
        auto keep = V::sub16(V::splat16(255), V::alphaOf(s16));
        auto kept = div255x<V>(V::mullo16(d16, keep));
        if constexpr (M == BlendMode::Over) {
            return V::add16(s16, kept);
        } else {
            return kept;
        }
    }
}

template <class V, BlendMode M, bool Modulate>
inline typename V::Reg shade16(typename V::Reg s16, typename V::Reg d16, typename V::Reg color) {
    if constexpr (Modulate) {
        s16 = div255x<V>(V::mullo16(s16, color));
    }
    return blend16<V, M>(s16, d16);
}

// One pixel through the narrow forms (tails of rows).
template <BlendMode M, bool Modulate>
inline void shadeOne(uint8_t* dst, const uint8_t* src, Narrow::Reg color) {
    Narrow::storePixel16(dst, shade16<Narrow, M, Modulate>(Narrow::loadPixel16(src),
                                                           Narrow::loadPixel16(dst), color));
}

// --- texel-aligned rows -----------------------------------------------------------------

template <class V, BlendMode M, bool Modulate>
void alignedRow(uint8_t* dst, const uint8_t* src, int count, const Shade& shade) {
    constexpr int STEP = 2 * V::PIXELS;
    const auto zero = V::zero();
    const auto color = V::colorLanes(shade.color);
    const auto alphaMask = V::splat32(int(0xFF000000u));
    int i = 0;
    for (; i + STEP <= count; i += STEP, src += 4 * STEP, dst += 4 * STEP) {
        auto s = V::loadRow(src);
        // Transparent texels leave the target as it is, tinted or not; untinted opaque
        // ones replace it.
        if constexpr (M != BlendMode::Copy) {
            if (V::allZero(s)) {
                continue;
            }
        }
        if constexpr (!Modulate && M == BlendMode::Over) {
            if (V::allEqual32(V::and_(s, alphaMask), alphaMask)) {
                V::storeRow(dst, s);
                continue;
            }
        }
        auto d = V::loadRow(dst);
        auto lo = shade16<V, M, Modulate>(V::unpacklo8(s, zero), V::unpacklo8(d, zero), color);
        auto hi = shade16<V, M, Modulate>(V::unpackhi8(s, zero), V::unpackhi8(d, zero), color);
        V::storeRow(dst, V::packus16(lo, hi));
    }
    if constexpr (V::PIXELS > Narrow::PIXELS) {
        alignedRow<Narrow, M, Modulate>(dst, src, count - i, shade);
    } else {
        for (; i < count; ++i, src += 4, dst += 4) {
            shadeOne<M, Modulate>(dst, src, Narrow::colorLanes(shade.color));
        }
    }
}

// --- solid colour -----------------------------------------------------------------------

template <class V, BlendMode M> void solidRow(uint8_t* dst, int count, const Shade& shade) {
    constexpr int STEP = 2 * V::PIXELS;
    uint32_t packed;
    std::memcpy(&packed, shade.color, 4);
    const auto s = V::splat32(int(packed));
    const auto s16 = V::unpacklo8(s, V::zero());
    bool replaces = M == BlendMode::Copy || (M == BlendMode::Over && shade.color[3] == 255);
    int i = 0;
    for (; i + STEP <= count; i += STEP, dst += 4 * STEP) {
        if (replaces) {
            V::storeRow(dst, s);
            continue;
        }
        auto d = V::loadRow(dst);
        auto lo = blend16<V, M>(s16, V::unpacklo8(d, V::zero()));
        auto hi = blend16<V, M>(s16, V::unpackhi8(d, V::zero()));
        V::storeRow(dst, V::packus16(lo, hi));
    }
    if constexpr (V::PIXELS > Narrow::PIXELS) {
        solidRow<Narrow, M>(dst, count - i, shade);
    } else {
        for (; i < count; ++i, dst += 4) {
            shadeOne<M, false>(dst, shade.color, Narrow::colorLanes(shade.color));
        }
    }
}

// --- bilinear ---------------------------------------------------------------------------

// The 2 x 2 block a sample blends is addressed by its lower-left texel, with the weights
// of the right column and the upper row. Clamping to the edge moves the block inside the
// texture and gives the edge texel the whole weight, which is what clamped texel indices
// give; inside the texture no clamp is needed, so each span is split into a clamped head
// and tail and a plain middle.
inline void clampTap(int64_t& i, int64_t& f, int64_t max) {
    // Selects rather than branches: at a print's rim the side taken changes every pixel.
    f = i < 0 ? 0 : f;
    f = i > max ? 256 : f;
    i = i < 0 ? 0 : i;
    i = i > max ? max : i;
}

inline bool insideX(const TexelView& t, int64_t u) {
    int64_t x = u >> 32;
    return x >= 0 && x <= t.width - 2;
}

inline bool inside(const TexelView& t, int64_t u, int64_t v) {
    int64_t y = v >> 32;
    return insideX(t, u) && y >= 0 && y <= t.height - 2;
}

// a (256 - w) + b w as a 256 + (b - a) w: the true value lies in 0..65280, so it comes
// out right in 16-bit lanes even though (b - a) w alone can wrap. One multiply, not two.
template <class V>
inline typename V::Reg lerp256(typename V::Reg a, typename V::Reg b, typename V::Reg w) {
    return V::add16(V::template slli16<8>(a), V::mullo16(V::sub16(b, a), w));
}

// PIXELS bilinear samples in 16-bit lanes, from the blocks at p[i] with the column weights
// wx and row weights wy in lanes.
template <class V>
inline typename V::Reg sample(const uint8_t* const* p, ptrdiff_t stride, typename V::Reg wx,
                              typename V::Reg wy) {
    const auto zero = V::zero();
    const auto k128 = V::splat16(128);
    auto lower = V::texelPairs(p, 0);
    auto upper = V::texelPairs(p, stride);
    auto lo = lerp256<V>(V::unpacklo8(lower, zero), V::unpackhi8(lower, zero), wx);
    auto hi = lerp256<V>(V::unpacklo8(upper, zero), V::unpackhi8(upper, zero), wx);
    lo = V::template srli16<8>(V::add16(lo, k128));
    hi = V::template srli16<8>(V::add16(hi, k128));
    return V::template srli16<8>(V::add16(lerp256<V>(lo, hi, wy), k128));
}

// Tints and blends samples into the target.
template <class V, BlendMode M, bool Modulate>
inline void put(uint8_t* dst, typename V::Reg s16, typename V::Reg color) {
    if constexpr (Modulate) {
        s16 = div255x<V>(V::mullo16(s16, color));
    }
    V::storePixels16(dst, blend16<V, M>(s16, V::loadPixels16(dst)));
}

// Pixels [i0, i1) of a span, with the texture's edges clamped; two at a time (narrow).
template <BlendMode M, bool Modulate>
void clampedRun(const TexturedSpan& span, int i0, int i1, const TexelView& t, Narrow::Reg color) {
    int64_t u = span.u + span.du * i0, v = span.v + span.dv * i0;
    uint8_t* dst = span.dst + ptrdiff_t(i0) * 4;
    for (int i = i0; i < i1; i += 2, dst += 8) {
        bool single = i + 1 == i1;
        int64_t x[2], fx[2], y[2], fy[2];
        for (int k = 0; k < 2; ++k) {
            x[k] = u >> 32, y[k] = v >> 32, fx[k] = uint32_t(u) >> 24, fy[k] = uint32_t(v) >> 24;
            clampTap(x[k], fx[k], t.width - 2);
            clampTap(y[k], fy[k], t.height - 2);
            if (!single) {
                u += span.du;
                v += span.dv;
            }
        }
        Narrow::Reg wx, wy;
        Narrow::weightLanes(fx[0], fx[1], fy[0], fy[1], wx, wy);
        const uint8_t* p[2] = {t.data + y[0] * t.stride + x[0] * 4,
                               t.data + y[1] * t.stride + x[1] * 4};
        Narrow::Reg s16 = sample<Narrow>(p, t.stride, wx, wy);
        if constexpr (Modulate) {
            s16 = div255x<Narrow>(Narrow::mullo16(s16, color));
        }
        if (single) {
            Narrow::storePixel16(dst, blend16<Narrow, M>(s16, Narrow::loadPixel16(dst)));
        } else {
            Narrow::storePixels16(dst, blend16<Narrow, M>(s16, Narrow::loadPixels16(dst)));
        }
    }
}

// The column and row weights in lanes from the fractions of PIXELS samples (see
// Narrow::firstFractions); along a texture row the row weight is fixed.
template <class V, bool Level>
inline void weightsOf(typename V::Reg frac, typename V::Reg levelWy, typename V::Reg& wx,
                      typename V::Reg& wy) {
    auto w = V::template srli32<24>(frac);
    w = V::packs32(w, w);
    w = V::unpacklo16(w, w);
    wx = V::unpacklo32(w, w);
    wy = Level ? levelWy : V::unpackhi32(w, w);
}

// Pixels [i0, i1) of a span whose samples all lie inside the texture, PIXELS at a time.
// The weights come from the fractions' top bytes, kept and stepped in a register. Along
// a texture row (Level) the pair of rows and their weights are fixed for the whole run.
// Blocks of transparent texels are passed over unless the run is too short to repay
// telling them apart (PassOver false: a print's runs of two or three pixels).
template <class V, BlendMode M, bool Modulate, bool Level, bool PassOver = true>
void insideRun(const TexturedSpan& span, int i0, int i1, const TexelView& t,
               const RunConstants<V>& k, const uint8_t* levelRow, typename V::Reg levelWy) {
    constexpr int N = V::PIXELS;
    // Locals, so that stores into the target do not force these to be read again.
    const uint8_t* const data = t.data;
    const ptrdiff_t stride = t.stride;
    const int64_t du = span.du, dv = span.dv;
    int64_t u = span.u + du * i0, v = span.v + dv * i0;
    uint8_t* dst = span.dst + ptrdiff_t(i0) * 4;
    auto frac = V::fractions(Narrow::firstFractions(u, du, v, dv), k.step2);
    int i = i0;
    for (; i + N <= i1; i += N, dst += 4 * N) {
        const uint8_t* p[N];
        for (int j = 0; j < N; ++j) {
            const uint8_t* row = Level ? levelRow : data + ((v + j * dv) >> 32) * stride;
            p[j] = row + ((u + j * du) >> 32) * 4;
        }
        u += N * du;
        if constexpr (!Level) {
            v += N * dv;
        }
        typename V::Reg wx, wy;
        weightsOf<V, Level>(frac, levelWy, wx, wy);
        frac = V::add32(frac, k.step);
        if constexpr (M != BlendMode::Copy && PassOver) {
            // Blocks of transparent texels sample to transparent: the target stays.
            if (V::allZero(V::texelPairs(p, 0)) && V::allZero(V::texelPairs(p, stride))) {
                continue;
            }
        }
        put<V, M, Modulate>(dst, sample<V>(p, stride, wx, wy), k.color);
    }
    if constexpr (V::PIXELS > Narrow::PIXELS) {
        insideRun<Narrow, M, Modulate, Level, PassOver>(span, i, i1, t, k.narrow(), levelRow,
                                                        V::lowLane(levelWy));
    } else if (i < i1) {
        // The odd last pixel: both lanes sample it, one is stored.
        const uint8_t* row = Level ? levelRow : data + (v >> 32) * stride;
        const uint8_t* p[2] = {row + (u >> 32) * 4, row + (u >> 32) * 4};
        typename V::Reg wx, wy;
        weightsOf<V, Level>(frac, levelWy, wx, wy);
        auto s16 = sample<V>(p, stride, wx, wy);
        if constexpr (Modulate) {
            s16 = div255x<V>(V::mullo16(s16, k.color));
        }
        V::storePixel16(dst, blend16<V, M>(s16, V::loadPixel16(dst)));
    }
}

// The pixels of a span before a and from b on, where samples need the clamp; inside a
// small framed level there are none.
template <BlendMode M, bool Modulate>
inline void clampedEnds(const TexturedSpan& span, int a, int b, const TexelView& t,
                        Narrow::Reg color) {
    if (a > 0) {
        clampedRun<M, Modulate>(span, 0, a, t, color);
    }
    if (b < span.count) {
        clampedRun<M, Modulate>(span, b, span.count, t, color);
    }
}

// Whether a run is long enough to repay setting up the wider registers (a chalk print
// of a few pixels is not).
template <class V> constexpr bool wide(int count) {
    return V::PIXELS == Narrow::PIXELS || count >= 4 * V::PIXELS;
}

template <class V, BlendMode M, bool Modulate>
void texturedRow(const TexturedSpan& span, const TexelView& t, const RunConstants<V>& k) {
    int n = span.count;
    int a = 0, b = n;
    if (span.dv == 0) {
        // Along a texture row: the rows are clamped once for the whole span.
        int64_t y = span.v >> 32, fy = uint32_t(span.v) >> 24;
        clampTap(y, fy, t.height - 2);
        while (a < b && !insideX(t, span.u + span.du * a)) {
            ++a;
        }
        while (b > a && !insideX(t, span.u + span.du * (b - 1))) {
            --b;
        }
        clampedEnds<M, Modulate>(span, a, b, t, k.color2);
        const uint8_t* row = t.data + y * t.stride;
        if (wide<V>(b - a)) {
            insideRun<V, M, Modulate, true>(span, a, b, t, k, row, V::splat16(int(fy)));
        } else {
            insideRun<Narrow, M, Modulate, true>(span, a, b, t, k.narrow(), row,
                                                 Narrow::splat16(int(fy)));
        }
        return;
    }
    while (a < b && !inside(t, span.u + span.du * a, span.v + span.dv * a)) {
        ++a;
    }
    while (b > a && !inside(t, span.u + span.du * (b - 1), span.v + span.dv * (b - 1))) {
        --b;
    }
    clampedEnds<M, Modulate>(span, a, b, t, k.color2);
    if (wide<V>(b - a)) {
        insideRun<V, M, Modulate, false>(span, a, b, t, k, nullptr, V::zero());
    } else {
        insideRun<Narrow, M, Modulate, false>(span, a, b, t, k.narrow(), nullptr, Narrow::zero());
    }
}

} // namespace
} // namespace engine::raster

#include "engine/render/software/SpanKernelsUpright.h"

namespace engine::raster {
namespace {

// --- the kernel table -------------------------------------------------------------------

template <class V> struct SimdKernels {
    template <BlendMode M, bool Modulate>
    static void texturedRuns(const TexturedSpan* spans, int count, const TexelView& t,
                             const Shade& shade) {
        if (sharesColumns(spans, count)) {
            return sharedColumnRuns<V, M, Modulate>(spans, count, t, shade);
        }
        const RunConstants<V> k(shade, spans[0].du, spans[0].dv);
        for (int i = 0; i < count; ++i) {
            texturedRow<V, M, Modulate>(spans[i], t, k);
        }
    }

    template <BlendMode M>
    static void texturedMode(const TexturedSpan* spans, int count, const TexelView& t,
                             const Shade& shade) {
        if (shade.modulate) {
            texturedRuns<M, true>(spans, count, t, shade);
        } else {
            texturedRuns<M, false>(spans, count, t, shade);
        }
    }

    static void textured(const TexturedSpan* spans, int count, const TexelView& t,
                         const Shade& shade) {
        // The 2 x 2 block needs two texels each way; narrower textures take the portable
        // path, as do blend factors without a fast path.
        if (count == 0) {
            return;
        }
        if (t.width < 2 || t.height < 2 || shade.mode == BlendMode::Generic) {
            return scalarSpanKernels().textured(spans, count, t, shade);
        }
        if constexpr (V::PIXELS > Narrow::PIXELS) {
            // A quad of short runs (a chalk print) is done without touching the wider
            // registers at all: setting them up costs more than they save.
            int longest = 0;
            for (int i = 0; i < count; ++i) {
                longest = std::max(longest, spans[i].count);
            }
            if (!wide<V>(longest)) {
                return SimdKernels<Narrow>::textured(spans, count, t, shade);
            }
        }
        switch (shade.mode) {
        case BlendMode::Over:
            return texturedMode<BlendMode::Over>(spans, count, t, shade);
        case BlendMode::Erase:
            return texturedMode<BlendMode::Erase>(spans, count, t, shade);
        default:
            return texturedMode<BlendMode::Copy>(spans, count, t, shade);
        }
    }

    // Flattened: a print's runs are a few pixels each, so calls per run would cost as much
    // as the pixels.
    template <BlendMode M, bool Modulate>
    [[gnu::flatten]] static void framedRuns(const FramedPrint* prints, int count,
                                            const TexelView& t, const SurfaceView& target,
                                            const Shade& shade) {
        const RunConstants<V> k(shade, prints[0].steps.ux, prints[0].steps.vx);
        auto insideSpan = [&](const TexturedSpan& span) {
            if (wide<V>(span.count)) {
                insideRun<V, M, Modulate, false, false>(span, 0, span.count, t, k, nullptr,
                                                        V::zero());
            } else {
                insideRun<Narrow, M, Modulate, false, false>(span, 0, span.count, t, k.narrow(),
                                                             nullptr, Narrow::zero());
            }
        };
        for (const FramedPrint* print = prints; print != prints + count; ++print) {
            const TexelSteps& s = print->steps;
            if (print->inside) {
                print->coverage->forEachSpan<true>(print->area, [&](int y, int x0, int x1) {
                    insideSpan(spanAt(s, target, y, x0, x1));
                });
                continue;
            }
            print->coverage->forEachSpan(print->area, [&](int y, int x0, int x1) {
                TexturedSpan span = spanAt(s, target, y, x0, x1);
                int last = span.count - 1;
                // Samples step evenly along a run: when both ends are inside, all are.
                if (!inside(t, span.u, span.v) ||
                    !inside(t, span.u + span.du * last, span.v + span.dv * last)) {
                    texturedRow<V, M, Modulate>(span, t, k);
                } else {
                    insideSpan(span);
                }
            });
        }
    }

    template <BlendMode M>
    static void framedMode(const FramedPrint* prints, int count, const TexelView& t,
                           const SurfaceView& target, const Shade& shade) {
        if (shade.modulate) {
            framedRuns<M, true>(prints, count, t, target, shade);
        } else {
            framedRuns<M, false>(prints, count, t, target, shade);
        }
    }

    static void framed(const FramedPrint* prints, int count, const TexelView& t,
                       const SurfaceView& target, const Shade& shade) {
        if (count == 0) {
            return;
        }
        if constexpr (V::PIXELS > Narrow::PIXELS) {
            // As in textured: quads too narrow for a wide run stay in the narrow registers.
            if (!wide<V>(prints[0].area.width())) {
                return SimdKernels<Narrow>::framed(prints, count, t, target, shade);
            }
        }
        if (t.width < 2 || t.height < 2 || shade.mode == BlendMode::Generic) {
            for (const FramedPrint* print = prints; print != prints + count; ++print) {
                print->coverage->forEachSpan(print->area, [&](int y, int x0, int x1) {
                    TexturedSpan span = spanAt(print->steps, target, y, x0, x1);
                    scalarSpanKernels().textured(&span, 1, t, shade);
                });
            }
            return;
        }
        switch (shade.mode) {
        case BlendMode::Over:
            return framedMode<BlendMode::Over>(prints, count, t, target, shade);
        case BlendMode::Erase:
            return framedMode<BlendMode::Erase>(prints, count, t, target, shade);
        default:
            return framedMode<BlendMode::Copy>(prints, count, t, target, shade);
        }
    }

    template <BlendMode M>
    static void alignedMode(uint8_t* dst, const uint8_t* src, int count, const Shade& shade) {
        if (shade.modulate) {
            alignedRow<V, M, true>(dst, src, count, shade);
        } else {
            alignedRow<V, M, false>(dst, src, count, shade);
        }
    }

    static void aligned(uint8_t* dst, const uint8_t* src, int count, const Shade& shade) {
        switch (shade.mode) {
        case BlendMode::Over:
            return alignedMode<BlendMode::Over>(dst, src, count, shade);
        case BlendMode::Erase:
            return alignedMode<BlendMode::Erase>(dst, src, count, shade);
        case BlendMode::Copy:
            return alignedMode<BlendMode::Copy>(dst, src, count, shade);
        case BlendMode::Generic:
            return scalarSpanKernels().aligned(dst, src, count, shade);
        }
    }

    static void solid(uint8_t* dst, int count, const Shade& shade) {
        switch (shade.mode) {
        case BlendMode::Over:
            return solidRow<V, BlendMode::Over>(dst, count, shade);
        case BlendMode::Erase:
            return solidRow<V, BlendMode::Erase>(dst, count, shade);
        case BlendMode::Copy:
            return solidRow<V, BlendMode::Copy>(dst, count, shade);
        case BlendMode::Generic:
            return scalarSpanKernels().solid(dst, count, shade);
        }
    }
};

} // namespace
} // namespace engine::raster
