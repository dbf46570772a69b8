// Conversion of one 8-bit colour channel between straight and premultiplied alpha.
// Chosen so that premultiplied -> straight -> premultiplied gives back every valid value.
#pragma once

#include <algorithm>
#include <cstdint>

namespace engine {

constexpr uint8_t premultiplyChannel(unsigned c, unsigned a) {
    return static_cast<uint8_t>((c * a + 127) / 255);
}

// The straight value nearest to c / a; premultiplying it again gives c exactly for c <= a.
constexpr uint8_t unpremultiplyChannel(unsigned c, unsigned a) {
    if (a == 0) {
        return 0;
    }
    return static_cast<uint8_t>(std::min(255u, (c * 255 + a / 2) / a));
}

} // namespace engine
