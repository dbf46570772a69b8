// Frames: nothing redrawn when nothing changed, and only the changed region otherwise.
#include "PixelTestSupport.h"
#include "engine/render/RenderTarget.h"
#include "engine/runner/FramePainter.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr Color4B RED{255, 0, 0, 255};
constexpr Color4B BLUE{0, 0, 255, 255};
constexpr Color4B BLACK{0, 0, 0, 255};

class FrameTest : public test::RenderFixture {
protected:
    Ptr<ColorLayer> layer(Color4B color, float x, float y, float w, float h) {
        Ptr<ColorLayer> l = ColorLayer::create(color, w, h);
        l->setPosition(x, y);
        scene->addChild(l);
        return l;
    }
    const FrameStats& stats() { return runner().getFrameStats(); }
    // Frame pixel (x, y up from the bottom).
    Color4B at(int x, int y) { return test::pixel(*runner().captureFrame(), x, 47 - y); }
    int64_t redrawnArea() {
        int64_t area = 0;
        for (const PixelRect& r : stats().lastFrameRects) {
            area += r.area();
        }
        return area;
    }
};

TEST_F(FrameTest, AFrameInWhichNothingChangedDrawsNothing) {
    layer(RED, 5, 5, 10, 10);
    EXPECT_EQ(runner().getFramePixels(), nullptr);
    EXPECT_TRUE(runner().drawFrame()); // the first frame is drawn whole
    EXPECT_EQ(stats().lastFramePixels, 64u * 48u);
    const uint8_t* bottomRow = runner().getFramePixels();
    EXPECT_EQ(bottomRow[(5 * 64 + 5) * 4], 255); // red at (5, 5) from the bottom
    frames(3);
    EXPECT_FALSE(runner().drawFrame());
    EXPECT_FALSE(runner().drawFrame());
    EXPECT_EQ(stats().framesDrawn, 1u);
    EXPECT_EQ(stats().pixelsDrawn, 64u * 48u);
}

TEST_F(FrameTest, MovingOneNodeRedrawsOnlyWhereItWasAndWhereItIs) {
    Ptr<ColorLayer> moving = layer(RED, 5, 5, 10, 10);
    layer(BLUE, 40, 30, 10, 10);
    runner().drawFrame();
    moving->setPosition(20, 5);
    EXPECT_TRUE(runner().drawFrame());
    EXPECT_EQ(stats().lastFramePixels, 200u);
    for (const PixelRect& r : stats().lastFrameRects) {
        EXPECT_TRUE(PixelRect({5, 5, 30, 15}).contains(r));
    }
    EXPECT_EQ(at(7, 7), BLACK);
    EXPECT_EQ(at(22, 7), RED);
    EXPECT_EQ(at(42, 32), BLUE);

    // A colour change, a hidden node and an opacity change are changes too.
    moving->setColor({0, 255, 0});
    EXPECT_TRUE(runner().drawFrame());
    EXPECT_EQ(redrawnArea(), 100);
    moving->setVisible(false);
    EXPECT_TRUE(runner().drawFrame());
    EXPECT_EQ(at(22, 7), BLACK);
}

TEST_F(FrameTest, RaisingANodeRedrawsWhereItOverlapsTheOther) {
    layer(RED, 0, 0, 20, 20);
    Ptr<ColorLayer> under = layer(BLUE, 10, 10, 20, 20);
    under->setLocalZOrder(-1);
    runner().drawFrame();
    EXPECT_EQ(at(15, 15), RED);
    under->setLocalZOrder(1);
    EXPECT_TRUE(runner().drawFrame());
    EXPECT_EQ(at(15, 15), BLUE);
    EXPECT_LE(redrawnArea(), 2 * 400);
}

TEST_F(FrameTest, DrawingIntoATargetRedrawsOnlyThePixelsItTouched) {
    Ptr<RenderTarget> canvas = RenderTarget::create(40, 40);
    canvas->setPosition(32, 24);
    scene->addChild(canvas);
    runner().drawFrame();

    Ptr<ColorLayer> stamp = ColorLayer::create(RED, 2, 2);
    stamp->setPosition(10, 10);
    canvas->renderNode(stamp.get());
    EXPECT_TRUE(runner().drawFrame());
    // The stamp's pixels and a margin for filtering, far less than the canvas.
    EXPECT_GE(redrawnArea(), 4);
    EXPECT_LE(redrawnArea(), 8 * 8);
    // Canvas pixel (10, 10) is at frame (32 - 20 + 10, 24 - 20 + 10).
    EXPECT_EQ(at(22, 14), RED);
    EXPECT_EQ(at(24, 14), BLACK);
    EXPECT_FALSE(runner().drawFrame());
}

} // namespace
