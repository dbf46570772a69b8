// The chalk brushes: square dabs with an irregular rim and a grainy alpha, so that the
// faint overlapping stamps of a stroke build a textured chalk line, and a sponge stamp
// wipes a soft-edged swathe.
#include "assetgen/Catalogue.h"
#include "assetgen/Noise.h"
#include "assetgen/Paint.h"

#include <cmath>
#include <numbers>

namespace assetgen {

namespace {

constexpr double brushSize = 64;

// `density` is the share of the dab the chalk covers fully; the rest is pores.
Canvas dab(double scale, uint32_t seed, double density, double peak) {
    Canvas c(brushSize, brushSize, scale);
    uint32_t* pixels = c.pixels();
    const int stride = c.strideWords();
    const double centre = brushSize / 2;
    for (int y = 0; y < c.pixelHeight(); ++y) {
        for (int x = 0; x < c.pixelWidth(); ++x) {
            const double px = (x + 0.5) / c.scaleX() - centre;
            const double py = (y + 0.5) / c.scaleY() - centre;
            const double angle = std::atan2(py, px);
            // A rim that wanders by a few points around the circle.
            double rim = 28;
            for (int k = 0; k < 3; ++k) {
                const double phase = 2 * std::numbers::pi * noise::unit(k, 0, seed + 5);
                rim += (1.3 - 0.4 * k) * std::sin((3 + 2 * k) * angle + phase);
            }
            const double d = std::hypot(px, py);
            const double edge = noise::smoothstep(rim, rim - 4.5, d);
            if (edge <= 0) {
                pixels[y * stride + x] = 0;
                continue;
            }
            const double grains = noise::fractal((px + 40) / 2.0, (py + 40) / 2.0, seed + 1, 3);
            const double solid = noise::smoothstep(0.62 - density, 0.78 - density, grains);
            const double speck = noise::unit(x, y, seed + 2);
            const double alpha = edge * peak * (0.4 + 0.6 * solid) * (0.85 + 0.15 * speck);
            pixels[y * stride + x] = premultiplied(palette::chalkWhite, alpha);
        }
    }
    c.markDirty();
    return c;
}

} // namespace

void addBrushPictures(Catalogue& out) {
    const std::string group = "Brushes (stamped at opacity 25 of 255; square)";
    out.push_back(
        commonPicture("brush-full.png", group, 1, [](double s) { return dab(s, 401, 0.35, 1.0); }));
    out.push_back(
        commonPicture("brush-light.png", group, 1, [](double s) { return dab(s, 409, 0.1, 0.7); }));
}

} // namespace assetgen
