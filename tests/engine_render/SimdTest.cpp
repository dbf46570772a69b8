// The SIMD kernels (SSE2 and AVX2, or NEON) against the portable ones, pixel for pixel,
// over a busy random scene: every blend fast path, tints, rotations, flips, minification,
// aligned copies, edge clamping on textures one texel wide, and clips.
#include "PixelTestSupport.h"
#include "engine/render/software/SpanKernels.h"

#include <gtest/gtest.h>
#include <random>

using namespace engine;

namespace {

// Compares the span kernels by playing one list of drawing steps with the portable set and then
// with each SIMD set, always from the same starting pixels, and demanding equal results pixel for
// pixel. Each step may change the clip and then draws either a solid rectangle or a textured quad.
// Steps name their texture by index, and play fills in the pointer when it draws. The scenes come
// from generators with fixed seeds, so the order in which random numbers are drawn is part of the
// test: a draw added or moved changes everything after it.
struct Op {
    bool solid = false;
    Affine transform;
    TexturedQuad quad;
    int texture = 0;
    int clip = 0; // 1 push, -1 pop
    Rect clipRect;
};

// A quarter of the colours are fully clear and a quarter opaque, so the shortcuts for both get
// real work; the rest take any alpha. Each channel is drawn from 0..a, as premultiplied colour
// requires. The sum a + 1 is computed as int, so an alpha of 255 gives 256 and not 0. Braces
// evaluate their elements from left to right, which fixes the order of the channel draws.
Color4B randomPremultiplied(std::mt19937& rng) {
    int kind = int(rng() % 4);
    uint8_t a = kind == 0 ? 0 : kind == 1 ? 255 : uint8_t(rng());
    auto channel = [&] { return a == 0 ? uint8_t(0) : uint8_t(rng() % (a + 1)); };
    return {channel(), channel(), channel(), a};
}

std::vector<Op> randomScene(std::mt19937& rng, const std::vector<Ptr<Texture>>& textures) {
    const BlendFunc blends[] = {BlendFunc::premultipliedOver(),
                                {GL_ZERO, GL_ONE_MINUS_SRC_ALPHA},
                                {GL_ONE, GL_ZERO},
                                {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
                                {GL_ONE, GL_ONE}};
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<Op> ops;
    for (int i = 0; i < 400; ++i) {
        Op op;
        // At most one clip is open at a time, since pushes and pops alternate: steps 5 to 29 are
        // clipped, 30 to 41 are not, and step 42 pushes the next clip. The push at step 375 stays
        // open to the end of the 400 steps.
        if (i % 37 == 5) {
            op.clip = 1;
            op.clipRect = Rect{unit(rng) * 40, unit(rng) * 30, unit(rng) * 50, unit(rng) * 40};
        } else if (i % 37 == 30) {
            op.clip = -1;
        }
        op.solid = rng() % 8 == 0;
        op.texture = int(rng() % textures.size());
        const Texture& t = *textures[size_t(op.texture)];
        float tw = float(t.getPixelsWide()), th = float(t.getPixelsHigh());
        int shape = int(rng() % 4);
        if (shape == 0) {
            // One to one at a whole-pixel offset: the aligned path.
            float x = float(int(rng() % 70) - 5);
            // Offsets run from -5 to 64 across and from -5 to 49 up, so on the 61 x 47 surface
            // some quads hang over an edge and some miss it entirely.
            op.transform = Affine::translation(x, float(int(rng() % 55) - 5));
            op.quad.dest = Rect(0, 0, tw, th);
        } else {
            // Shape 1 takes a quarter turn (0, 90, 180 or 270 degrees) and shapes 2 and 3 take any
            // angle. Scales lie between 0.05 and 4.05, so textures are both shrunk and enlarged,
            // and one in five is negative, which mirrors that axis.
            float angle = shape == 1 ? 90.0f * float(rng() % 4) : unit(rng) * 360;
            float sx = (0.05f + unit(rng) * 4) * (rng() % 5 == 0 ? -1 : 1);
            float sy = (0.05f + unit(rng) * 4) * (rng() % 5 == 0 ? -1 : 1);
            // Drawn in a statement of its own, because C++ leaves the order of evaluating function
            // arguments open: two draws inside one call could swap between compilers and change
            // the scene.
            float x = unit(rng) * 70 - 5;
            op.transform = Affine::translation(x, unit(rng) * 55 - 5) *
                           Affine::rotationDegreesClockwise(angle) * Affine::scaling(sx, sy);
            op.quad.dest =
                Rect{-unit(rng) * 10, -unit(rng) * 10, 1 + unit(rng) * 30, 1 + unit(rng) * 30};
        }
        // The part starts in the first half of each axis and is half the texture long, so it stays
        // inside the texture. On the 1 x 1 texture it is only half a texel wide.
        op.quad.source = rng() % 3 == 0 ? Rect{unit(rng) * tw * 0.5f, unit(rng) * th * 0.5f,
                                               tw * 0.5f, th * 0.5f}
                                        : Rect(0, 0, tw, th);
        op.quad.flipX = rng() % 4 == 0;
        op.quad.flipY = rng() % 4 == 0;
        op.quad.color = rng() % 3 == 0 ? Color4B(255, 255, 255, 255)
                                       : Color4B{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()),
                                                 uint8_t(rng())};
        op.quad.blend = blends[rng() % std::size(blends)];
        ops.push_back(op);
    }
    return ops;
}

void play(const std::vector<Op>& ops, const std::vector<Ptr<Texture>>& textures,
          test::TestSurface& surface) {
    // Each run gets a renderer of its own, so a clip left open by one run cannot cut the next.
    SoftwareRenderer r;
    r.setTarget(surface.view());
    for (const Op& op : ops) {
        // A clip step does not stop here: the step goes on to draw its quad under the clip it has
        // just changed.
        if (op.clip > 0) {
            r.pushClip(Affine::identity(), op.clipRect);
        } else if (op.clip < 0) {
            r.popClip();
        }
        if (op.solid) {
            r.drawSolidRect(op.transform, op.quad.dest, op.quad.color, op.quad.blend);
        } else {
            // The steps are const and shared by all the runs, so the texture pointer is set in a
            // copy of the quad.
            TexturedQuad q = op.quad;
            q.texture = textures[size_t(op.texture)].get();
            r.drawTexturedQuad(op.transform, q);
        }
    }
}

void expectSimdMatchesPortable(const std::vector<Op>& ops,
                               const std::vector<Ptr<Texture>>& textures,
                               const test::TestSurface& start) {
    test::TestSurface portable = start;
    // The kernel set is chosen outside the renderer, before play creates one. The runs share
    // steps, textures and starting pixels, and so differ in their kernels alone.
    raster::useSpanKernels(&raster::scalarSpanKernels());
    play(ops, textures, portable);
    // If the steps drew nothing, every set would agree trivially, so the reference must differ
    // from the starting surface.
    ASSERT_NE(portable.bytes(), start.bytes());
    for (const raster::SpanKernels* kernels : raster::simdSpanKernels()) {
        // Blending reads the pixels already there, so each set starts from a fresh copy of the
        // same surface and not from the result of the set before it.
        test::TestSurface simd = start;
        raster::useSpanKernels(kernels);
        play(ops, textures, simd);
        for (int y = 0; y < start.height(); ++y) {
            for (int x = 0; x < start.width(); ++x) {
                ASSERT_EQ(simd.at(x, y), portable.at(x, y))
                    << kernels->name << ", pixel " << x << "," << y;
            }
        }
    }
    raster::useSpanKernels(nullptr);
}

TEST(SimdTest, SimdKernelsDrawExactlyThePixelsOfThePortableOnes) {
    // With no SIMD set the comparison loop would have nothing to go through and the test would
    // pass without checking anything, so it is reported as skipped.
    if (raster::simdSpanKernels().empty()) {
        GTEST_SKIP() << "no SIMD kernels on this machine";
    }
    std::mt19937 rng(20240611);
    std::vector<Ptr<Texture>> textures;
    for (auto [w, h] : {std::pair{1, 1}, {1, 7}, {7, 1}, {2, 2}, {13, 9}, {64, 64}, {5, 33}}) {
        std::vector<Color4B> texels;
        for (int i = 0; i < w * h; ++i) {
            texels.push_back(randomPremultiplied(rng));
        }
        textures.push_back(test::makeTexture(w, h, texels));
    }
    // Mostly transparent, as the board's layers are: whole blocks the kernels pass over.
    std::vector<Color4B> sparse(48 * 16, Color4B(0, 0, 0, 0));
    for (size_t i = 0; i < sparse.size(); ++i) {
        // The index is reduced to a column, then to a group of eight columns, and every third
        // group is painted. Column 26 is in group 3 and painted, column 10 in group 1 and left
        // clear. Since 48 is also the texture's width, columns 0..7 and 24..31 are painted in
        // every row.
        if (i % 48 / 8 % 3 == 0) {
            sparse[i] = randomPremultiplied(rng);
        }
    }
    textures.push_back(test::makeTexture(48, 16, sparse));
    std::vector<Op> ops = randomScene(rng, textures);
    // A width of 61 is no multiple of four or eight pixels, so a row drawn from edge to edge
    // leaves a remainder after the full vectors.
    test::TestSurface start(61, 47);
    for (int y = 0; y < 47; ++y) {
        for (int x = 0; x < 61; ++x) {
            // Any bytes at all, not only valid premultiplied ones: the clamps must agree.
            start.set(x, y, {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
        }
    }
    expectSimdMatchesPortable(ops, textures, start);
}

// Upright quads on a target wider than the kernels' chunks of a row: enlarged, shrunk,
// flipped, tinted and cut by a clip, over textures with transparent and opaque stretches,
// as the board's layers are drawn on a screen larger or smaller than its design size.
TEST(SimdTest, UprightQuadsAcrossWideRowsDrawThePixelsOfThePortableKernels) {
    if (raster::simdSpanKernels().empty()) {
        GTEST_SKIP() << "no SIMD kernels on this machine";
    }
    std::mt19937 rng(20270104);
    std::vector<Ptr<Texture>> textures;
    for (auto [w, h] : {std::pair{97, 23}, {2, 2}, {160, 40}, {1031, 29}}) {
        std::vector<Color4B> texels;
        for (int i = 0; i < w * h; ++i) {
            // Each row is cut into stretches of 11 columns that repeat every 44: columns 0..10 are
            // clear, 11..21 opaque, and 22..43 take random premultiplied colours. Runs of one kind
            // thus start and end at columns that do not line up with vectors.
            int stretch = i % w / 11 % 4;
            texels.push_back(stretch == 0 ? Color4B(0, 0, 0, 0)
                             : stretch == 1
                                 ? Color4B(uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 255)
                                 : randomPremultiplied(rng));
        }
        // A transparent band of rows, as a layer that is empty over part of the board.
        std::fill_n(texels.begin() + w * (h / 3), w * (h / 4), Color4B(0, 0, 0, 0));
        textures.push_back(test::makeTexture(w, h, texels));
    }
    struct Case {
        float sx, sy;
        Color4B color;
        BlendFunc blend;
        bool flipX, flipY, clipped;
    };
    // White leaves the texels as they are, while the other colour scales all four channels alike,
    // to about half.
    const Color4B white(255, 255, 255, 255), trace(128, 128, 128, 128);
    const BlendFunc over = BlendFunc::premultipliedOver();
    const Case cases[] = {
        {2.5f, 2.08f, white, over, false, false, false},
        {1.25f, 1.04f, white, over, false, true, false},
        {3.1f, 0.6f, trace, over, true, false, false},
        {0.7f, 1.9f, white, over, false, false, true},
        {2.5f, 2.08f, trace, {GL_ZERO, GL_ONE_MINUS_SRC_ALPHA}, false, true, false},
        {1.7f, 1.3f, white, {GL_ONE, GL_ZERO}, true, true, true},
    };
    std::vector<Op> ops;
    for (const Case& c : cases) {
        for (int texture = 0; texture < int(textures.size()); ++texture) {
            const Texture& t = *textures[size_t(texture)];
            Op op;
            op.texture = texture;
            // The quad keeps the size of its texture and the transform enlarges or shrinks it: 97
            // texels at scale 2.5 span x from -7.3 to 235.2. The fractional offset puts the left
            // and top or bottom edges between pixels, and the part at negative coordinates is cut
            // off by the target.
            op.transform = Affine::translation(-7.3f, -2.6f) * Affine::scaling(c.sx, c.sy);
            op.quad.dest = Rect(0, 0, float(t.getPixelsWide()), float(t.getPixelsHigh()));
            op.quad.source = op.quad.dest;
            op.quad.color = c.color;
            op.quad.blend = c.blend;
            op.quad.flipX = c.flipX;
            op.quad.flipY = c.flipY;
            // The push and the pop stand directly around this quad, so the clip, x 61.5..251.5 and
            // y 3..53, cuts no other case.
            if (c.clipped) {
                Op clip;
                clip.clip = 1;
                clip.clipRect = Rect{61.5f, 3, 190, 50};
                ops.push_back(clip);
            }
            ops.push_back(op);
            if (c.clipped) {
                Op pop;
                pop.clip = -1;
                ops.push_back(pop);
            }
        }
    }
    // Over two thousand pixels: the widest layers take more than one chunk, and a part.
    test::TestSurface start(2600, 67);
    for (int y = 0; y < start.height(); ++y) {
        for (int x = 0; x < start.width(); ++x) {
            // Here the background holds valid premultiplied colours, clear and opaque ones among
            // them, unlike the arbitrary bytes of the test above.
            start.set(x, y, randomPremultiplied(rng));
        }
    }
    expectSimdMatchesPortable(ops, textures, start);
}

} // namespace
