// A frame played from a list leaves out what opaque draws above would replace and where
// a layer's texels are clear; the pixels must be those of drawing every quad in turn.
// Each kernel set, with layers whose opaque and clear texels lie near and across tile
// edges, enlarged, shrunk, flipped, tinted and clipped.
#include "EachKernelSet.h"
#include "PixelTestSupport.h"
#include "engine/render/software/SpanKernels.h"
#include "engine/render/software/TexelTiles.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>

using namespace engine;
using test::TestSurface;

namespace {

class OcclusionTest : public test::EachKernelSet {};

INSTANTIATE_TEST_SUITE_P(Kernels, OcclusionTest, test::kernelSets(), test::kernelSetName);

// Opaque blocks of random size and place over a mostly clear texture, some with one
// texel a little short of opaque, some texels partly covered.
Ptr<Texture> blockTexture(std::mt19937& rng, int w, int h) {
    std::vector<Color4B> texels(size_t(w) * h);
    for (Color4B& c : texels) {
        if (rng() % 6 == 0) {
            auto a = uint8_t(rng());
            c = {uint8_t(rng() % (a + 1u)), 0, uint8_t(rng() % (a + 1u)), a};
        }
    }
    for (int block = 0; block < 6; ++block) {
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
            texels[size_t(y0 + int(rng() % (y1 - y0))) * w + x0 + int(rng() % (x1 - x0))].a = 254;
        }
    }
    return test::makeTexture(w, h, texels);
}

struct Draw {
    bool solid = false;
    Affine transform;
    TexturedQuad quad;
    bool clipped = false;
    Rect clip;
};

// Mostly upright layers at full opacity, over and under one another.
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
        const Texture& t = *textures[rng() % textures.size()];
        float tw = float(t.getPixelsWide()), th = float(t.getPixelsHigh());
        // From a fifth of the texture's size (a smaller level) to several times it.
        float sx = width / tw * (0.2f + unit(rng) * 1.6f);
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
        d.clip = Rect(unit(rng) * width * 0.5f, unit(rng) * height * 0.5f, unit(rng) * width,
                      unit(rng) * height);
        draws.push_back(d);
    }
    return draws;
}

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

// The draws made one after another over the background, against the same draws played
// from a list into `region` of a surface holding `stale` pixels elsewhere.
void expectPlayedAsDrawn(const std::vector<Draw>& draws, int width, int height,
                         const PixelRect& region, Color4B background) {
    TestSurface direct(width, height, background);
    test::DirectRenderer r(direct);
    for (const Draw& d : draws) {
        issue(r.renderer, d);
    }
    const Color4B stale{1, 2, 3, 4};
    TestSurface played(width, height, stale);
    SoftwareRenderer recorder;
    recorder.setTarget(played.view());
    DrawList list;
    SoftwareRenderer::PreparedList prepared;
    recorder.beginRecording(list, prepared);
    for (const Draw& d : draws) {
        issue(recorder, d);
    }
    recorder.endRecording();
    recorder.drawList(list, prepared, region, background);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool inside = x >= region.x0 && x < region.x1 && y >= region.y0 && y < region.y1;
            ASSERT_EQ(played.at(x, y), inside ? direct.at(x, y) : stale) << x << "," << y;
        }
    }
}

TEST_P(OcclusionTest, LayersPlayedFromAListDrawThePixelsOfLayersDrawnInTurn) {
    // Wide enough that a frame is played in several bands of rows.
    constexpr int W = 700, H = 150;
    std::mt19937 rng(2027);
    std::vector<Ptr<Texture>> textures;
    for (auto [w, h] : {std::pair{96, 64}, {40, 24}, {200, 9}, {1, 30}, {33, 1}, {17, 17}}) {
        textures.push_back(blockTexture(rng, w, h));
    }
    for (int scene = 0; scene < 30; ++scene) {
        std::vector<Draw> draws = randomLayers(rng, textures, W, H);
        PixelRect region = scene % 3 == 0 ? PixelRect{0, 0, W, H}
                                          : PixelRect{int(rng() % 300), int(rng() % 60),
                                                      300 + int(rng() % 400), 60 + int(rng() % 90)};
        expectPlayedAsDrawn(draws, W, H, region, {20, 40, 60, 255});
        if (HasFatalFailure()) {
            ADD_FAILURE() << "scene " << scene;
            return;
        }
    }
}

TEST_P(OcclusionTest, PixelsAtAnOpaqueRegionsEdgeMixInTheClearTexelsBesideIt) {
    // Half of a texture opaque, half clear, the edge on a tile's edge: an enlarged layer's
    // pixels near it blend both halves and must show what lies under them.
    constexpr int W = 90, H = 70, T = 16;
    struct Case {
        bool rows; // the lower rows opaque, else the left columns
        bool flipX, flipY;
        float scale;
    };
    const Case cases[] = {{true, false, false, 4.3f},  {true, false, true, 3.7f},
                          {false, false, false, 4.1f}, {false, true, false, 5.2f},
                          {true, true, true, 1.3f},    {false, false, true, 0.9f}};
    for (const Case& c : cases) {
        std::vector<Color4B> texels(T * T);
        for (int y = 0; y < T; ++y) {
            for (int x = 0; x < T; ++x) {
                if ((c.rows ? y : x) < T / 2) {
                    texels[size_t(y) * T + x] = {40, 90, uint8_t(10 * x), 255};
                }
            }
        }
        auto layer = test::makeTexture(T, T, texels);
        std::vector<Draw> draws(2);
        draws[0].solid = true;
        draws[0].quad.dest = Rect(0, 0, W, H);
        draws[0].quad.color = {200, 0, 0, 255};
        draws[0].quad.blend = BlendFunc::premultipliedOver();
        draws[1].transform = Affine::translation(3.3f, 2.6f);
        draws[1].quad.texture = layer.get();
        draws[1].quad.source = Rect(0, 0, T, T);
        draws[1].quad.dest = Rect(0, 0, T * c.scale, T * c.scale);
        draws[1].quad.flipX = c.flipX;
        draws[1].quad.flipY = c.flipY;
        draws[1].quad.blend = BlendFunc::premultipliedOver();
        expectPlayedAsDrawn(draws, W, H, {0, 0, W, H}, {0, 0, 0, 255});
        if (HasFatalFailure()) {
            ADD_FAILURE() << (c.rows ? "rows" : "columns") << " at scale " << c.scale;
            return;
        }
    }
}

TEST_P(OcclusionTest, AnOpaqueLayerStopsHidingWhereItsTexelsStopBeingOpaque) {
    // The layer's opaque tiles are known from frame to frame; its writes must clear them,
    // whether the texture tells which texels changed or not.
    constexpr int W = 64, H = 48;
    auto layer = test::makeTexture(32, 24, std::vector<Color4B>(32 * 24, {10, 20, 30, 255}));
    std::vector<Draw> draws(2);
    draws[0].solid = true;
    draws[0].quad.dest = Rect(0, 0, W, H);
    draws[0].quad.color = {200, 0, 0, 255};
    draws[0].quad.blend = BlendFunc::premultipliedOver();
    draws[1].quad.texture = layer.get();
    draws[1].quad.source = Rect(0, 0, 32, 24);
    draws[1].quad.dest = Rect(0, 0, W, H);
    draws[1].quad.blend = BlendFunc::premultipliedOver();
    expectPlayedAsDrawn(draws, W, H, {0, 0, W, H}, {0, 0, 0, 255});

    std::vector<uint8_t> hole(5 * 3 * 4, 0);
    layer->writePixels({9, 7, 14, 10}, hole.data(), 5 * 4);
    expectPlayedAsDrawn(draws, W, H, {0, 0, W, H}, {0, 0, 0, 255});

    // A new image tells nothing of which texels changed: one opaque texel left clear.
    Ptr<Image> image = Image::create(32, 24);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 32; ++x) {
            const uint8_t opaque[4] = {90, 80, 70, 255};
            std::memcpy(image->row(y) + 4 * x, opaque, 4);
        }
    }
    std::memset(image->row(20) + 4 * 30, 0, 4);
    layer->updateWithImage(*image);
    expectPlayedAsDrawn(draws, W, H, {0, 0, W, H}, {0, 0, 0, 255});
}

} // namespace
