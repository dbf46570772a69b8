// The 8-bit arithmetic of tinting and blending, as a GPU applies it to a UNORM8 target:
// every factor is k/255, every product is rounded to the nearest 1/255, sums are clamped.
// The scalar and SIMD span kernels both follow these definitions bit for bit.
#pragma once

#include "engine/render/Blend.h"

#include <algorithm>
#include <cstdint>

namespace engine::raster {

// round(x / 255) for 0 <= x <= 255 * 255.
constexpr uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// The pairs the kernels have fast paths for; everything else goes through blendGeneric.
enum class BlendMode : uint8_t { Over, Erase, Copy, Generic };

constexpr BlendMode classifyBlend(BlendFunc f) {
    if (f.dst == GL_ONE_MINUS_SRC_ALPHA && f.src == GL_ONE) {
        return BlendMode::Over;
    }
    if (f.dst == GL_ONE_MINUS_SRC_ALPHA && f.src == GL_ZERO) {
        return BlendMode::Erase;
    }
    if (f.src == GL_ONE && f.dst == GL_ZERO) {
        return BlendMode::Copy;
    }
    return BlendMode::Generic;
}

// k of the factor k/255 for channel c (3 is alpha) of source s over destination d.
constexpr uint32_t blendFactor(uint32_t factor, int c, const uint8_t* s, const uint8_t* d) {
    switch (factor) {
    case GL_ZERO:
        return 0;
    case GL_ONE:
        return 255;
    case GL_SRC_COLOR:
        return s[c];
    case GL_ONE_MINUS_SRC_COLOR:
        return 255u - s[c];
    case GL_SRC_ALPHA:
        return s[3];
    case GL_ONE_MINUS_SRC_ALPHA:
        return 255u - s[3];
    case GL_DST_ALPHA:
        return d[3];
    case GL_ONE_MINUS_DST_ALPHA:
        return 255u - d[3];
    case GL_DST_COLOR:
        return d[c];
    case GL_ONE_MINUS_DST_COLOR:
        return 255u - d[c];
    default:
        return 0;
    }
}

// d = clamp(s * sf + d * df), rounded to the nearest 1/255.
inline void blendGeneric(uint8_t* d, const uint8_t* s, BlendFunc f) {
    uint8_t out[4];
    for (int c = 0; c < 4; ++c) {
        uint32_t n = s[c] * blendFactor(f.src, c, s, d) + d[c] * blendFactor(f.dst, c, s, d);
        out[c] = static_cast<uint8_t>(std::min(255u, (n + 127) / 255));
    }
    std::copy(out, out + 4, d);
}

// Vertex colour: tint times opacity, premultiplied.
constexpr void premultipliedColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t* out) {
    out[0] = static_cast<uint8_t>(div255(r * a));
    out[1] = static_cast<uint8_t>(div255(g * a));
    out[2] = static_cast<uint8_t>(div255(b * a));
    out[3] = a;
}

} // namespace engine::raster
