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

// round(x / 255) in every 16-bit lane, x <= 255 * 255.
inline __m128i div255x(__m128i x) {
    x = _mm_add_epi16(x, splat16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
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

// The 2 x 2 block a sample blends: its lower-left texel and the weights of the right
// column and the upper row. Clamping to the edge moves the block inside the texture and
// gives the edge texel the whole weight, which is what clamped texel indices give.
struct Tap {
    const uint8_t* p;
    int64_t fx, fy;
};

inline Tap tapAt(const TexelView& t, int64_t u, int64_t v) {
    int64_t x = u >> 32, y = v >> 32;
    int64_t fx = uint32_t(u) >> 24, fy = uint32_t(v) >> 24;
    int64_t maxX = t.width - 2, maxY = t.height - 2;
    if (x < 0) {
        x = 0;
        fx = 0;
    } else if (x > maxX) {
        x = maxX;
        fx = 256;
    }
    if (y < 0) {
        y = 0;
        fy = 0;
    } else if (y > maxY) {
        y = maxY;
        fy = 256;
    }
    return {t.data + y * t.stride + x * 4, fx, fy};
}

inline __m128i load64(const uint8_t* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

// Two bilinear samples as 16-bit lanes (a in the low half, b in the high half).
inline __m128i sample2(const Tap& a, const Tap& b, ptrdiff_t stride) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i k128 = splat16(128), k256 = splat16(256);
    // A00 A10 B00 B10 -> A00 B00 A10 B10, then left and right columns in 16-bit lanes.
    __m128i lower =
        _mm_shuffle_epi32(_mm_unpacklo_epi64(load64(a.p), load64(b.p)), _MM_SHUFFLE(3, 1, 2, 0));
    __m128i upper = _mm_shuffle_epi32(
        _mm_unpacklo_epi64(load64(a.p + stride), load64(b.p + stride)), _MM_SHUFFLE(3, 1, 2, 0));
    __m128i w = _mm_cvtsi64_si128(a.fx | (b.fx << 16) | (a.fy << 32) | (b.fy << 48));
    w = _mm_unpacklo_epi16(w, w);
    __m128i wx = _mm_unpacklo_epi32(w, w);
    __m128i wy = _mm_unpackhi_epi32(w, w);
    __m128i iwx = _mm_sub_epi16(k256, wx);
    __m128i iwy = _mm_sub_epi16(k256, wy);
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(lower, zero), iwx),
                               _mm_mullo_epi16(_mm_unpackhi_epi8(lower, zero), wx));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(upper, zero), iwx),
                               _mm_mullo_epi16(_mm_unpackhi_epi8(upper, zero), wx));
    lo = _mm_srli_epi16(_mm_add_epi16(lo, k128), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(hi, k128), 8);
    __m128i r = _mm_add_epi16(_mm_mullo_epi16(lo, iwy), _mm_mullo_epi16(hi, wy));
    return _mm_srli_epi16(_mm_add_epi16(r, k128), 8);
}

template <BlendMode M, bool Modulate>
void texturedRow(const TexturedSpan& span, const TexelView& t, const Shade& shade) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i color = colorLanes(shade);
    int64_t u = span.u, v = span.v;
    uint8_t* dst = span.dst;
    int i = 0;
    for (; i + 2 <= span.count; i += 2, dst += 8) {
        Tap a = tapAt(t, u, v);
        Tap b = tapAt(t, u + span.du, v + span.dv);
        u += 2 * span.du;
        v += 2 * span.dv;
        __m128i s16 = sample2(a, b, t.stride);
        if constexpr (Modulate) {
            s16 = div255x(_mm_mullo_epi16(s16, color));
        }
        if constexpr (M != BlendMode::Copy) {
            if (allZero(s16)) {
                continue;
            }
        }
        __m128i r = blend16<M>(s16, _mm_unpacklo_epi8(load64(dst), zero));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(r, r));
    }
    if (i < span.count) {
        Tap a = tapAt(t, u, v);
        __m128i s16 = sample2(a, a, t.stride);
        if constexpr (Modulate) {
            s16 = div255x(_mm_mullo_epi16(s16, color));
        }
        int dv;
        std::memcpy(&dv, dst, 4);
        __m128i r = blend16<M>(s16, _mm_unpacklo_epi8(_mm_cvtsi32_si128(dv), zero));
        int out = _mm_cvtsi128_si32(_mm_packus_epi16(r, r));
        std::memcpy(dst, &out, 4);
    }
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
