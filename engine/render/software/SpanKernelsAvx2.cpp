// The SIMD span kernels on AVX2, four pixels to a register where SSE2 holds two; used
// when the processor has AVX2. Built with -mavx2 (engine/CMakeLists.txt).
#include "engine/render/software/SpanKernels.h"

#if defined(__AVX2__)
#include "engine/render/software/SpanKernelsSimd.h"

#include <immintrin.h>

namespace engine::raster {
namespace {

// Two 128-bit lanes, each laid out as an SSE2 register.
struct Avx2 {
    using Reg = __m256i;
    static constexpr int PIXELS = 4;

    static Reg zero() { return _mm256_setzero_si256(); }
    static Reg splat16(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    static Reg splat32(int v) { return _mm256_set1_epi32(v); }
    static Reg add16(Reg a, Reg b) { return _mm256_add_epi16(a, b); }
    static Reg sub16(Reg a, Reg b) { return _mm256_sub_epi16(a, b); }
    static Reg mullo16(Reg a, Reg b) { return _mm256_mullo_epi16(a, b); }
    static Reg mulhiu16(Reg a, Reg b) { return _mm256_mulhi_epu16(a, b); }
    template <int N> static Reg srli16(Reg a) { return _mm256_srli_epi16(a, N); }
    template <int N> static Reg slli16(Reg a) { return _mm256_slli_epi16(a, N); }
    template <int N> static Reg srli32(Reg a) { return _mm256_srli_epi32(a, N); }
    static Reg add32(Reg a, Reg b) { return _mm256_add_epi32(a, b); }
    static Reg and_(Reg a, Reg b) { return _mm256_and_si256(a, b); }
    static Reg or_(Reg a, Reg b) { return _mm256_or_si256(a, b); }
    static Reg unpacklo8(Reg a, Reg b) { return _mm256_unpacklo_epi8(a, b); }
    static Reg unpackhi8(Reg a, Reg b) { return _mm256_unpackhi_epi8(a, b); }
    static Reg unpacklo16(Reg a, Reg b) { return _mm256_unpacklo_epi16(a, b); }
    static Reg unpacklo32(Reg a, Reg b) { return _mm256_unpacklo_epi32(a, b); }
    static Reg unpackhi32(Reg a, Reg b) { return _mm256_unpackhi_epi32(a, b); }
    static Reg packs32(Reg a, Reg b) { return _mm256_packs_epi32(a, b); }
    static Reg packus16(Reg a, Reg b) { return _mm256_packus_epi16(a, b); }
    static Reg alphaOf(Reg p) {
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(p, 0xFF), 0xFF);
    }
    static bool allZero(Reg v) { return _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, zero())) == -1; }
    static bool allEqual32(Reg a, Reg b) {
        return _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, b)) == -1;
    }
    static Reg colorLanes(const uint8_t* c) {
        return _mm256_broadcastsi128_si256(Sse2::colorLanes(c));
    }
    static Reg loadRow(const uint8_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    static void storeRow(uint8_t* p, Reg v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    }
    // Pixels 0 and 1 in the low lane, 2 and 3 in the high one.
    static Reg loadPixels16(const uint8_t* p) {
        return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    static void storePixels16(uint8_t* p, Reg v) {
        Reg packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(packed));
    }
    static Reg texelPairs(const uint8_t* const* p, ptrdiff_t offset) {
        return _mm256_inserti128_si256(_mm256_castsi128_si256(Sse2::texelPairs(p, offset)),
                                       Sse2::texelPairs(p + 2, offset), 1);
    }
    // Samples 0 and 1 in the low lane as SSE2 has them, 2 and 3 one step later.
    static Reg fractions(__m128i first, __m128i step2) {
        return _mm256_inserti128_si256(_mm256_castsi128_si256(first), _mm_add_epi32(first, step2),
                                       1);
    }
    static __m128i lowLane(Reg v) { return _mm256_castsi256_si128(v); }
    static Reg fractionStep(__m128i step2) {
        return _mm256_broadcastsi128_si256(_mm_add_epi32(step2, step2));
    }
};

// Every entry leaves the upper halves of the vector registers clear: code built for SSE
// that runs next (libpng, zlib, the C library) would otherwise pay for a state
// transition on its vector instructions, several times over on some processors.
void textured(const TexturedSpan* spans, int count, const TexelView& t, const Shade& shade) {
    SimdKernels<Avx2>::textured(spans, count, t, shade);
    _mm256_zeroupper();
}

void aligned(uint8_t* dst, const uint8_t* src, int count, const Shade& shade) {
    SimdKernels<Avx2>::aligned(dst, src, count, shade);
    _mm256_zeroupper();
}

void solid(uint8_t* dst, int count, const Shade& shade) {
    SimdKernels<Avx2>::solid(dst, count, shade);
    _mm256_zeroupper();
}

void framed(const FramedPrint* prints, int count, const TexelView& t, const SurfaceView& target,
            const Shade& shade) {
    SimdKernels<Avx2>::framed(prints, count, t, target, shade);
    _mm256_zeroupper();
}

} // namespace

const SpanKernels* avx2SpanKernels() {
    static const SpanKernels kernels{"avx2", textured, aligned, solid, framed};
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported ? &kernels : nullptr;
}

} // namespace engine::raster

#else

namespace engine::raster {
const SpanKernels* avx2SpanKernels() {
    return nullptr;
}
} // namespace engine::raster

#endif
