// Random stacks of layers for pixel tests of frames played from a list: textures of
// opaque blocks over mostly clear texels, drawn enlarged, shrunk, turned, flipped, tinted,
// clipped and with several blends.
#pragma once

#include "engine/render/Texture.h"
#include "engine/render/software/SoftwareRenderer.h"

#include <random>
#include <vector>

namespace test {

// Opaque blocks of random size and place over a mostly clear texture, some with one
// texel a little short of opaque, some texels partly covered.
engine::Ptr<engine::Texture> blockTexture(std::mt19937& rng, int w, int h);

struct Draw {
    bool solid = false;
    engine::Affine transform;
    engine::TexturedQuad quad;
    bool clipped = false;
    engine::Rect clip;
};

// Mostly upright layers at full opacity, over and under one another.
std::vector<Draw> randomLayers(std::mt19937& rng,
                               const std::vector<engine::Ptr<engine::Texture>>& textures, int width,
                               int height);

void issue(engine::SoftwareRenderer& r, const Draw& d);

} // namespace test
