// Pixel arithmetic of the software renderer on tiny fixtures, under every kernel set.
#include "EachKernelSet.h"
#include "PixelTestSupport.h"
#include "engine/render/software/SpanKernels.h"

#include <gtest/gtest.h>
#include <random>

using namespace engine;
using test::TestSurface;

namespace {

constexpr Color4B WHITE{255, 255, 255, 255};
constexpr Color4B RED{255, 0, 0, 255};
constexpr Color4B BLUE{0, 0, 255, 255};
constexpr Color4B CLEAR{0, 0, 0, 0};

TexturedQuad quadOf(const Ptr<Texture>& t, Rect dest, Color4B color = WHITE,
                    BlendFunc blend = BlendFunc::premultipliedOver()) {
    TexturedQuad q;
    q.texture = t.get();
    q.source = Rect(0, 0, float(t->getPixelsWide()), float(t->getPixelsHigh()));
    q.dest = dest;
    q.color = color;
    q.blend = blend;
    return q;
}

// Every test runs with each set of kernels the machine has.
class RasterTest : public test::EachKernelSet {};

INSTANTIATE_TEST_SUITE_P(Kernels, RasterTest, test::kernelSets(), test::kernelSetName);

struct BlendCase {
    uint32_t src, dst;
    Color4B source, destination, expected;
};

TEST_P(RasterTest, BlendFactorsGiveTheRoundedClampedSumOfTheGpu) {
    const BlendCase cases[] = {
        // Chalk: premultiplied over.
        {GL_ONE,
         GL_ONE_MINUS_SRC_ALPHA,
         {100, 50, 0, 128},
         {200, 200, 200, 255},
         {200, 150, 100, 255}},
        // Sponge: the destination keeps (255 - 128) / 255 of itself; the colour plays no part.
        {GL_ZERO,
         GL_ONE_MINUS_SRC_ALPHA,
         {90, 10, 0, 128},
         {200, 100, 50, 200},
         {100, 50, 25, 100}},
        {GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, {0, 0, 0, 255}, {200, 100, 50, 200}, CLEAR},
        {GL_ONE, GL_ZERO, {10, 20, 30, 40}, {200, 200, 200, 255}, {10, 20, 30, 40}},
        {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, {128, 64, 0, 128}, BLUE, {64, 32, 127, 191}},
        // Additive light clamps at 255.
        {GL_ONE, GL_ONE, {200, 100, 0, 200}, {100, 100, 100, 100}, {255, 200, 100, 255}},
        {GL_DST_COLOR, GL_ZERO, {255, 128, 0, 255}, {100, 200, 50, 255}, {100, 100, 0, 255}},
        {GL_ONE_MINUS_DST_ALPHA, GL_ONE, {100, 100, 100, 100}, {50, 0, 0, 128}, {100, 50, 50, 178}},
        {GL_ZERO, GL_SRC_COLOR, {255, 128, 0, 64}, {200, 200, 200, 200}, {200, 100, 0, 50}},
        {GL_ONE_MINUS_DST_COLOR, GL_ZERO, WHITE, {0, 100, 255, 255}, {255, 155, 0, 0}},
        {GL_DST_ALPHA,
         GL_ONE_MINUS_SRC_COLOR,
         {100, 200, 255, 255},
         {40, 40, 40, 102},
         {64, 89, 102, 102}},
    };
    for (const BlendCase& c : cases) {
        TestSurface s(1, 1, c.destination);
        test::DirectRenderer r(s);
        auto t = test::makeTexture(1, 1, {c.source});
        r.renderer.drawTexturedQuad(Affine::identity(),
                                    quadOf(t, Rect(0, 0, 1, 1), WHITE, {c.src, c.dst}));
        EXPECT_EQ(s.at(0, 0), c.expected) << std::hex << "factors 0x" << c.src << ", 0x" << c.dst;
    }
}

TEST_P(RasterTest, TintAndOpacityMakeAPremultipliedVertexColour) {
    auto t = test::makeTexture(2, 1, {WHITE, {128, 128, 128, 128}});
    TestSurface s(2, 1);
    test::DirectRenderer r(s);
    r.renderer.drawTexturedQuad(Affine::identity(),
                                quadOf(t, Rect(0, 0, 2, 1), {255, 128, 0, 128}));
    EXPECT_EQ(s.at(0, 0), Color4B(128, 64, 0, 128));
    EXPECT_EQ(s.at(1, 0), Color4B(64, 32, 0, 64));

    // A solid rectangle premultiplies its colour the same way.
    TestSurface solid(1, 1, BLUE);
    test::DirectRenderer rs(solid);
    rs.renderer.drawSolidRect(Affine::identity(), Rect(0, 0, 1, 1), {255, 0, 0, 51},
                              BlendFunc::premultipliedOver());
    EXPECT_EQ(solid.at(0, 0), Color4B(51, 0, 204, 255));
}

TEST_P(RasterTest, BilinearReadsTexelCentresExactlyAndBlendsBetweenThem) {
    auto t = test::makeTexture(2, 1, {RED, BLUE});
    // One to one, even at a whole-pixel offset: each pixel centre is a texel centre.
    TestSurface same(4, 1);
    test::DirectRenderer r1(same);
    r1.renderer.drawTexturedQuad(Affine::translation(1, 0), quadOf(t, Rect(0, 0, 2, 1)));
    EXPECT_EQ(same.at(0, 0), CLEAR);
    EXPECT_EQ(same.at(1, 0), RED);
    EXPECT_EQ(same.at(2, 0), BLUE);
    EXPECT_EQ(same.at(3, 0), CLEAR);

    // Stretched to three pixels: the middle pixel centre falls halfway between the two
    // texel centres, the outer ones beyond them, where the edge texel is clamped.
    TestSurface stretched(3, 1);
    test::DirectRenderer r2(stretched);
    r2.renderer.drawTexturedQuad(Affine::identity(), quadOf(t, Rect(0, 0, 3, 1)));
    EXPECT_EQ(stretched.at(0, 0), RED);
    EXPECT_EQ(stretched.at(1, 0), Color4B(128, 0, 128, 255));
    EXPECT_EQ(stretched.at(2, 0), BLUE);

    // A quarter of the way: 3/4 of one texel and 1/4 of the other.
    TestSurface quarter(4, 1);
    test::DirectRenderer r3(quarter);
    r3.renderer.drawTexturedQuad(Affine::identity(), quadOf(t, Rect(0, 0, 4, 1)));
    EXPECT_EQ(quarter.at(1, 0), Color4B(191, 0, 64, 255));
    EXPECT_EQ(quarter.at(2, 0), Color4B(64, 0, 191, 255));
}

std::vector<Color4B> distinctTexels(int w, int h) {
    std::vector<Color4B> texels;
    for (int i = 0; i < w * h; ++i) {
        texels.push_back(Color4B(uint8_t(10 + 40 * i), uint8_t(250 - 30 * i), uint8_t(i), 255));
    }
    return texels;
}

TEST_P(RasterTest, AQuarterTurnMapsEveryTexelOntoOnePixel) {
    const int w = 3, h = 2;
    auto t = test::makeTexture(w, h, distinctTexels(w, h));
    for (float degrees : {90.0f, -90.0f, 180.0f}) {
        // Turned, then moved back onto the surface's lower-left corner.
        Affine turn = Affine::rotationDegreesClockwise(degrees);
        Rect box = turn.applyToRect(Rect(0, 0, float(w), float(h)));
        Affine m = Affine::translation(-box.minX(), -box.minY()) * turn;
        TestSurface s(3, 3);
        test::DirectRenderer r(s);
        r.renderer.drawTexturedQuad(m, quadOf(t, Rect(0, 0, float(w), float(h))));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                Vec2 p = m.apply({x + 0.5f, y + 0.5f});
                EXPECT_EQ(s.at(int(p.x), int(p.y)), test::texel(*t, x, y))
                    << degrees << " degrees, texel " << x << "," << y;
            }
        }
    }
}

TEST_P(RasterTest, FlipsMirrorTheTexels) {
    auto t = test::makeTexture(3, 2, distinctTexels(3, 2));
    for (auto [flipX, flipY] : {std::pair{true, false}, {false, true}, {true, true}}) {
        TestSurface s(3, 2);
        test::DirectRenderer r(s);
        TexturedQuad q = quadOf(t, Rect(0, 0, 3, 2));
        q.flipX = flipX;
        q.flipY = flipY;
        r.renderer.drawTexturedQuad(Affine::identity(), q);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(s.at(x, y), test::texel(*t, flipX ? 2 - x : x, flipY ? 1 - y : y));
            }
        }
    }
}

TEST_P(RasterTest, NestedClipsIntersectAndPopBack) {
    TestSurface s(8, 8);
    test::DirectRenderer r(s);
    auto fillAll = [&](Color4B c) {
        r.renderer.drawSolidRect(Affine::identity(), Rect(0, 0, 8, 8), c, {GL_ONE, GL_ZERO});
    };
    r.renderer.pushClip(Affine::translation(1, 1), Rect(0, 0, 4, 4)); // pixels 1..4
    r.renderer.pushClip(Affine::identity(), Rect(3, 3, 4, 4));        // 3..6, so 3..4
    fillAll(RED);
    r.renderer.popClip();
    fillAll(BLUE); // fills 1..4 but for what it overwrites
    r.renderer.popClip();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            bool inOuter = x >= 1 && x <= 4 && y >= 1 && y <= 4;
            EXPECT_EQ(s.at(x, y), inOuter ? BLUE : CLEAR) << x << "," << y;
        }
    }
    // With every clip popped the whole surface is drawable again.
    fillAll(RED);
    EXPECT_EQ(s.at(7, 7), RED);
}

TEST_P(RasterTest, QuadsSharingAnEdgeNeitherOverlapNorLeaveAGap) {
    // Two halves of a turned square, added with (ONE, ONE): a pixel drawn twice would
    // read 200, a gap would break the count against the whole square drawn once.
    BlendFunc add{GL_ONE, GL_ONE};
    Color4B grey{255, 255, 255, 100};
    for (float degrees : {0.0f, 30.0f, 45.0f, 113.0f}) {
        Affine m = Affine::translation(16.3f, 15.7f) * Affine::rotationDegreesClockwise(degrees) *
                   Affine::scaling(1.37f, 1.11f);
        TestSurface halves(32, 32), whole(32, 32);
        test::DirectRenderer rh(halves), rw(whole);
        rh.renderer.drawSolidRect(m, Rect(-8, -8, 7.25f, 16), grey, add);
        rh.renderer.drawSolidRect(m, Rect(-0.75f, -8, 8.75f, 16), grey, add);
        rw.renderer.drawSolidRect(m, Rect(-8, -8, 16, 16), grey, add);
        EXPECT_EQ(halves.bytes(), whole.bytes()) << degrees << " degrees";
    }
}

TEST_P(RasterTest, AMinifiedPictureIsFilteredNotAliased) {
    // A checkerboard of single texels shrunk eight times: sampled without mipmaps every
    // pixel would land on texels of one colour; box-filtered levels give even grey.
    std::vector<Color4B> checks;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            checks.push_back((x + y) % 2 ? WHITE : Color4B(0, 0, 0, 255));
        }
    }
    auto t = test::makeTexture(64, 64, checks);
    TestSurface s(8, 8);
    test::DirectRenderer r(s);
    r.renderer.drawTexturedQuad(Affine::identity(), quadOf(t, Rect(0, 0, 8, 8)));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_NEAR(s.at(x, y).r, 128, 1) << x << "," << y;
        }
    }
}

TEST_P(RasterTest, SmallPrintsDrawnAtOnceMatchTheSamePrintsPlayedFromAList) {
    // Drawn at once, a print that samples a small mip level reads a copy of the level
    // framed with its edge texels; played from a list it reads the level itself, clamped
    // at its edges. Turned, flipped, tinted, partly off the surface, some reading far
    // beyond the texture through a source larger than it, down to levels one texel high;
    // runs of prints that differ only in position, as a stroke's do.
    std::mt19937 rng(77);
    auto channel = [&](uint8_t a) { return uint8_t(rng() % (a + 1u)); };
    std::vector<Color4B> texels;
    for (int i = 0; i < 40 * 24; ++i) {
        auto a = uint8_t(rng() % 3 == 0 ? 255 : rng());
        texels.push_back({channel(a), channel(a), channel(a), a});
    }
    auto t = test::makeTexture(40, 24, texels);
    const Color4B background{30, 60, 90, 255};
    TestSurface direct(48, 40, background), played(48, 40);
    test::DirectRenderer r(direct);
    SoftwareRenderer recorder;
    recorder.setTarget(played.view());
    DrawList list;
    SoftwareRenderer::PreparedList prepared;
    recorder.beginRecording(list, prepared);
    std::uniform_real_distribution<float> unit(0, 1);
    Affine shape;
    TexturedQuad q;
    for (int i = 0; i < 80; ++i) {
        if (i % 4 == 0) {
            shape = Affine::rotationDegreesClockwise(unit(rng) * 360) *
                    Affine::scaling(0.04f + unit(rng) * 0.4f, 0.04f + unit(rng) * 0.4f);
            q = quadOf(t, Rect(-20, -12, 40, 24),
                       {255, uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
            // Mostly as the group before: only the turn and the scale tell them apart.
            q.flipX = i % 24 == 12;
            q.flipY = i % 32 == 16;
            if (i % 40 == 20) {
                q.source = Rect(-30, -20, 100, 64);
            }
        }
        Affine m = Affine::translation(unit(rng) * 52 - 2, unit(rng) * 44 - 2) * shape;
        r.renderer.drawTexturedQuad(m, q);
        recorder.drawTexturedQuad(m, q);
    }
    recorder.endRecording();
    recorder.drawList(list, prepared, {0, 0, 48, 40}, background);
    EXPECT_NE(direct.bytes(), TestSurface(48, 40, background).bytes());
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 48; ++x) {
            ASSERT_EQ(direct.at(x, y), played.at(x, y)) << x << "," << y;
        }
    }
}

TEST_P(RasterTest, PrintsHandedOverTogetherMatchTheSamePrintsDrawnOneByOne) {
    // Handed over together, prints that differ only in position share their set-up and are
    // drawn in batches. Along overlapping strokes (the order of the prints shows), some
    // running off the surface and out of the clip, more prints than a batch; a stroke
    // whose turn changes midway, one that lands one to one, erasing, a source larger than
    // the texture: all as drawn one by one.
    std::mt19937 rng(5);
    std::vector<Color4B> texels;
    for (int i = 0; i < 40 * 24; ++i) {
        auto a = uint8_t(rng() % 3 == 0 ? 255 : rng());
        texels.push_back({uint8_t(rng() % (a + 1u)), uint8_t(rng() % (a + 1u)), a, a});
    }
    auto t = test::makeTexture(40, 24, texels);
    const Color4B background{30, 60, 90, 255};
    TestSurface together(48, 40, background), oneByOne(48, 40, background);
    test::DirectRenderer rt(together), ro(oneByOne);
    for (SoftwareRenderer* r : {&rt.renderer, &ro.renderer}) {
        r->pushClip(Affine::identity(), Rect(2, 3, 41, 34));
    }
    std::uniform_real_distribution<float> unit(0, 1);
    for (int stroke = 0; stroke < 10; ++stroke) {
        auto turned = [&] {
            return Affine::rotationDegreesClockwise(unit(rng) * 360) *
                   Affine::scaling(0.05f + unit(rng) * 0.3f, 0.05f + unit(rng) * 0.3f);
        };
        Affine shape = stroke == 3 ? Affine::identity() : turned();
        Affine other = turned();
        TexturedQuad q = quadOf(t, Rect(-20, -12, 40, 24),
                                {255, uint8_t(rng()), uint8_t(rng()), uint8_t(rng() | 1)},
                                stroke == 6 ? BlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA}
                                            : BlendFunc::premultipliedOver());
        if (stroke == 8) {
            q.source = Rect(-30, -20, 100, 64);
        }
        Vec2 at{unit(rng) * 48, unit(rng) * 40};
        Vec2 step{unit(rng) * 2 - 1, unit(rng) * 2 - 1};
        std::vector<Affine> transforms;
        for (int i = 0; i < 40; ++i) {
            at = at + step;
            transforms.push_back(Affine::translation(at.x, at.y) *
                                 (stroke == 5 && i >= 20 ? other : shape));
        }
        rt.renderer.drawTexturedQuads(transforms, q);
        for (const Affine& m : transforms) {
            ro.renderer.drawTexturedQuad(m, q);
        }
    }
    EXPECT_EQ(rt.renderer.takeDamage(), ro.renderer.takeDamage());
    EXPECT_NE(together.bytes(), TestSurface(48, 40, background).bytes());
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 48; ++x) {
            ASSERT_EQ(together.at(x, y), oneByOne.at(x, y)) << x << "," << y;
        }
    }
}

TEST_P(RasterTest, ASmallPrintShowsItsTexturesNewTexelsOnceTheyAreWritten) {
    // The framed copy of a level is kept from print to print; new texels must replace it.
    auto t = test::makeTexture(16, 16, std::vector<Color4B>(16 * 16, RED));
    Affine m = Affine::translation(4, 3) * Affine::rotationDegreesClockwise(30) *
               Affine::scaling(0.3f, 0.3f);
    TestSurface before(10, 10), after(10, 10), fresh(10, 10);
    test::DirectRenderer r(before);
    r.renderer.drawTexturedQuad(m, quadOf(t, Rect(0, 0, 16, 16)));
    EXPECT_EQ(before.at(5, 5), RED);
    std::vector<uint8_t> blue(16 * 16 * 4);
    for (size_t i = 0; i < blue.size(); i += 4) {
        blue[i + 2] = blue[i + 3] = 255;
    }
    t->writePixels({0, 0, 16, 16}, blue.data(), 16 * 4);
    r.renderer.setTarget(after.view());
    r.renderer.drawTexturedQuad(m, quadOf(t, Rect(0, 0, 16, 16)));
    test::DirectRenderer once(fresh);
    once.renderer.drawTexturedQuad(m, quadOf(t, Rect(0, 0, 16, 16)));
    EXPECT_EQ(after.at(5, 5), BLUE);
    EXPECT_EQ(after.bytes(), fresh.bytes());
}

} // namespace
