// The pixels a draw may touch and the box a clip keeps, by the rule every backend
// rasterises with: a pixel belongs to a shape when its centre does, with corners snapped
// to 1/256 pixel.
#pragma once

#include "engine/core/Affine.h"
#include "engine/core/Geometry.h"
#include "engine/render/PixelRect.h"

namespace engine {

// Pixels whose centres may lie inside the transformed rectangle; empty when it has no
// area or is not finite.
PixelRect quadBounds(const Affine& transform, const Rect& rect);

// Pixels whose centres lie within the axis-aligned box of the transformed rectangle.
PixelRect clipBox(const Affine& transform, const Rect& rect);

} // namespace engine
