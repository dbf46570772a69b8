// A print moved with the set-up of its shape (ShapeMemo) against the same print worked out
// from its whole transform: the coverage from the transformed corners, the first sample
// from the texel map at the print's position; and the prints said to sample inside their
// framed level, against every sample they take.
#include "PixelTestSupport.h"
#include "engine/render/TexelMap.h"
#include "engine/render/software/FramedTexels.h"
#include "engine/render/software/QuadRaster.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace {

struct Span {
    int y, x0, x1;
    bool operator==(const Span&) const = default;
};

std::vector<Span> spansOf(const raster::Coverage& c) {
    std::vector<Span> spans;
    c.forEachSpan({-1 << 20, -1 << 20, 1 << 20, 1 << 20}, [&](int y, int x0, int x1) {
        spans.push_back({y, x0, x1});
    });
    return spans;
}

// Half a pixel in from the map at pixel (0, 0), less half a texel, plus half a weight step.
int64_t firstSampleOf(double t, double perX, double perY, double levelScale) {
    double s = (t + 0.5 * perX + 0.5 * perY) * levelScale - 0.5 + 1.0 / 512;
    return raster::roundToInt64(s * 4294967296.0);
}

TEST(PrintSetUp, AMovedPrintHasTheCoverageAndFirstSampleOfItsWholeTransform) {
    auto texture = test::makeTexture(64, 64, std::vector<Color4B>(64 * 64, {9, 9, 9, 9}));
    TexturedQuad quad;
    quad.texture = texture.get();
    quad.source = Rect(0, 0, 64, 64);
    quad.dest = Rect(0, 0, 64, 64);
    struct Shape {
        float degrees, sx, sy;
    };
    // A turned chalk print, an upright one, quarter and odd turns, an enlarged one.
    const Shape shapes[] = {{37.37f, 3 / 64.f, 6 / 64.f},
                            {0, 6 / 64.f, 6 / 64.f},
                            {90, 0.1f, 0.05f},
                            {181.5f, 0.2f, 0.3f},
                            {300, 1.5f, 1.2f}};
    // Sub-pixel fractions on both sides of a half, far from the origin, off the surface.
    const Vec2 positions[] = {
        {300, 200},          {300.00390625f, 200.5f}, {300.5f, 200.99f}, {300.333f, 199.49609375f},
        {1000.37f, 700.77f}, {-2.4f, -1.1f},          {0.5f, 767.5f},    {1023.999f, 0.001f}};
    for (const Shape& shape : shapes) {
        const Affine linear = Affine::rotationDegreesClockwise(shape.degrees) *
                              Affine::scaling(shape.sx, shape.sy) * Affine::translation(-32, -32);
        raster::ShapeMemo memo;
        raster::PreparedQuad first;
        ASSERT_TRUE(raster::prepareTextured(
            Affine::translation(positions[0].x, positions[0].y) * linear, quad, first, &memo));
        const double levelScale = double(64 >> first.level) / 64;
        for (Vec2 p : positions) {
            SCOPED_TRACE(testing::Message()
                         << shape.degrees << " degrees at " << p.x << ", " << p.y);
            const Affine m = Affine::translation(p.x, p.y) * linear;
            ASSERT_TRUE(raster::sharesShape(memo, m));
            raster::Coverage moved, whole;
            int64_t u0 = 0, v0 = 0;
            ASSERT_TRUE(raster::moveTextured(m, memo, moved, u0, v0));
            const Vec2 corners[4] = {m.apply({0, 0}), m.apply({64, 0}), m.apply({64, 64}),
                                     m.apply({0, 64})};
            ASSERT_TRUE(whole.setup(corners, 4));
            EXPECT_EQ(moved.bounds(), whole.bounds());
            EXPECT_EQ(spansOf(moved), spansOf(whole));
            const TexelMap map = *texelMapOf(m, quad);
            EXPECT_EQ(u0, firstSampleOf(map.uT, map.uA, map.uC, levelScale));
            EXPECT_EQ(v0, firstSampleOf(map.vT, map.vA, map.vC, levelScale));
        }
    }
}

TEST(PrintSetUp, APrintSaidToSampleInsideItsFramedLevelDoesAtEveryPixelItCovers) {
    auto texture = test::makeTexture(64, 64, std::vector<Color4B>(64 * 64, {9, 9, 9, 9}));
    constexpr int64_t FRAME = int64_t(1) << 32;
    struct Case {
        float degrees, sx, sy;
        Rect source; // beyond the texture: samples in its clamped rim, outside the level
    };
    const Case cases[] = {{37.37f, 3 / 64.f, 6 / 64.f, Rect(0, 0, 64, 64)},
                          {0, 6 / 64.f, 6 / 64.f, Rect(0, 0, 64, 64)},
                          {90, 0.1f, 0.05f, Rect(0, 0, 64, 64)},
                          {181.5f, 0.2f, 0.3f, Rect(0, 0, 64, 64)},
                          {37.37f, 3 / 64.f, 6 / 64.f, Rect(-8, -8, 80, 80)},
                          {37.37f, 3 / 64.f, 6 / 64.f, Rect(0, 0, 90, 64)},
                          {0, 6 / 64.f, 6 / 64.f, Rect(0, 0, 84, 64)},
                          {250, 0.2f, 0.1f, Rect(-30, 2, 100, 60)}};
    int said = 0, prints = 0;
    raster::FramedTexels framed;
    for (const Case& c : cases) {
        TexturedQuad quad;
        quad.texture = texture.get();
        quad.source = c.source;
        quad.dest = Rect(0, 0, 64, 64);
        const Affine linear = Affine::rotationDegreesClockwise(c.degrees) *
                              Affine::scaling(c.sx, c.sy) * Affine::translation(-32, -32);
        raster::ShapeMemo memo;
        raster::PreparedQuad first;
        ASSERT_TRUE(raster::prepareTextured(linear, quad, first, &memo));
        const TexelView& level = framed.of(*texture, first.level);
        ASSERT_TRUE(level.isValid());
        const raster::SamplesInside inside(memo, level);
        // Sub-pixel steps across a few pixels, and far out where a corner's float sum
        // rounds coarsely.
        for (int i = 0; i < 200; ++i) {
            const float base = i < 100 ? 300 : 6000;
            const Affine m =
                Affine::translation(base + float(i) * 0.137f, base / 2 + float(i) * 0.0713f) *
                linear;
            raster::Coverage coverage;
            int64_t u0 = 0, v0 = 0;
            ASSERT_TRUE(raster::moveTextured(m, memo, coverage, u0, v0));
            u0 += FRAME;
            v0 += FRAME;
            ++prints;
            if (!inside.holds(m, u0, v0)) {
                continue;
            }
            ++said;
            coverage.forEachSpan({-1 << 20, -1 << 20, 1 << 20, 1 << 20}, [&](int y, int x0,
                                                                             int x1) {
                for (int x = x0; x < x1; ++x) {
                    int64_t u = (u0 + first.ux * x + first.uy * y) >> 32;
                    int64_t v = (v0 + first.vx * x + first.vy * y) >> 32;
                    ASSERT_TRUE(u >= 0 && u <= level.width - 2 && v >= 0 && v <= level.height - 2)
                        << c.degrees << " degrees, print " << i << ", pixel " << x << ", " << y;
                }
            });
        }
    }
    // Most prints take the way without checks, not all.
    EXPECT_GT(said, prints / 2);
    EXPECT_LT(said, prints);
}

} // namespace
