#include "desktop/SdlWindow.h"

#include <SDL.h>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr int W = 640, H = 480;
using Rgb = std::array<uint8_t, 3>;

// A window of SDL's dummy driver, which needs no display: its surface is memory the
// test can read.
class WindowSurface : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        desktop::Options options;
        options.width = W;
        options.height = H;
        std::string error;
        ASSERT_TRUE(window->open(options, error)) << error;
        ASSERT_EQ(window->pixelsWide(), W);
        ASSERT_EQ(window->pixelsHigh(), H);
    }
    void TearDown() override {
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }

    static std::vector<uint8_t> frame(Rgb c) {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < W * H; ++i) {
            pixels.insert(pixels.end(), {c[0], c[1], c[2], 255});
        }
        return pixels;
    }
    // A window pixel, y down.
    Rgb shown(int x, int y) const {
        SDL_Surface* s = SDL_GetWindowSurface(window->sdl());
        Uint32 p = *reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(s->pixels) +
                                                    y * s->pitch + x * 4);
        Rgb c;
        SDL_GetRGB(p, s->format, &c[0], &c[1], &c[2]);
        return c;
    }
    // How many window pixels show `c`.
    int count(Rgb c) const {
        int n = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                n += shown(x, y) == c;
            }
        }
        return n;
    }

    std::unique_ptr<desktop::SdlWindow> window = std::make_unique<desktop::SdlWindow>();
    const Rgb red{200, 10, 20}, blue{5, 30, 220};
};

TEST_F(WindowSurface, ANewSurfaceTakesTheWholeFrameThenOnlyWhatChanged) {
    std::vector<uint8_t> first = frame(red), second = frame(blue);
    window->upload(first.data(), {{0, 0, 1, 1}});
    window->present(false);
    EXPECT_EQ(count(red), W * H) << "the first frame whole, whatever it says it changed";

    // Frame rows 0-9 (y up) are the window's bottom rows.
    window->upload(second.data(), {{100, 0, 150, 10}});
    window->present(false);
    EXPECT_EQ(count(blue), 50 * 10);
    EXPECT_EQ(shown(100, H - 1), blue);
    EXPECT_EQ(shown(149, H - 10), blue);
    EXPECT_EQ(shown(100, H - 11), red);
    EXPECT_EQ(shown(150, H - 1), red);

    // A frame not of the window's size was not shown: the next one goes up whole.
    window->upload(nullptr, {});
    window->upload(second.data(), {});
    window->present(false);
    EXPECT_EQ(count(blue), W * H);

    // So does the first after the window's surface was taken again.
    std::string error;
    ASSERT_TRUE(window->fitDrawable(error)) << error;
    window->upload(first.data(), {});
    window->present(true);
    EXPECT_EQ(count(red), W * H);
}

} // namespace
