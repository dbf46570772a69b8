// The SIMD span kernels' operations on NEON, two pixels to a 128-bit register: the narrow
// set of ARM, which every 64-bit ARM processor has. Each operation does what its SSE2
// namesake does (SpanLanesSse2.h), lane for lane, so the kernels compute the same bits.
// Included by SpanKernelsSimd.h.
#pragma once

#include <arm_neon.h>
#include <cstdint>
#include <cstring>

namespace engine::raster {
namespace {

struct Neon {
    // Untyped like an SSE2 register: each operation reads the lanes as it needs them.
    using Reg = uint16x8_t;
    static constexpr int PIXELS = 2;

    static uint8x16_t u8(Reg a) { return vreinterpretq_u8_u16(a); }
    static uint32x4_t u32(Reg a) { return vreinterpretq_u32_u16(a); }
    static int16x8_t s16(Reg a) { return vreinterpretq_s16_u16(a); }
    static Reg of(uint8x16_t a) { return vreinterpretq_u16_u8(a); }
    static Reg of(uint32x4_t a) { return vreinterpretq_u16_u32(a); }
    static Reg of(int16x8_t a) { return vreinterpretq_u16_s16(a); }

    static Reg zero() { return vdupq_n_u16(0); }
    static Reg splat16(int v) { return vdupq_n_u16(static_cast<uint16_t>(v)); }
    static Reg splat32(int v) { return of(vdupq_n_u32(static_cast<uint32_t>(v))); }
    static Reg add16(Reg a, Reg b) { return vaddq_u16(a, b); }
    static Reg sub16(Reg a, Reg b) { return vsubq_u16(a, b); }
    static Reg mullo16(Reg a, Reg b) { return vmulq_u16(a, b); }
    // The high halves of the 32-bit products, which sit in the odd 16-bit lanes.
    static Reg mulhiu16(Reg a, Reg b) {
        uint32x4_t lo = vmull_u16(vget_low_u16(a), vget_low_u16(b));
        uint32x4_t hi = vmull_high_u16(a, b);
        return vuzp2q_u16(of(lo), of(hi));
    }
    template <int N> static Reg srli16(Reg a) { return vshrq_n_u16(a, N); }
    template <int N> static Reg slli16(Reg a) { return vshlq_n_u16(a, N); }
    template <int N> static Reg srli32(Reg a) { return of(vshrq_n_u32(u32(a), N)); }
    static Reg add32(Reg a, Reg b) { return of(vaddq_u32(u32(a), u32(b))); }
    static Reg and_(Reg a, Reg b) { return vandq_u16(a, b); }
    static Reg or_(Reg a, Reg b) { return vorrq_u16(a, b); }
    static Reg unpacklo8(Reg a, Reg b) { return of(vzip1q_u8(u8(a), u8(b))); }
    static Reg unpackhi8(Reg a, Reg b) { return of(vzip2q_u8(u8(a), u8(b))); }
    static Reg unpacklo16(Reg a, Reg b) { return vzip1q_u16(a, b); }
    static Reg unpacklo32(Reg a, Reg b) { return of(vzip1q_u32(u32(a), u32(b))); }
    static Reg unpackhi32(Reg a, Reg b) { return of(vzip2q_u32(u32(a), u32(b))); }
    // Signed saturation to 16 bits, and signed 16 bits to unsigned 8 with saturation.
    static Reg packs32(Reg a, Reg b) {
        int32x4_t sa = vreinterpretq_s32_u16(a), sb = vreinterpretq_s32_u16(b);
        return of(vcombine_s16(vqmovn_s32(sa), vqmovn_s32(sb)));
    }
    static Reg packus16(Reg a, Reg b) {
        return of(vcombine_u8(vqmovun_s16(s16(a)), vqmovun_s16(s16(b))));
    }
    // Lane 3 of each pixel (its alpha) in all four of its lanes.
    static Reg alphaOf(Reg p) {
        static const uint8_t index[16] = {6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15};
        return of(vqtbl1q_u8(u8(p), vld1q_u8(index)));
    }
    static bool allZero(Reg v) { return vmaxvq_u8(u8(v)) == 0; }
    static bool allEqual32(Reg a, Reg b) { return vminvq_u32(vceqq_u32(u32(a), u32(b))) != 0; }
    static Reg colorLanes(const uint8_t* c) {
        const uint16_t lanes[8] = {c[0], c[1], c[2], c[3], c[0], c[1], c[2], c[3]};
        return vld1q_u16(lanes);
    }
    // 2 * PIXELS pixels as bytes, for rows of whole pixels.
    static Reg loadRow(const uint8_t* p) { return of(vld1q_u8(p)); }
    static void storeRow(uint8_t* p, Reg v) { vst1q_u8(p, u8(v)); }
    // PIXELS pixels widened to 16-bit lanes, and back.
    static Reg loadPixels16(const uint8_t* p) { return vmovl_u8(vld1_u8(p)); }
    static void storePixels16(uint8_t* p, Reg v) { vst1_u8(p, vqmovun_s16(s16(v))); }
    // For each pair of samples, the two texels at p[i] + offset interleaved:
    // [A0 B0 A1 B1], the left column of both, then the right one.
    static Reg texelPairs(const uint8_t* const* p, ptrdiff_t offset) {
        uint32x2_t a = vreinterpret_u32_u8(vld1_u8(p[0] + offset));
        uint32x2_t b = vreinterpret_u32_u8(vld1_u8(p[1] + offset));
        uint32x2x2_t zipped = vzip_u32(a, b);
        return of(vcombine_u32(zipped.val[0], zipped.val[1]));
    }
    // Low 32 bits of u and v of two samples [ua ub va vb], and the step to the next two.
    static Reg firstFractions(int64_t u, int64_t du, int64_t v, int64_t dv) {
        const uint32_t lanes[4] = {low(u), low(u + du), low(v), low(v + dv)};
        return of(vld1q_u32(lanes));
    }
    static Reg fractionStep2(int64_t du, int64_t dv) {
        const uint32_t lanes[4] = {low(2 * du), low(2 * du), low(2 * dv), low(2 * dv)};
        return of(vld1q_u32(lanes));
    }
    // The same for the PIXELS samples of a register.
    static Reg fractions(Reg first, Reg) { return first; }
    static Reg lowLane(Reg v) { return v; }
    static Reg fractionStep(Reg step2) { return step2; }
    static uint32_t low(int64_t a) { return uint32_t(a); }

    // One pixel widened to the low four lanes, and one packed back from them.
    static Reg loadPixel16(const uint8_t* p) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return vmovl_u8(vcreate_u8(v));
    }
    static void storePixel16(uint8_t* p, Reg v) {
        uint32_t out = vget_lane_u32(vreinterpret_u32_u8(vqmovun_s16(s16(v))), 0);
        std::memcpy(p, &out, 4);
    }
    // Lanes [a a a a b b b b] of the column weights and of the row weights.
    static void weightLanes(int64_t fxa, int64_t fxb, int64_t fya, int64_t fyb, Reg& wx, Reg& wy) {
        wx = vcombine_u16(vdup_n_u16(uint16_t(fxa)), vdup_n_u16(uint16_t(fxb)));
        wy = vcombine_u16(vdup_n_u16(uint16_t(fya)), vdup_n_u16(uint16_t(fyb)));
    }
};

using Narrow = Neon;

} // namespace
} // namespace engine::raster
