// The interface every node draws through. Geometry handed in is in node space; the
// transform maps it to the pixels of the surface being drawn into (y up).
#pragma once

#include "engine/core/Affine.h"
#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/render/Blend.h"

#include <span>

namespace engine {

class Texture;

struct TexturedQuad {
    const Texture* texture = nullptr;
    // Part of the texture in its pixels, y up from its bottom row.
    Rect source;
    // Where the source lands, in node space.
    Rect dest;
    bool flipX = false;
    bool flipY = false;
    // Tint (RGB) and opacity, straight; the vertex colour is their premultiplied product.
    Color4B color{255, 255, 255, 255};
    BlendFunc blend;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // `color` is straight RGB and alpha; the backend premultiplies.
    virtual void drawSolidRect(const Affine& transform, const Rect& rect, Color4B color,
                               BlendFunc blend) = 0;
    virtual void drawTexturedQuad(const Affine& transform, const TexturedQuad& quad) = 0;
    // The quad under each transform in turn, as drawTexturedQuad for each would draw it
    // (which is what this default does): a stroke's prints, whose transforms differ only
    // in position, so that a renderer may share the work that does not depend on it.
    virtual void drawTexturedQuads(std::span<const Affine> transforms, const TexturedQuad& quad) {
        for (const Affine& transform : transforms) {
            drawTexturedQuad(transform, quad);
        }
    }
    // Clips to the axis-aligned box of the transformed rectangle, intersected with the
    // clip already in force; pops restore the previous one.
    virtual void pushClip(const Affine& transform, const Rect& rect) = 0;
    virtual void popClip() = 0;
};

} // namespace engine
