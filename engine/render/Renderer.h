// The interface every node draws through. Coordinates handed in are node space; the
// transform maps them to the pixels of the surface being drawn (y up).
#pragma once

#include "engine/core/Affine.h"
#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/render/Blend.h"

namespace engine {

class Texture;

class Renderer {
public:
    virtual ~Renderer() = default;

    // `color` is straight RGB and alpha; the backend premultiplies.
    virtual void drawSolidRect(const Affine& transform, const Rect& rect, Color4B color,
                               BlendFunc blend) = 0;
};

} // namespace engine
