// The SIMD span kernels' operations on SSE2, two pixels to a 128-bit register: the
// narrow set of x86 (AVX2 runs two of its lanes side by side). Included by
// SpanKernelsSimd.h.
#pragma once

#include <cstdint>
#include <cstring>
#include <emmintrin.h>

namespace engine::raster {
namespace {

inline __m128i load64(const uint8_t* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

// Two pixels per register.
struct Sse2 {
    using Reg = __m128i;
    static constexpr int PIXELS = 2;

    static Reg zero() { return _mm_setzero_si128(); }
    static Reg splat16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
    static Reg splat32(int v) { return _mm_set1_epi32(v); }
    static Reg add16(Reg a, Reg b) { return _mm_add_epi16(a, b); }
    static Reg sub16(Reg a, Reg b) { return _mm_sub_epi16(a, b); }
    static Reg mullo16(Reg a, Reg b) { return _mm_mullo_epi16(a, b); }
    static Reg mulhiu16(Reg a, Reg b) { return _mm_mulhi_epu16(a, b); }
    template <int N> static Reg srli16(Reg a) { return _mm_srli_epi16(a, N); }
    template <int N> static Reg slli16(Reg a) { return _mm_slli_epi16(a, N); }
    template <int N> static Reg srli32(Reg a) { return _mm_srli_epi32(a, N); }
    static Reg add32(Reg a, Reg b) { return _mm_add_epi32(a, b); }
    static Reg and_(Reg a, Reg b) { return _mm_and_si128(a, b); }
    static Reg or_(Reg a, Reg b) { return _mm_or_si128(a, b); }
    static Reg unpacklo8(Reg a, Reg b) { return _mm_unpacklo_epi8(a, b); }
    static Reg unpackhi8(Reg a, Reg b) { return _mm_unpackhi_epi8(a, b); }
    static Reg unpacklo16(Reg a, Reg b) { return _mm_unpacklo_epi16(a, b); }
    static Reg unpacklo32(Reg a, Reg b) { return _mm_unpacklo_epi32(a, b); }
    static Reg unpackhi32(Reg a, Reg b) { return _mm_unpackhi_epi32(a, b); }
    static Reg packs32(Reg a, Reg b) { return _mm_packs_epi32(a, b); }
    static Reg packus16(Reg a, Reg b) { return _mm_packus_epi16(a, b); }
    static Reg alphaOf(Reg p) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(p, 0xFF), 0xFF); }
    static bool allZero(Reg v) { return _mm_movemask_epi8(_mm_cmpeq_epi8(v, zero())) == 0xFFFF; }
    static bool allEqual32(Reg a, Reg b) {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(a, b)) == 0xFFFF;
    }
    static Reg colorLanes(const uint8_t* c) {
        return _mm_set_epi16(c[3], c[2], c[1], c[0], c[3], c[2], c[1], c[0]);
    }
    // 2 * PIXELS pixels as bytes, for rows of whole pixels.
    static Reg loadRow(const uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static void storeRow(uint8_t* p, Reg v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    // PIXELS pixels widened to 16-bit lanes, and back.
    static Reg loadPixels16(const uint8_t* p) { return _mm_unpacklo_epi8(load64(p), zero()); }
    static void storePixels16(uint8_t* p, Reg v) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(v, v));
    }
    // For each pair of samples, the two texels at p[i] + offset interleaved:
    // [A0 B0 A1 B1], the left column of both, then the right one.
    static Reg texelPairs(const uint8_t* const* p, ptrdiff_t offset) {
        return _mm_unpacklo_epi32(load64(p[0] + offset), load64(p[1] + offset));
    }
    // Low 32 bits of u and v of two samples [ua ub va vb], and the step to the next two.
    static __m128i firstFractions(int64_t u, int64_t du, int64_t v, int64_t dv) {
        return _mm_setr_epi32(low(u), low(u + du), low(v), low(v + dv));
    }
    static __m128i fractionStep2(int64_t du, int64_t dv) {
        return _mm_setr_epi32(low(2 * du), low(2 * du), low(2 * dv), low(2 * dv));
    }
    // The same for the PIXELS samples of a register.
    static Reg fractions(__m128i first, __m128i) { return first; }
    static __m128i lowLane(Reg v) { return v; }
    static Reg fractionStep(__m128i step2) { return step2; }
    static int low(int64_t a) { return int(uint32_t(a)); }

    // One pixel widened to the low four lanes, and one packed back from them.
    static Reg loadPixel16(const uint8_t* p) {
        int v;
        std::memcpy(&v, p, 4);
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), zero());
    }
    static void storePixel16(uint8_t* p, Reg v) {
        int out = _mm_cvtsi128_si32(_mm_packus_epi16(v, v));
        std::memcpy(p, &out, 4);
    }
    // Lanes [a a a a b b b b] of the column weights and of the row weights.
    static void weightLanes(int64_t fxa, int64_t fxb, int64_t fya, int64_t fyb, Reg& wx, Reg& wy) {
        Reg w = _mm_cvtsi64_si128(fxa | (fxb << 16) | (fya << 32) | (fyb << 48));
        w = _mm_unpacklo_epi16(w, w);
        wx = _mm_unpacklo_epi32(w, w);
        wy = _mm_unpackhi_epi32(w, w);
    }
};

using Narrow = Sse2;

} // namespace
} // namespace engine::raster
