// Chalk grain: two octaves of pores plus a fine per-pixel speckle.
#include "assetgen/Chalk.h"

#include "assetgen/Mask.h"
#include "assetgen/Noise.h"
#include "assetgen/Paint.h"

#include <algorithm>

namespace assetgen {

// Breaks up flat paint by lowering its opacity pixel by pixel with noise. chalk() wraps its single
// colour in a function and hands over to chalkShaded(), which has the caller draw a mask and then
// computes an ink for each point, its opacity multiplied by chalkFactor().
double chalkFactor(double x, double y, int px, int py, const ChalkGrain& grain) {
    const double n = noise::fractal(x / grain.size, y / grain.size, grain.seed, 2);
    const double pore = noise::smoothstep(0.22, 0.6, n);
    const double speckle = noise::unit(px, py, grain.seed ^ 0x5bd1e995u);
    // Strength 0.45 with pore 0 and speckle 1 gives 1 - 0.45 - 0.045 = 0.505. At strength 1 the
    // same point would reach -0.1, hence the clamp.
    const double f = 1.0 - grain.strength * (1.0 - pore) - 0.1 * grain.strength * speckle;
    return std::clamp(f, 0.0, 1.0);
}

void chalk(Canvas& canvas, Rgb colour, double opacity, const ChalkGrain& grain,
           const std::function<void(cairo_t*)>& draw) {
    chalkShaded(
        canvas, grain, [colour](double, double) { return colour; }, opacity, draw);
}

void chalkShaded(Canvas& canvas, const ChalkGrain& grain,
                 const std::function<Rgb(double x, double y)>& colourAt, double opacity,
                 const std::function<void(cairo_t*)>& draw) {
    Mask mask(canvas);
    draw(mask.cr());
    paintThrough(canvas, mask, [&](double x, double y, int px, int py) {
        return Ink{colourAt(x, y), opacity * chalkFactor(x, y, px, py, grain)};
    });
}

} // namespace assetgen
