// Wood for the board's frame, the sponge's back and the slot frames: grain that runs
// along one axis, so nine-slice stretching along it keeps the wood believable.
#pragma once

#include "assetgen/Canvas.h"
#include "assetgen/Colour.h"
#include "assetgen/Mask.h"

#include <cstdint>

namespace assetgen {

struct WoodStyle {
    uint32_t seed = 3;
    Rgb light = palette::woodLight;
    Rgb dark = palette::woodDark;
    // Distance between growth rings across the grain, in points.
    double ringSpacing = 3.4;
};

// Colour of wood whose grain runs along x when `alongX`, else along y.
Rgb woodAt(double x, double y, bool alongX, const WoodStyle& style);

// Fills the mask's coverage with wood.
void paintWood(Canvas& canvas, Mask& mask, bool alongX, const WoodStyle& style);

} // namespace assetgen
