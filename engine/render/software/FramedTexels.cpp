// Framing copies of small mip levels.
#include "engine/render/software/FramedTexels.h"

#include "engine/render/MipmapCache.h"

#include <algorithm>
#include <cstring>

namespace engine::raster {

const TexelView& FramedTexels::of(const Texture& texture, int n) {
    if (&texture == texture_ && texture.getName() == name_ && texture.getVersion() == version_ &&
        n == level_) {
        return framed_;
    }
    texture_ = &texture;
    name_ = texture.getName();
    version_ = texture.getVersion();
    level_ = n;
    framed_ = {};
    TexelView level = MipmapCache::shared().level(texture, n);
    if (!level.isValid() || level.width > MAX_SIDE || level.height > MAX_SIDE) {
        return framed_;
    }
    int w = level.width + 2, h = level.height + 2;
    ptrdiff_t stride = ptrdiff_t(w) * 4;
    pixels_.resize(size_t(stride) * size_t(h));
    for (int y = 0; y < h; ++y) {
        int from = std::min(std::max(y - 1, 0), level.height - 1);
        const uint8_t* src = level.row(from);
        uint8_t* dst = pixels_.data() + y * stride;
        std::memcpy(dst, src, 4);
        std::memcpy(dst + 4, src, size_t(level.width) * 4);
        std::memcpy(dst + stride - 4, src + (level.width - 1) * 4, 4);
    }
    framed_ = {pixels_.data(), w, h, stride};
    return framed_;
}

} // namespace engine::raster
