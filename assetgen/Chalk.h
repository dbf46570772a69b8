// Chalk: strokes and fills whose opacity is broken by the pores of the board, the look
// shared by every icon, ruling, glyph and frame line.
#pragma once

#include "assetgen/Canvas.h"
#include "assetgen/Colour.h"

#include <cairo.h>
#include <cstdint>
#include <functional>

namespace assetgen {

struct ChalkGrain {
    uint32_t seed = 11;
    // 0: solid; 1: the pores take all of the chalk.
    double strength = 0.45;
    // Size of a pore in points.
    double size = 1.1;
};

// Opacity factor (0..1) of chalk at a point; `px`, `py` add a per-pixel speckle.
double chalkFactor(double x, double y, int px, int py, const ChalkGrain& grain);

// Draws a layer with `draw` (a context in points whose source is already set) and
// paints it as chalk of the given colour and opacity.
void chalk(Canvas& canvas, Rgb colour, double opacity, const ChalkGrain& grain,
           const std::function<void(cairo_t*)>& draw);

// The same with a colour chosen per point, for shaded sticks and felt.
void chalkShaded(Canvas& canvas, const ChalkGrain& grain,
                 const std::function<Rgb(double x, double y)>& colourAt, double opacity,
                 const std::function<void(cairo_t*)>& draw);

} // namespace assetgen
