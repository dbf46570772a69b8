// The board itself: its two slate colours with their tone variation, and the wooden
// frame around it; shared by the board pictures and the small board-like icons.
#pragma once

#include "assetgen/Canvas.h"
#include "assetgen/Colour.h"

#include <cstdint>

namespace assetgen {

enum class BoardColour { Black, Green };

Rgb boardBase(BoardColour colour);
// Colour of the board at a point: broad clouds, old wipes and a faint fine grain.
Rgb boardColourAt(double x, double y, BoardColour colour, uint32_t seed);
// Fills the whole canvas with board.
void paintBoard(Canvas& canvas, BoardColour colour, uint32_t seed);

// Thickness of the four rails of a frame, in points.
struct Rails {
    double left, top, right, bottom;
};

// A mitred wooden frame along the canvas's edges with a soft shadow cast inwards.
void paintWoodenFrame(Canvas& canvas, Rails rails, uint32_t seed);

} // namespace assetgen
