#include "desktop/WindowPixels.h"

#include <SDL.h>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int W = 5, H = 4;
constexpr uint32_t UNTOUCHED = 0x5a5a5a5a;

// Each pixel of the frame its own opaque colour; row 0 is the bottom row.
std::vector<uint8_t> frame() {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            pixels.insert(pixels.end(), {uint8_t(x * 40 + 1), uint8_t(y * 50 + 2),
                                         uint8_t(x + y * 5 + 100), 255});
        }
    }
    return pixels;
}

uint32_t at(const SDL_Surface& s, int x, int y) {
    uint32_t v = 0;
    const auto* p =
        static_cast<const uint8_t*>(s.pixels) + y * s.pitch + x * s.format->BytesPerPixel;
    std::memcpy(&v, p, s.format->BytesPerPixel);
    return v;
}

class WindowPixels : public ::testing::TestWithParam<SDL_PixelFormatEnum> {};

// A rectangle lands on the surface's rows turned over, in the surface's own format, and
// nothing else of the surface changes.
TEST_P(WindowPixels, ARectangleLandsTurnedOverInTheSurfacesFormat) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, GetParam());
    ASSERT_TRUE(surface) << SDL_GetError();
    std::memset(surface->pixels, 0x5a, size_t(surface->pitch) * H);
    std::vector<uint8_t> pixels = frame();

    SDL_Rect put = desktop::copyFrameRect(pixels.data(), W, H, {1, 1, 4, 3}, *surface);

    EXPECT_EQ(put.x, 1);
    EXPECT_EQ(put.y, 1);
    EXPECT_EQ(put.w, 3);
    EXPECT_EQ(put.h, 2);
    uint32_t untouched = 0;
    std::memcpy(&untouched, &UNTOUCHED, surface->format->BytesPerPixel);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
            const uint8_t* p = pixels.data() + ((H - 1 - y) * W + x) * 4;
            uint32_t expected =
                inside ? SDL_MapRGBA(surface->format, p[0], p[1], p[2], 255) : untouched;
            EXPECT_EQ(at(*surface, x, y), expected) << "at " << x << ", " << y;
        }
    }
    SDL_FreeSurface(surface);
}

// X11's usual visuals, the other orders of 8-bit channels, and a display of 16 bits.
INSTANTIATE_TEST_SUITE_P(Formats, WindowPixels,
                         ::testing::Values(SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_BGRX8888,
                                           SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_RGB565),
                         [](const auto& info) {
                             std::string name = SDL_GetPixelFormatName(info.param);
                             return name.substr(name.rfind('_') + 1);
                         });

} // namespace
