// The rulings laid over the board, as lines in design points (1024 x 768, y down).
// The handwriting rulings carry the two baselines the model glyphs stand on.
#pragma once

#include "assetgen/Canvas.h"
#include "assetgen/Colour.h"

#include <vector>

namespace assetgen {

namespace ruling {
// Heights above the bottom of the 768-point design screen.
inline constexpr double interval = 53; // one interval; the x-height of every model letter
inline constexpr double cursiveBaseline = 492;
inline constexpr double scriptBaseline = 280;
// Distance between the two writing rows, and between the main lines of the French ruling.
inline constexpr double rowPitch = 4 * interval;
inline constexpr double frenchMarginX = 70;
} // namespace ruling

enum class RulingKind { SmallSquares, LargeSquares, HandwritingFrench, HandwritingUs, Lines };

struct RulingLine {
    double x0, y0, x1, y1;
    double width;
    double opacity;
    Rgb colour;
    bool dashed = false;
};

std::vector<RulingLine> rulingLines(RulingKind kind);

// Paints the ruling in chalk, the design screen mapped to (x, y) at `zoom` points per
// design point; line widths are multiplied by `widthFactor` and opacities by
// `opacityFactor` so that small previews stay legible.
void paintRuling(Canvas& canvas, RulingKind kind, double x, double y, double zoom,
                 double widthFactor, double opacityFactor);

} // namespace assetgen
