// Layers blended from the resampled pixels kept from earlier frames must give the pixels
// of filtering them again, frame after frame: whole frames and damaged rectangles, after a
// texture's write, a new opacity, a flip and a move, with each kernel set; and what is
// kept stays bounded: nothing for hidden or clear pixels or for layers no longer drawn,
// never more than the budget.
#include "engine/render/software/ResampledLayers.h"

#include "EachKernelSet.h"
#include "LayerScenes.h"
#include "PixelTestSupport.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/software/SoftwareBackend.h"
#include "engine/runner/FramePainter.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace engine;
using test::Draw;
using test::TestSurface;

namespace {

constexpr Color4B BACKGROUND{20, 40, 60, 255};
constexpr Color4B STALE{1, 2, 3, 4};

// A texture of w x h texels given by fn(x, y), premultiplied.
template <class Fn> Ptr<Texture> texture(int w, int h, Fn fn) {
    std::vector<Color4B> texels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            texels.push_back(fn(x, y));
        }
    }
    return test::makeTexture(w, h, texels);
}

// One renderer playing frame after frame into one surface, as the frame painter has the
// backend do, held against each frame's draws drawn in turn by a renderer that keeps
// nothing.
class Frames {
public:
    Frames(int w, int h) : played_(w, h, STALE), expected_(w, h, STALE) {
        renderer_.setTarget(played_.view());
    }

    ::testing::AssertionResult play(const std::vector<Draw>& draws, const PixelRect& region) {
        TestSurface direct(played_.width(), played_.height(), BACKGROUND);
        test::DirectRenderer fresh(direct);
        for (const Draw& d : draws) {
            test::issue(fresh.renderer, d);
        }
        for (int y = region.y0; y < region.y1; ++y) {
            for (int x = region.x0; x < region.x1; ++x) {
                expected_.set(x, y, direct.at(x, y));
            }
        }
        DrawList list;
        SoftwareRenderer::PreparedList prepared;
        renderer_.beginRecording(list, prepared);
        for (const Draw& d : draws) {
            test::issue(renderer_, d);
        }
        renderer_.endRecording();
        renderer_.drawList(list, prepared, region, BACKGROUND);
        for (int y = 0; y < played_.height(); ++y) {
            for (int x = 0; x < played_.width(); ++x) {
                if (played_.at(x, y) != expected_.at(x, y)) {
                    Color4B got = played_.at(x, y), want = expected_.at(x, y);
                    return ::testing::AssertionFailure()
                           << "pixel " << x << "," << y << " is " << int(got.r) << " " << int(got.g)
                           << " " << int(got.b) << " " << int(got.a) << ", not " << int(want.r)
                           << " " << int(want.g) << " " << int(want.b) << " " << int(want.a);
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    const raster::ResampledLayers& kept() { return renderer_.resampledLayers(); }

private:
    TestSurface played_, expected_;
    SoftwareRenderer renderer_;
};

class ResampledLayersTest : public test::EachKernelSet {};

INSTANTIATE_TEST_SUITE_P(Kernels, ResampledLayersTest, test::kernelSets(), test::kernelSetName);

// Premultiplied texels, nowhere clear, at random.
Ptr<Texture> speckledTexture(std::mt19937& rng, int w, int h, uint8_t maxAlpha) {
    std::vector<Color4B> texels(size_t(w) * h);
    for (Color4B& c : texels) {
        auto a = uint8_t(1 + rng() % maxAlpha);
        c = {uint8_t(rng() % (a + 1u)), uint8_t(rng() % (a + 1u)), uint8_t(rng() % (a + 1u)), a};
    }
    return test::makeTexture(w, h, texels);
}

TEST_P(ResampledLayersTest, KeptLayersGiveThePixelsOfFilteringThemAgainFrameAfterFrame) {
    // Wider than a kept tile and several bands high, the layers enlarged and shrunk across
    // tile edges; more layers than the budget keeps, so some are filtered every frame.
    constexpr int W = 700, H = 150;
    std::mt19937 rng(4711);
    std::vector<Ptr<Texture>> textures;
    for (auto [w, h] : {std::pair{96, 64}, {40, 24}, {200, 9}, {1, 30}, {33, 1}, {17, 17}}) {
        textures.push_back(test::blockTexture(rng, w, h));
    }
    textures.push_back(speckledTexture(rng, 80, 50, 255));
    enum Edit { NONE, WRITE, OPACITY, FLIP, MOVE };
    struct Step {
        Edit edit;
        bool whole;
    };
    // The first frame sees the layers, the second keeps them; the rest draw from them.
    const Step steps[] = {{NONE, true},     {NONE, true}, {NONE, false},  {NONE, false},
                          {WRITE, true},    {NONE, true}, {WRITE, false}, {OPACITY, false},
                          {FLIP, false},    {MOVE, true}, {NONE, true},   {NONE, false},
                          {OPACITY, false}, {NONE, true}};
    size_t mostKept = 0;
    for (int scene = 0; scene < 10; ++scene) {
        std::vector<Draw> draws = test::randomLayers(rng, textures, W, H);
        // The speckled texture under everything else, enlarged: a layer that is kept.
        Draw under;
        under.transform = Affine::translation(-3.3f, -2.6f);
        under.quad.texture = textures.back().get();
        under.quad.source = Rect(0, 0, 80, 50);
        under.quad.dest = Rect(0, 0, W * 1.1f, H * 1.2f);
        under.quad.blend = BlendFunc::premultipliedOver();
        draws.insert(draws.begin(), under);
        Frames frames(W, H);
        for (size_t s = 0; s < std::size(steps); ++s) {
            Draw& d = draws[rng() % draws.size()];
            switch (steps[s].edit) {
            case NONE:
                break;
            case WRITE: {
                Ptr<Texture>& t = textures[rng() % textures.size()];
                int x = int(rng() % unsigned(t->getPixelsWide()));
                int y = int(rng() % unsigned(t->getPixelsHigh()));
                std::vector<uint8_t> texels(3 * 2 * 4, 0);
                for (size_t i = 0; i < texels.size(); i += 4) {
                    texels[i + 3] = uint8_t(rng());
                    texels[i] = uint8_t(rng() % (texels[i + 3] + 1u));
                }
                t->writePixels({x, y, x + 3, y + 2}, texels.data(), 3 * 4);
                break;
            }
            case OPACITY:
                d.quad.color.a = uint8_t(rng());
                break;
            case FLIP:
                d.quad.flipX = !d.quad.flipX;
                break;
            case MOVE:
                d.transform = Affine::translation(0.37f, -1.5f) * d.transform;
                break;
            }
            PixelRect region = steps[s].whole ? PixelRect{0, 0, W, H}
                                              : PixelRect{int(rng() % 500), int(rng() % 100), 0, 0};
            if (!steps[s].whole) {
                region.x1 = region.x0 + 1 + int(rng() % 200);
                region.y1 = region.y0 + 1 + int(rng() % 50);
            }
            ASSERT_TRUE(frames.play(draws, region)) << "scene " << scene << ", frame " << s;
            mostKept = std::max(mostKept, frames.kept().bytes());
        }
    }
    EXPECT_GT(mostKept, 0u) << "no layer was kept: nothing is tested";
}

TEST_P(ResampledLayersTest, WhatIsKeptStaysBounded) {
    constexpr int W = 600, H = 64;
    constexpr size_t FRAME = size_t(W) * H * 4;
    std::mt19937 rng(99);
    auto layer = [](const Ptr<Texture>& t, float angle, BlendFunc blend) {
        Draw d;
        d.transform = Affine::translation(W / 2.0f, H / 2.0f) *
                      Affine::rotationDegreesClockwise(angle) *
                      Affine::translation(-W * 0.55f, -H * 0.55f);
        d.quad.texture = t.get();
        float w = float(t->getPixelsWide()), h = float(t->getPixelsHigh());
        d.quad.source = Rect(0, 0, w, h);
        d.quad.dest = Rect(0, 0, W * 1.1f, H * 1.1f);
        d.quad.blend = blend;
        return d;
    };
    const BlendFunc over = BlendFunc::premultipliedOver();
    const BlendFunc copy{GL_ONE, GL_ZERO};
    auto speckled = speckledTexture(rng, 50, 20, 200);
    auto opaque = test::makeTexture(40, 16, std::vector<Color4B>(40 * 16, {90, 60, 30, 255}));
    auto clear = test::makeTexture(30, 10, std::vector<Color4B>(300));
    std::vector<Ptr<Texture>> several;
    std::vector<Draw> many;
    for (int i = 0; i < 5; ++i) {
        several.push_back(speckledTexture(rng, 30 + i, 20, 150));
        many.push_back(layer(several.back(), 0, over));
    }
    struct Case {
        const char* name;
        std::vector<Draw> first, then;
        size_t least, most;
    };
    const Case cases[] = {
        {"an enlarged layer keeps a frame of pixels", {layer(speckled, 0, over)}, {}, FRAME, FRAME},
        {"a layer under an opaque one keeps nothing",
         {layer(speckled, 0, over), layer(opaque, 0, over)},
         {},
         FRAME,
         FRAME},
        {"a turned layer of clear texels keeps nothing", {layer(clear, 9, copy)}, {}, 0, 0},
        {"layers beyond the budget are filtered",
         many,
         {},
         2 * FRAME,
         raster::ResampledLayers::BUDGET_FRAMES * FRAME},
        {"a layer no longer drawn is let go",
         {layer(speckled, 0, over)},
         {layer(speckled, 0.5f, over)},
         0,
         0},
    };
    for (const Case& c : cases) {
        Frames frames(W, H);
        // Kept from the second frame on; a layer new in the third is not kept yet.
        const std::vector<Draw>& then = c.then.empty() ? c.first : c.then;
        for (const std::vector<Draw>* draws : {&c.first, &c.first, &then}) {
            ASSERT_TRUE(frames.play(*draws, {0, 0, W, H})) << c.name;
        }
        EXPECT_GE(frames.kept().bytes(), c.least) << c.name;
        EXPECT_LE(frames.kept().bytes(), c.most) << c.name;
    }
}

// The board as the app stacks it in its zooming container: an opaque colour, a ruling,
// the drawing (a render target, drawn flipped and enlarged), the chalk dust and a wooden
// frame cut in nine with a clear middle, the pictures enlarged unevenly. One painter
// draws frame after frame as strokes, undos and zoom steps come; each frame must be the
// frame a painter of its own draws whole.
class BoardFrames : public test::RenderFixture {};

TEST_F(BoardFrames, StrokesUndosAndZoomStepsDrawAsAFreshWholeFrame) {
    constexpr int W = 250, H = 150, TW = 200, TH = 144;
    std::mt19937 rng(5);
    auto noise = [&](uint8_t r, uint8_t g, uint8_t b, int spread) {
        return [&rng, r, g, b, spread](int, int) {
            return Color4B{uint8_t(r + rng() % spread), uint8_t(g + rng() % spread),
                           uint8_t(b + rng() % spread), 255};
        };
    };
    auto colour = texture(TW, TH, noise(30, 40, 35, 12));
    auto ruling = texture(TW, TH, [](int x, int y) {
        return x % 24 < 2 || y % 18 == 0 ? Color4B{120, 120, 150, 150} : Color4B{};
    });
    auto dust = texture(TW, TH, [&](int, int) {
        auto a = uint8_t(rng() % 40);
        return Color4B{a, a, a, a};
    });
    auto wood = texture(100, 72, [&](int x, int y) {
        bool rail = x < 12 || y < 12 || x >= 88 || y >= 60;
        return rail ? Color4B{uint8_t(110 + rng() % 20), 70, 40, 255} : Color4B{};
    });

    auto container = Node::create();
    container->setContentSize({W, H});
    auto stretched = [&](const Ptr<Texture>& t) {
        auto sprite = Sprite::createWithTexture(t);
        sprite->setPosition(W / 2.0f, H / 2.0f);
        sprite->setScale(float(W) / TW, float(H) / TH);
        container->addChild(sprite);
        return sprite;
    };
    stretched(colour);
    auto rulingSprite = stretched(ruling);
    auto canvas = RenderTarget::create(125, 75);
    canvas->setPosition(W / 2.0f, H / 2.0f);
    canvas->setScale(2);
    container->addChild(canvas);
    stretched(dust);
    auto frame = NineSliceSprite::createWithTexture(wood, Rect(12, 12, 76, 48));
    frame->setContentSize({W, H});
    frame->setPosition(W / 2.0f, H / 2.0f);
    container->addChild(frame);
    scene->addChild(container);

    auto stroke = [&](float x, float y) {
        auto print = ColorLayer::create({255, 255, 255, 90}, 7, 5);
        print->setPosition(x, y);
        canvas->renderNode(print.get());
    };
    DrawContext whole;
    FramePainter painter(runner().getRenderBackend());
    struct Step {
        const char* name;
        std::function<void()> apply;
    };
    const Step steps[] = {
        {"first frame", [] {}},
        {"a stroke", [&] { stroke(40, 30); }},
        {"another stroke", [&] { stroke(90, 50); }},
        {"undo", [&] { canvas->clear({}); }},
        {"a stroke after the undo", [&] { stroke(20, 60); }},
        {"the ruling hidden", [&] { rulingSprite->setVisible(false); }},
        {"a zoom step", [&] { container->setScale(1.5f); }},
        {"the zoomed board scrolled", [&] { container->setPosition(-30.5f, -20.25f); }},
        {"a stroke on the zoomed board", [&] { stroke(60, 40); }},
        {"the zoomed board redrawn whole", [&] { painter.invalidate(); }},
        {"zoomed out",
         [&] {
             container->setScale(1);
             container->setPosition(0, 0);
         }},
        {"the ruling shown again", [&] { rulingSprite->setVisible(true); }},
        {"a last stroke", [&] { stroke(100, 20); }},
    };
    for (const Step& step : steps) {
        step.apply();
        painter.draw(scene.get(), whole, W, H);
        SoftwareBackend fresh;
        FramePainter cold(fresh);
        ASSERT_TRUE(cold.draw(scene.get(), whole, W, H));
        Ptr<Image> got = painter.capture(), want = cold.capture();
        ASSERT_TRUE(got && want);
        ASSERT_EQ(0, std::memcmp(got->getData(), want->getData(), want->getDataSize()))
            << step.name;
    }
}

} // namespace
