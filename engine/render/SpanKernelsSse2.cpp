// SSE2 span kernels: two or four pixels at a time in 16-bit lanes, with exactly the
// arithmetic of BlendMath.h and sampleBilinear, so every pixel equals the scalar result.
#include "engine/render/SpanKernels.h"

#if defined(__SSE2__)
#include <cstring>
#include <emmintrin.h>

namespace engine::raster {
namespace {

inline __m128i splat16(int v) {
    return _mm_set1_epi16(static_cast<short>(v));
}

// round(x / 255) in every 16-bit lane, x <= 255 * 255: ((x + 128) * 257) >> 16 equals
// div255's (t + (t >> 8)) >> 8 over that whole range.
inline __m128i div255x(__m128i x) {
    return _mm_mulhi_epu16(_mm_add_epi16(x, splat16(128)), splat16(257));
}

inline __m128i alphaOf(__m128i p16) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(p16, 0xFF), 0xFF);
}

inline __m128i colorLanes(const Shade& s) {
    return _mm_set_epi16(s.color[3], s.color[2], s.color[1], s.color[0], s.color[3], s.color[2],
                         s.color[1], s.color[0]);
}

// Source over destination for two pixels in 16-bit lanes; the result is packed with
// unsigned saturation, which is the clamp to 255.
template <BlendMode M> inline __m128i blend16(__m128i s16, __m128i d16) {
    if constexpr (M == BlendMode::Copy) {
        return s16;
    } else {
        __m128i keep = _mm_sub_epi16(splat16(255), alphaOf(s16));
        __m128i kept = div255x(_mm_mullo_epi16(d16, keep));
        if constexpr (M == BlendMode::Over) {
            return _mm_add_epi16(s16, kept);
        } else {
            return kept;
        }
    }
}

inline bool allZero(__m128i v) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xFFFF;
}

// --- texel-aligned rows ---------------------------------------------------------------

template <BlendMode M, bool Modulate>
inline __m128i shade16(__m128i s16, __m128i d16, __m128i color) {
    if constexpr (Modulate) {
        s16 = div255x(_mm_mullo_epi16(s16, color));
    }
    return blend16<M>(s16, d16);
}

template <BlendMode M, bool Modulate>
void alignedRow(uint8_t* dst, const uint8_t* src, int count, const Shade& shade) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i color = colorLanes(shade);
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 4 <= count; i += 4, src += 16, dst += 16) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        if constexpr (!Modulate && M == BlendMode::Over) {
            // Transparent texels leave the target as it is; opaque ones replace it.
            if (allZero(s)) {
                continue;
            }
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), alphaMask)) ==
                0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), s);
                continue;
            }
        }
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
        __m128i lo =
            shade16<M, Modulate>(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), color);
        __m128i hi =
            shade16<M, Modulate>(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), color);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(lo, hi));
    }
    for (; i < count; ++i, src += 4, dst += 4) {
        int sv, dv;
        std::memcpy(&sv, src, 4);
        std::memcpy(&dv, dst, 4);
        __m128i r = shade16<M, Modulate>(_mm_unpacklo_epi8(_mm_cvtsi32_si128(sv), zero),
                                         _mm_unpacklo_epi8(_mm_cvtsi32_si128(dv), zero), color);
        int out = _mm_cvtsi128_si32(_mm_packus_epi16(r, r));
        std::memcpy(dst, &out, 4);
    }
}

// --- solid colour -----------------------------------------------------------------------

template <BlendMode M> void solidRow(uint8_t* dst, int count, const Shade& shade) {
    const __m128i zero = _mm_setzero_si128();
    uint32_t packed;
    std::memcpy(&packed, shade.color, 4);
    const __m128i s = _mm_set1_epi32(int(packed));
    const __m128i s16 = _mm_unpacklo_epi8(s, zero);
    bool replaces = M == BlendMode::Copy || (M == BlendMode::Over && shade.color[3] == 255);
    int i = 0;
    if (replaces) {
        for (; i + 4 <= count; i += 4, dst += 16) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), s);
        }
    } else {
        for (; i + 4 <= count; i += 4, dst += 16) {
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
            __m128i lo = blend16<M>(s16, _mm_unpacklo_epi8(d, zero));
            __m128i hi = blend16<M>(s16, _mm_unpackhi_epi8(d, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(lo, hi));
        }
    }
    for (; i < count; ++i, dst += 4) {
        int dv;
        std::memcpy(&dv, dst, 4);
        __m128i r = blend16<M>(s16, _mm_unpacklo_epi8(_mm_cvtsi32_si128(dv), zero));
        int out = _mm_cvtsi128_si32(_mm_packus_epi16(r, r));
        std::memcpy(dst, &out, 4);
    }
}

// --- bilinear ---------------------------------------------------------------------------

// The 2 x 2 block a sample blends is addressed by its lower-left texel, with the weights
// of the right column and the upper row. Clamping to the edge moves the block inside the
// texture and gives the edge texel the whole weight, which is what clamped texel indices
// give; inside the texture no clamp is needed, so each span is split into a clamped head
// and tail and a plain middle.
inline void clampTap(int64_t& i, int64_t& f, int64_t max) {
    if (i < 0) {
        i = 0;
        f = 0;
    } else if (i > max) {
        i = max;
        f = 256;
    }
}

inline bool insideX(const TexelView& t, int64_t u) {
    int64_t x = u >> 32;
    return x >= 0 && x <= t.width - 2;
}

inline bool inside(const TexelView& t, int64_t u, int64_t v) {
    int64_t y = v >> 32;
    return insideX(t, u) && y >= 0 && y <= t.height - 2;
}

inline __m128i load64(const uint8_t* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

// Lanes [a a a a b b b b] of the column weights and of the row weights of two samples.
inline void weightLanes(int64_t fxa, int64_t fxb, int64_t fya, int64_t fyb, __m128i& wx,
                        __m128i& wy) {
    __m128i w = _mm_cvtsi64_si128(fxa | (fxb << 16) | (fya << 32) | (fyb << 48));
    w = _mm_unpacklo_epi16(w, w);
    wx = _mm_unpacklo_epi32(w, w);
    wy = _mm_unpackhi_epi32(w, w);
}

inline __m128i pairLanes(int64_t a, int64_t b) {
    __m128i w = _mm_cvtsi32_si128(int(a | (b << 16)));
    w = _mm_unpacklo_epi16(w, w);
    return _mm_unpacklo_epi32(w, w);
}

// a (256 - w) + b w as a 256 + (b - a) w: the true value lies in 0..65280, so it comes
// out right in 16-bit lanes even though (b - a) w alone can wrap. One multiply, not two.
inline __m128i lerp256(__m128i a, __m128i b, __m128i w) {
    return _mm_add_epi16(_mm_slli_epi16(a, 8), _mm_mullo_epi16(_mm_sub_epi16(b, a), w));
}

// Two bilinear samples as 16-bit lanes (a in the low half, b in the high half), from the
// blocks at a and b with the column weights wx and row weights wy in lanes.
inline __m128i sample2(const uint8_t* a, const uint8_t* b, ptrdiff_t stride, __m128i wx,
                       __m128i wy) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i k128 = splat16(128);
    // [A00 A10] and [B00 B10] interleave to A00 B00 A10 B10: the left column of both
    // samples, then the right one, each widened to 16-bit lanes below.
    __m128i lower = _mm_unpacklo_epi32(load64(a), load64(b));
    __m128i upper = _mm_unpacklo_epi32(load64(a + stride), load64(b + stride));
    __m128i lo = lerp256(_mm_unpacklo_epi8(lower, zero), _mm_unpackhi_epi8(lower, zero), wx);
    __m128i hi = lerp256(_mm_unpacklo_epi8(upper, zero), _mm_unpackhi_epi8(upper, zero), wx);
    lo = _mm_srli_epi16(_mm_add_epi16(lo, k128), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(hi, k128), 8);
    return _mm_srli_epi16(_mm_add_epi16(lerp256(lo, hi, wy), k128), 8);
}

// Tints and blends two samples into two pixels (one when `single`).
template <BlendMode M, bool Modulate>
inline void put(uint8_t* dst, __m128i s16, __m128i color, bool single) {
    const __m128i zero = _mm_setzero_si128();
    if constexpr (Modulate) {
        s16 = div255x(_mm_mullo_epi16(s16, color));
    }
    if (single) {
        int dv;
        std::memcpy(&dv, dst, 4);
        __m128i r = blend16<M>(s16, _mm_unpacklo_epi8(_mm_cvtsi32_si128(dv), zero));
        int out = _mm_cvtsi128_si32(_mm_packus_epi16(r, r));
        std::memcpy(dst, &out, 4);
        return;
    }
    __m128i r = blend16<M>(s16, _mm_unpacklo_epi8(load64(dst), zero));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(r, r));
}

// Pixels [i0, i1) of a span in any direction, with the texture's edges clamped.
template <BlendMode M, bool Modulate>
void clampedRun(const TexturedSpan& span, int i0, int i1, const TexelView& t, __m128i color) {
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
        __m128i wx, wy;
        weightLanes(fx[0], fx[1], fy[0], fy[1], wx, wy);
        const uint8_t* pa = t.data + y[0] * t.stride + x[0] * 4;
        const uint8_t* pb = t.data + y[1] * t.stride + x[1] * 4;
        put<M, Modulate>(dst, sample2(pa, pb, t.stride, wx, wy), color, single);
    }
}

// Pixels [i0, i1) of a span in any direction whose samples all lie inside the texture.
// The weights come from the fractions' top bytes, kept and stepped in a vector register.
template <BlendMode M, bool Modulate>
void insideRun(const TexturedSpan& span, int i0, int i1, const TexelView& t, __m128i color) {
    // Locals, so that stores into the target do not force these to be read again.
    const uint8_t* const data = t.data;
    const ptrdiff_t stride = t.stride;
    const int64_t du = span.du, dv = span.dv;
    int64_t u = span.u + du * i0, v = span.v + dv * i0;
    uint8_t* dst = span.dst + ptrdiff_t(i0) * 4;
    auto low = [](int64_t a) { return int(uint32_t(a)); };
    __m128i frac = _mm_setr_epi32(low(u), low(u + du), low(v), low(v + dv));
    const __m128i step = _mm_setr_epi32(low(2 * du), low(2 * du), low(2 * dv), low(2 * dv));
    int i = i0;
    for (; i + 2 <= i1; i += 2, dst += 8) {
        const uint8_t* pa = data + (v >> 32) * stride + (u >> 32) * 4;
        const uint8_t* pb = data + ((v + dv) >> 32) * stride + ((u + du) >> 32) * 4;
        u += 2 * du;
        v += 2 * dv;
        __m128i w = _mm_srli_epi32(frac, 24);
        frac = _mm_add_epi32(frac, step);
        w = _mm_packs_epi32(w, w);
        w = _mm_unpacklo_epi16(w, w);
        __m128i wx = _mm_unpacklo_epi32(w, w);
        __m128i wy = _mm_unpackhi_epi32(w, w);
        put<M, Modulate>(dst, sample2(pa, pb, stride, wx, wy), color, false);
    }
    if (i < i1) {
        clampedRun<M, Modulate>(span, i, i1, t, color);
    }
}

// Pixels [i0, i1) of a span along the texture's rows: one pair of rows for all of them.
template <BlendMode M, bool Modulate, bool Clamp>
void rowRun(const TexturedSpan& span, int i0, int i1, const uint8_t* row, __m128i wy,
            const TexelView& t, __m128i color) {
    int64_t u = span.u + span.du * i0;
    uint8_t* dst = span.dst + ptrdiff_t(i0) * 4;
    auto tap = [&](int64_t& x, int64_t& fx) {
        x = u >> 32, fx = uint32_t(u) >> 24;
        u += span.du;
        if constexpr (Clamp) {
            clampTap(x, fx, t.width - 2);
        }
    };
    int i = i0;
    for (; i + 2 <= i1; i += 2, dst += 8) {
        int64_t xa, fxa, xb, fxb;
        tap(xa, fxa);
        tap(xb, fxb);
        __m128i s16 = sample2(row + xa * 4, row + xb * 4, t.stride, pairLanes(fxa, fxb), wy);
        put<M, Modulate>(dst, s16, color, false);
    }
    if (i < i1) {
        int64_t x, fx;
        tap(x, fx);
        put<M, Modulate>(dst, sample2(row + x * 4, row + x * 4, t.stride, pairLanes(fx, fx), wy),
                         color, true);
    }
}

template <BlendMode M, bool Modulate>
void texturedRow(const TexturedSpan& span, const TexelView& t, const Shade& shade) {
    const __m128i color = colorLanes(shade);
    int n = span.count;
    int a = 0, b = n;
    if (span.dv == 0) {
        int64_t y = span.v >> 32, fy = uint32_t(span.v) >> 24;
        clampTap(y, fy, t.height - 2);
        const uint8_t* row = t.data + y * t.stride;
        __m128i wy = splat16(int(fy));
        while (a < b && !insideX(t, span.u + span.du * a)) {
            ++a;
        }
        while (b > a && !insideX(t, span.u + span.du * (b - 1))) {
            --b;
        }
        rowRun<M, Modulate, true>(span, 0, a, row, wy, t, color);
        rowRun<M, Modulate, false>(span, a, b, row, wy, t, color);
        rowRun<M, Modulate, true>(span, b, n, row, wy, t, color);
        return;
    }
    while (a < b && !inside(t, span.u + span.du * a, span.v + span.dv * a)) {
        ++a;
    }
    while (b > a && !inside(t, span.u + span.du * (b - 1), span.v + span.dv * (b - 1))) {
        --b;
    }
    clampedRun<M, Modulate>(span, 0, a, t, color);
    insideRun<M, Modulate>(span, a, b, t, color);
    clampedRun<M, Modulate>(span, b, n, t, color);
}

template <BlendMode M>
void texturedMode(const TexturedSpan& span, const TexelView& t, const Shade& shade) {
    if (shade.modulate) {
        texturedRow<M, true>(span, t, shade);
    } else {
        texturedRow<M, false>(span, t, shade);
    }
}

void texturedAny(const TexturedSpan& span, const TexelView& t, const Shade& shade) {
    // The 2 x 2 block needs two texels each way; narrower textures take the portable path.
    if (t.width < 2 || t.height < 2 || shade.mode == BlendMode::Generic) {
        return scalarSpanKernels().textured(span, t, shade);
    }
    switch (shade.mode) {
    case BlendMode::Over:
        return texturedMode<BlendMode::Over>(span, t, shade);
    case BlendMode::Erase:
        return texturedMode<BlendMode::Erase>(span, t, shade);
    default:
        return texturedMode<BlendMode::Copy>(span, t, shade);
    }
}

template <BlendMode M>
void alignedMode(uint8_t* dst, const uint8_t* src, int count, const Shade& shade) {
    if (shade.modulate) {
        alignedRow<M, true>(dst, src, count, shade);
    } else {
        alignedRow<M, false>(dst, src, count, shade);
    }
}

void alignedAny(uint8_t* dst, const uint8_t* src, int count, const Shade& shade) {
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

void solidAny(uint8_t* dst, int count, const Shade& shade) {
    switch (shade.mode) {
    case BlendMode::Over:
        return solidRow<BlendMode::Over>(dst, count, shade);
    case BlendMode::Erase:
        return solidRow<BlendMode::Erase>(dst, count, shade);
    case BlendMode::Copy:
        return solidRow<BlendMode::Copy>(dst, count, shade);
    case BlendMode::Generic:
        return scalarSpanKernels().solid(dst, count, shade);
    }
}

} // namespace

const SpanKernels* sse2SpanKernels() {
    static const SpanKernels kernels{"sse2", texturedAny, alignedAny, solidAny};
    return &kernels;
}

} // namespace engine::raster

#else

namespace engine::raster {
const SpanKernels* sse2SpanKernels() {
    return nullptr;
}
} // namespace engine::raster

#endif
