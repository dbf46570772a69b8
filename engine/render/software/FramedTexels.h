// A copy of a small mip level framed by one more texel on every side, each a copy of the
// nearest edge texel. Bilinear sampling clamped to the edge of the level and plain
// sampling of the framed copy one texel further in give the same bits, so a small print
// (a chalk print samples a level of a few texels, nearly all of them at its rim) is
// sampled without a clamp at any pixel.
#pragma once

#include "engine/render/Surface.h"

#include <cstdint>
#include <vector>

namespace engine::raster {

class FramedTexels {
public:
    // Levels up to this many texels a side are framed; larger ones are drawn as they are.
    static constexpr int MAX_SIDE = 32;

    // The framed copy of `level` (level `index` of `texture` at `version`), made again
    // only when another level is asked for; an invalid view when the level is too large.
    const TexelView& of(const TexelView& level, const void* texture, uint64_t version, int index);

private:
    std::vector<uint8_t> pixels_;
    TexelView framed_;
    const uint8_t* source_ = nullptr;
    const void* texture_ = nullptr;
    uint64_t version_ = 0;
    int index_ = -1;
};

} // namespace engine::raster
