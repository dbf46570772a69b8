#include "desktop/WindowPixels.h"

#include <cstddef>

namespace desktop {
namespace {

// Any format of 8-bit red, green and blue in 32 bits; the frame is opaque, so alpha is
// full where the format has it.
struct Packing {
    int red, green, blue;
    uint32_t opaque;

    static bool fits(const SDL_PixelFormat& f) {
        return f.BytesPerPixel == 4 && f.Rloss == 0 && f.Gloss == 0 && f.Bloss == 0;
    }
    explicit Packing(const SDL_PixelFormat& f)
        : red(f.Rshift), green(f.Gshift), blue(f.Bshift), opaque(f.Amask) {}

    void row(const uint8_t* src, uint32_t* dst, int n) const {
        for (int i = 0; i < n; ++i, src += 4) {
            dst[i] = uint32_t(src[0]) << red | uint32_t(src[1]) << green |
                     uint32_t(src[2]) << blue | opaque;
        }
    }
};

} // namespace

SDL_Rect copyFrameRect(const uint8_t* frame, int width, int height, const engine::PixelRect& rect,
                       SDL_Surface& surface) {
    const SDL_PixelFormat& format = *surface.format;
    const size_t frameRow = size_t(width) * 4;
    const uint8_t* src = frame + size_t(rect.y0) * frameRow + size_t(rect.x0) * 4;
    auto* dst = static_cast<uint8_t*>(surface.pixels) +
                ptrdiff_t(height - 1 - rect.y0) * surface.pitch +
                ptrdiff_t(rect.x0) * format.BytesPerPixel;
    if (Packing::fits(format)) {
        Packing packing(format);
        for (int y = rect.y0; y < rect.y1; ++y, src += frameRow, dst -= surface.pitch) {
            packing.row(src, reinterpret_cast<uint32_t*>(dst), rect.width());
        }
    } else {
        // Displays of fewer bits: SDL's own conversion, a row at a time to turn the rows over.
        for (int y = rect.y0; y < rect.y1; ++y, src += frameRow, dst -= surface.pitch) {
            SDL_ConvertPixels(rect.width(), 1, SDL_PIXELFORMAT_RGBA32, src, int(frameRow),
                              format.format, dst, surface.pitch);
        }
    }
    return {rect.x0, height - rect.y1, rect.width(), rect.height()};
}

} // namespace desktop
