// Blend factors named by their OpenGL ES values, whatever the backend.
#pragma once

#include <cstdint>

namespace engine {

inline constexpr uint32_t GL_ZERO = 0;
inline constexpr uint32_t GL_ONE = 1;
inline constexpr uint32_t GL_SRC_COLOR = 0x0300;
inline constexpr uint32_t GL_ONE_MINUS_SRC_COLOR = 0x0301;
inline constexpr uint32_t GL_SRC_ALPHA = 0x0302;
inline constexpr uint32_t GL_ONE_MINUS_SRC_ALPHA = 0x0303;
inline constexpr uint32_t GL_DST_ALPHA = 0x0304;
inline constexpr uint32_t GL_ONE_MINUS_DST_ALPHA = 0x0305;
inline constexpr uint32_t GL_DST_COLOR = 0x0306;
inline constexpr uint32_t GL_ONE_MINUS_DST_COLOR = 0x0307;

// A factor every backend accepts.
constexpr bool isValidBlendFactor(uint32_t f) {
    return f == GL_ZERO || f == GL_ONE || (f >= GL_SRC_COLOR && f <= GL_ONE_MINUS_DST_COLOR);
}

struct BlendFunc {
    uint32_t src = GL_ONE;
    uint32_t dst = GL_ONE_MINUS_SRC_ALPHA;
    constexpr bool operator==(const BlendFunc&) const = default;

    // Premultiplied "over", the default for everything drawn.
    static constexpr BlendFunc premultipliedOver() { return {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}; }
};

// What every backend draws with: a pair holding anything but blend factors is drawn as
// premultiplied over.
constexpr BlendFunc usableBlend(BlendFunc blend) {
    return isValidBlendFactor(blend.src) && isValidBlendFactor(blend.dst)
               ? blend
               : BlendFunc::premultipliedOver();
}

} // namespace engine
