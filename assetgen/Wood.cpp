// Procedural wood: wavy growth rings, long streaks and fine pores.
#include "assetgen/Wood.h"

#include "assetgen/Noise.h"
#include "assetgen/Paint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen {

Rgb woodAt(double x, double y, bool alongX, const WoodStyle& style) {
    // u runs along the grain and v across it; everything below uses only these, so both directions
    // share one recipe.
    const double u = alongX ? x : y;
    const double v = alongX ? y : x;
    const double wave = 2.4 * noise::fractal(u / 140.0, v / 26.0, style.seed, 3) +
                        0.5 * noise::fractal(u / 30.0, v / 6.0, style.seed + 7, 2);
    // One unit of t is one ring, so at the default spacing 3.4 points across the grain make a full
    // cycle, and the wave bends it.
    const double t = v / style.ringSpacing + wave * 3.0;
    // Cubing narrows the dark part of the ring: the midpoint 0.5 drops to 0.125 while the peak
    // stays 1.
    const double ring = std::pow(0.5 + 0.5 * std::sin(2 * std::numbers::pi * t), 3.0);
    const double streak = noise::fractal(u / 220.0, v / 2.2, style.seed + 13, 3);
    const double pores = noise::value(u / 2.5, v / 0.7, style.seed + 29);
    double dark = 0.32 * ring + 0.45 * streak + 0.12 * pores;
    // Keeps the mix weight within 0 to 1 whatever the three terms add up to.
    dark = std::clamp(dark, 0.0, 1.0);
    return mix(style.light, style.dark, dark);
}

void paintWood(Canvas& canvas, Mask& mask, bool alongX, const WoodStyle& style) {
    paintThrough(canvas, mask, [&](double x, double y, int, int) {
        return Ink{woodAt(x, y, alongX, style), 1.0};
    });
}

} // namespace assetgen
