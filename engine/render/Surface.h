// Views of premultiplied RGBA8 pixels that renderers write and sample. Row 0 is
// the bottom row; a negative stride lets a view walk memory kept top-down.
#pragma once

#include "engine/render/PixelRect.h"

#include <cstddef>
#include <cstdint>

namespace engine {

struct SurfaceView {
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    ptrdiff_t stride = 0; // bytes from one row to the row above

    uint8_t* row(int y) const { return data + y * stride; }
    PixelRect bounds() const { return {0, 0, width, height}; }
    bool isValid() const { return data != nullptr && width > 0 && height > 0; }
};

struct TexelView {
    const uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    ptrdiff_t stride = 0;

    const uint8_t* row(int y) const { return data + y * stride; }
    bool isValid() const { return data != nullptr && width > 0 && height > 0; }
};

} // namespace engine
