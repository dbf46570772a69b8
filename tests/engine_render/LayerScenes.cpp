// Random layer stacks for the frame tests.
#include "LayerScenes.h"

#include "PixelTestSupport.h"
#include "engine/render/software/TexelTiles.h"

using namespace engine;

namespace test {

// Turns a random generator into textures, then into stacks of 24 draws over them, which issue()
// sends one at a time to a SoftwareRenderer. Every choice comes from the caller's generator, so
// within one build the same seed and the same order of calls give the same scene again. A Draw
// keeps only a plain pointer to its texture, so the textures must outlive the draws.
Ptr<Texture> blockTexture(std::mt19937& rng, int w, int h) {
    std::vector<Color4B> texels(size_t(w) * h);
    for (Color4B& c : texels) {
        if (rng() % 6 == 0) {
            auto a = uint8_t(rng());
            // The remainder keeps red and blue between 0 and the alpha, as premultiplied colour
            // requires; an alpha of 0 gives % 1, hence 0.
            c = {uint8_t(rng() % (a + 1u)), 0, uint8_t(rng() % (a + 1u)), a};
        }
    }
    for (int block = 0; block < 6; ++block) {
        // The start lies inside the texture and the end at least one texel further, so a block is
        // never empty and the remainders by its size below never divide by zero.
        int x0 = int(rng() % w), y0 = int(rng() % h);
        int x1 = std::min(w, x0 + 1 + int(rng() % w)), y1 = std::min(h, y0 + 1 + int(rng() % h));
        if (block % 2 == 0) {
            // Edges on the tiles of the map of opaque texels, where a sample straddling
            // two tiles reads one opaque and one not.
            constexpr int TILE = raster::TexelTiles::TILE;
            x0 = x0 / TILE * TILE;
            y0 = y0 / TILE * TILE;
            x1 = std::max(x0 + 1, std::min(w, (x1 + TILE - 1) / TILE * TILE));
            y1 = std::max(y0 + 1, std::min(h, (y1 + TILE - 1) / TILE * TILE));
        }
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                texels[size_t(y) * w + x] = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 255};
            }
        }
        if (rng() % 3 == 0) {
            // One texel a single step short of opaque: a block that looks solid must not be
            // treated as opaque throughout.
            texels[size_t(y0 + int(rng() % (y1 - y0))) * w + x0 + int(rng() % (x1 - x0))].a = 254;
        }
    }
    return test::makeTexture(w, h, texels);
}

std::vector<Draw> randomLayers(std::mt19937& rng, const std::vector<Ptr<Texture>>& textures,
                               int width, int height) {
    std::uniform_real_distribution<float> unit(0, 1);
    const BlendFunc blends[] = {
        BlendFunc::premultipliedOver(),    BlendFunc::premultipliedOver(),
        BlendFunc::premultipliedOver(),    {GL_ONE, GL_ZERO},
        {GL_ZERO, GL_ONE_MINUS_SRC_ALPHA}, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}};
    std::vector<Draw> draws;
    for (int i = 0; i < 24; ++i) {
        Draw d;
        d.solid = rng() % 6 == 0;
        // Picked for solid draws too, since the texture's size also sets the size of their
        // rectangle.
        const Texture& t = *textures[rng() % textures.size()];
        float tw = float(t.getPixelsWide()), th = float(t.getPixelsHigh());
        // From a fifth of the texture's size (a smaller level) to several times it.
        float sx = width / tw * (0.2f + unit(rng) * 1.6f);
        // The texture's size cancels out in dest: in a target 48 high, any texture is drawn
        // between 9.6 and 86.4 high.
        float sy = height / th * (0.2f + unit(rng) * 1.6f);
        d.transform = Affine::translation(unit(rng) * width * 0.6f - width * 0.2f,
                                          unit(rng) * height * 0.6f - height * 0.2f);
        if (rng() % 8 == 0) {
            d.transform = d.transform * Affine::rotationDegreesClockwise(unit(rng) * 360);
        } else if (rng() % 5 == 0) {
            d.transform = Affine::translation(float(int(rng() % 40)), float(int(rng() % 30)));
            sx = sy = 1; // one to one
        }
        d.quad.texture = &t;
        d.quad.dest = Rect(0, 0, tw * sx, th * sy);
        // The partial source runs from 0.25 to 0.85 of each side, so it has texels beyond all its
        // edges.
        d.quad.source = rng() % 4 == 0 ? Rect(tw * 0.25f, th * 0.25f, tw * 0.6f, th * 0.6f)
                                       : Rect(0, 0, tw, th);
        d.quad.flipX = rng() % 4 == 0;
        d.quad.flipY = rng() % 3 == 0;
        int tint = int(rng() % 4);
        d.quad.color = tint == 0   ? Color4B(uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 255)
                       : tint == 1 ? Color4B(200, 200, 200, 200)
                                   : Color4B(255, 255, 255, 255);
        if (d.solid && rng() % 2 == 0) {
            d.quad.color = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 255};
        }
        d.quad.blend = blends[rng() % std::size(blends)];
        d.clipped = rng() % 5 == 0;
        // May reach past the target's right or far edge, or be almost empty.
        d.clip = Rect(unit(rng) * width * 0.5f, unit(rng) * height * 0.5f, unit(rng) * width,
                      unit(rng) * height);
        draws.push_back(d);
    }
    return draws;
}

// The clip is given in target space through the identity, so it does not turn with the draw. It
// must be popped again, or it would also cut the draws that follow.
void issue(SoftwareRenderer& r, const Draw& d) {
    if (d.clipped) {
        r.pushClip(Affine::identity(), d.clip);
    }
    if (d.solid) {
        r.drawSolidRect(d.transform, d.quad.dest, d.quad.color, d.quad.blend);
    } else {
        r.drawTexturedQuad(d.transform, d.quad);
    }
    if (d.clipped) {
        r.popClip();
    }
}

} // namespace test
