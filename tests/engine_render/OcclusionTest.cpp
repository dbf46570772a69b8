// A frame played from a list leaves out what opaque draws above would replace and where
// a layer's texels are clear; the pixels must be those of drawing every quad in turn.
// Each kernel set, with layers whose opaque and clear texels lie near and across tile
// edges, enlarged, shrunk, flipped, tinted and clipped.
#include "EachKernelSet.h"
#include "LayerScenes.h"
#include "PixelTestSupport.h"
#include "engine/render/software/SpanKernels.h"
#include "engine/render/software/TexelTiles.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>

using namespace engine;
using test::Draw;
using test::issue;
using test::TestSurface;

namespace {

class OcclusionTest : public test::EachKernelSet {};

INSTANTIATE_TEST_SUITE_P(Kernels, OcclusionTest, test::kernelSets(), test::kernelSetName);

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
        textures.push_back(test::blockTexture(rng, w, h));
    }
    for (int scene = 0; scene < 30; ++scene) {
        std::vector<Draw> draws = test::randomLayers(rng, textures, W, H);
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
