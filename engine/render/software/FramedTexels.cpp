// Framing copies of small mip levels.
#include "engine/render/software/FramedTexels.h"

#include <algorithm>
#include <cstring>

namespace engine::raster {

const TexelView& FramedTexels::of(const TexelView& level, const void* texture, uint64_t version,
                                  int index) {
    if (level.data == source_ && texture == texture_ && version == version_ && index == index_ &&
        level.width + 2 == framed_.width && level.height + 2 == framed_.height) {
        return framed_;
    }
    source_ = nullptr;
    framed_ = {};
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
    source_ = level.data;
    texture_ = texture;
    version_ = version;
    index_ = index;
    return framed_;
}

} // namespace engine::raster
