// The pictures of the host's overlay, drawn in code at the screen's density so they stay
// crisp: a rounded translucent box to stretch and the dots of the busy spinner.
#pragma once

#include "engine/core/Color.h"
#include "engine/render/Texture.h"

namespace desktop {

class OverlayPictures {
public:
    // A square of 2 × radius + 2 points with quarter-circle corners, filled with `fill`,
    // for a nine-slice stretch (the centre two points stretch). Sized in points.
    static engine::Ptr<engine::Texture> roundedBox(float radius, engine::Color4B fill,
                                                   float pixelsPerPoint);
    // Twelve white dots around a circle, fading from full at twelve o'clock clockwise;
    // a square of `side` points.
    static engine::Ptr<engine::Texture> spinner(float side, float pixelsPerPoint);
};

} // namespace desktop
