// A copy of a small mip level framed by one more texel on every side, each a copy of the
// nearest edge texel. Bilinear sampling clamped to the edge of the level and plain
// sampling of the framed copy one texel further in give the same bits, so a small print
// (a chalk print samples a level of a few texels, nearly all of them at its rim) is
// sampled without a clamp at any pixel.
#pragma once

#include "engine/render/Surface.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <vector>

namespace engine::raster {

class FramedTexels {
public:
    // Levels up to this many texels a side are framed; larger ones are drawn as they are.
    static constexpr int MAX_SIDE = 32;

    // The framed copy of level `n` (n > 0) of `texture`, made again only when another
    // level or another version of the texture is asked for; an invalid view when the
    // level is too large to frame.
    const TexelView& of(const Texture& texture, int n);

private:
    std::vector<uint8_t> pixels_;
    TexelView framed_;
    // What framed_ was made from, as MipmapCache tells its levels apart.
    const Texture* texture_ = nullptr;
    unsigned name_ = 0;
    uint64_t version_ = 0;
    int level_ = -1;
};

} // namespace engine::raster
