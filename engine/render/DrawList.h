// Draws recorded for a frame: what each node asked for and the pixels it may touch,
// compared with the previous frame's to find what changed. Whatever a backend prepares
// to draw them it keeps for itself.
#pragma once

#include "engine/core/Ref.h"
#include "engine/render/PixelRect.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <vector>

namespace engine {

struct DrawCommand {
    // As asked. A solid rectangle has no texture; its rectangle, colour and blend are
    // kept in quad.dest, quad.color and quad.blend.
    Affine transform;
    TexturedQuad quad;
    PixelRect clip;
    unsigned textureName = 0;
    uint64_t textureVersion = 0;

    // Pixels it may touch, within its clip; empty when it draws nothing.
    PixelRect bounds;
    // Keeps the texture alive until the list has been drawn.
    Ptr<Texture> keep;

    // Equal in everything that decides its pixels.
    bool sameDrawing(const DrawCommand& o) const {
        return sameExceptPixels(o) && textureVersion == o.textureVersion;
    }
    // Equal but for a new version of the same texture's pixels.
    bool sameExceptPixels(const DrawCommand& o) const {
        return quad.texture == o.quad.texture && textureName == o.textureName &&
               transform == o.transform && quad.source == o.quad.source &&
               quad.dest == o.quad.dest && quad.flipX == o.quad.flipX &&
               quad.flipY == o.quad.flipY && quad.color == o.quad.color &&
               quad.blend == o.quad.blend && clip == o.clip;
    }
};

using DrawList = std::vector<DrawCommand>;

} // namespace engine
