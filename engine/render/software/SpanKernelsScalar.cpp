// The portable span kernels: the reference the SIMD kernels are checked against.
#include "engine/render/software/SpanKernels.h"

#include <cstring>

namespace engine::raster {
namespace {

// Blends one premultiplied pixel into d. The mode is a template argument, so the choice is made at
// compile time and not once per pixel.
template <BlendMode M> inline void blendPixel(uint8_t* d, const uint8_t* s, const Shade& shade) {
    if constexpr (M == BlendMode::Over) {
        uint32_t keep = 255u - s[3];
        for (int c = 0; c < 4; ++c) {
            // With s = 100, source alpha 128 and d = 200, keep is 127, div255(25400) gives 100 and
            // the result is 200. The sum passes 255 only where a source channel exceeds its alpha;
            // without the clamp the cast would wrap it.
            d[c] = static_cast<uint8_t>(std::min(255u, s[c] + div255(d[c] * keep)));
        }
    } else if constexpr (M == BlendMode::Erase) {
        // Only the source's alpha counts here: alpha 255 clears the pixel, alpha 0 leaves it as it
        // was.
        uint32_t keep = 255u - s[3];
        for (int c = 0; c < 4; ++c) {
            d[c] = static_cast<uint8_t>(div255(d[c] * keep));
        }
    } else if constexpr (M == BlendMode::Copy) {
        std::memcpy(d, s, 4);
    } else {
        blendGeneric(d, s, shade.func);
    }
}

template <BlendMode M>
inline void shadePixel(uint8_t* d, const uint8_t* texel, const Shade& shade) {
    if (shade.modulate) {
        uint8_t s[4];
        for (int c = 0; c < 4; ++c) {
            // Alpha is tinted along with the colour, which keeps the result premultiplied and
            // makes the blend use the tinted alpha: 128 by 128 gives 64.
            s[c] = static_cast<uint8_t>(div255(texel[c] * shade.color[c]));
        }
        blendPixel<M>(d, s, shade);
    } else {
        blendPixel<M>(d, texel, shade);
    }
}

template <BlendMode M>
void textured(const TexturedSpan* spans, int count, const TexelView& t, const Shade& s) {
    for (const TexturedSpan* span = spans; span != spans + count; ++span) {
        int64_t u = span->u, v = span->v;
        uint8_t* d = span->dst;
        // Fixed-point steps add up exactly, so pixel i samples at u + i * du with no drift,
        // wherever a run is split.
        for (int i = 0; i < span->count; ++i, d += 4, u += span->du, v += span->dv) {
            uint8_t texel[4];
            sampleBilinear(t, u, v, texel);
            shadePixel<M>(d, texel, s);
        }
    }
}

template <BlendMode M> void aligned(uint8_t* dst, const uint8_t* src, int count, const Shade& s) {
    for (int i = 0; i < count; ++i, dst += 4, src += 4) {
        shadePixel<M>(dst, src, s);
    }
}

template <BlendMode M> void solid(uint8_t* dst, int count, const Shade& s) {
    for (int i = 0; i < count; ++i, dst += 4) {
        // Goes straight to blendPixel: shadePixel would multiply the colour by itself if modulate
        // were set.
        blendPixel<M>(dst, s.color, s);
    }
}

// Picks the mode once per batch, outside the pixel loops.
void texturedAny(const TexturedSpan* spans, int count, const TexelView& t, const Shade& s) {
    switch (s.mode) {
    case BlendMode::Over:
        return textured<BlendMode::Over>(spans, count, t, s);
    case BlendMode::Erase:
        return textured<BlendMode::Erase>(spans, count, t, s);
    case BlendMode::Copy:
        return textured<BlendMode::Copy>(spans, count, t, s);
    case BlendMode::Generic:
        return textured<BlendMode::Generic>(spans, count, t, s);
    }
}

void alignedAny(uint8_t* dst, const uint8_t* src, int count, const Shade& s) {
    switch (s.mode) {
    case BlendMode::Over:
        return aligned<BlendMode::Over>(dst, src, count, s);
    case BlendMode::Erase:
        return aligned<BlendMode::Erase>(dst, src, count, s);
    case BlendMode::Copy:
        return aligned<BlendMode::Copy>(dst, src, count, s);
    case BlendMode::Generic:
        return aligned<BlendMode::Generic>(dst, src, count, s);
    }
}

void solidAny(uint8_t* dst, int count, const Shade& s) {
    switch (s.mode) {
    case BlendMode::Over:
        return solid<BlendMode::Over>(dst, count, s);
    case BlendMode::Erase:
        return solid<BlendMode::Erase>(dst, count, s);
    case BlendMode::Copy:
        return solid<BlendMode::Copy>(dst, count, s);
    case BlendMode::Generic:
        return solid<BlendMode::Generic>(dst, count, s);
    }
}

} // namespace

const SpanKernels& scalarSpanKernels() {
    // The framed entry is null, so callers must test it before use. The SIMD sets hand Generic
    // blends to this table's other entries.
    static const SpanKernels kernels{"scalar", texturedAny, alignedAny, solidAny, nullptr};
    return kernels;
}

} // namespace engine::raster
