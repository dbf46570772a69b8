// What a node needs from its ancestors to draw itself.
#pragma once

#include "engine/core/Affine.h"
#include "engine/core/Color.h"

namespace engine {

struct DrawContext {
    // Node space to the pixels of the surface being drawn into.
    Affine transform;
    // That surface's pixels per point, which text is rendered at to stay crisp: the
    // frame's is the screen's, a render target's is its own.
    float pixelsPerPoint = 1;
    // Opacity and colour after the ancestors' cascades.
    uint8_t opacity = 255;
    Color3B color = Color3B::white();
};

} // namespace engine
