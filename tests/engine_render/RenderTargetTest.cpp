// Render targets: drawing nodes in, reading back, showing in a frame, saving, and a lost
// graphics context.
#include "engine/render/RenderTarget.h"

#include "PixelTestSupport.h"
#include "engine/platform/FileUtils.h"
#include "engine/runner/FramePainter.h"
#include "engine/scene/Sprite.h"
#include "support/LogCapture.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Checks a render target by the pixels it gives back: nodes are drawn into it, then an image from
// newImage, a captured frame or a saved file is compared with colours worked out from positions
// and sizes. Node positions count y upwards from the lower-left corner, while images come top row
// first unless newImage is passed false, so height y is found in row height - 1 - y. Tests that
// show the target add it to the fixture's scene and let the runner draw. Saving needs the runner
// too, since its callback waits for a later frame.
constexpr Color4B RED{255, 0, 0, 255};
constexpr Color4B CLEAR{0, 0, 0, 0};
constexpr Color4B BLACK{0, 0, 0, 255};

class RenderTargetTest : public test::RenderFixture {
protected:
    // A red block of w x h points with its lower-left corner at (x, y).
    static Ptr<ColorLayer> block(float x, float y, float w, float h) {
        // Tests pass block(...).get() straight to renderNode. The temporary Ptr keeps the layer
        // alive until the end of that statement, so the raw pointer is good for that one call
        // only.
        Ptr<ColorLayer> layer = ColorLayer::create(RED, w, h);
        layer->setPosition(x, y);
        return layer;
    }
};

TEST_F(RenderTargetTest, ReadBackIsUprightUnlessAskedOtherwise) {
    Ptr<RenderTarget> target = RenderTarget::create(4, 4);
    ASSERT_TRUE(target);
    target->renderNode(block(0, 0, 4, 2).get()); // the lower half
    Ptr<Image> upright = target->newImage();
    Ptr<Image> raw = target->newImage(false);
    // With four rows, height 0 is row 3 of the upright image and row 0 of the raw one. Looking at
    // both ends of each image tells a wrong orientation from a blank or a fully painted target.
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(test::pixel(*upright, x, 0), CLEAR);
        EXPECT_EQ(test::pixel(*upright, x, 3), RED);
        EXPECT_EQ(test::pixel(*raw, x, 0), RED);
        EXPECT_EQ(test::pixel(*raw, x, 3), CLEAR);
    }
}

TEST_F(RenderTargetTest, AResizedTargetIsBlankAtItsNewSizeAndKeepsItsTexture) {
    Ptr<RenderTarget> target = RenderTarget::create(4, 4);
    target->renderNode(block(0, 0, 4, 4).get());
    Texture* texture = target->getTexture();
    ASSERT_TRUE(target->resize(6, 2));
    EXPECT_EQ(target->getTexture(), texture) << "whoever shows the texture keeps it";
    EXPECT_EQ(target->getSprite()->getContentSize(), Size(6, 2));
    Ptr<Image> blank = target->newImage();
    ASSERT_EQ(blank->getWidth(), 6);
    ASSERT_EQ(blank->getHeight(), 2);
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(test::pixel(*blank, x, 0), CLEAR);
    }
    target->renderNode(block(0, 0, 6, 1).get());
    // Height 0 is row 1 of the two rows, and column 5 did not exist while the target was 4 wide,
    // so drawing still confined to the old size would miss this pixel.
    EXPECT_EQ(test::pixel(*target->newImage(), 5, 1), RED) << "drawn at the new size";

    // Not while it is open, nor to nothing.
    test::LogCapture log;
    target->begin();
    EXPECT_FALSE(target->resize(8, 8));
    target->end();
    EXPECT_FALSE(target->resize(0, 8));
    // Neither refused call may leave a trace: the width is still 6, not 8 or 0.
    EXPECT_EQ(target->newImage()->getWidth(), 6);
}

TEST_F(RenderTargetTest, NodesAreDrawnWithTheirOwnTransformFromTheLowerLeftCorner) {
    Ptr<RenderTarget> target = RenderTarget::create(6, 6);
    Ptr<Sprite> sprite = Sprite::createWithTexture(test::makeTexture(2, 1, {RED, RED}));
    sprite->setPosition(3, 3); // centred anchor: covers 2..4 x 2.5..3.5, pixels (2..3, 2)
    sprite->setRotation(90);   // now 1 wide and 2 high: pixels (2, 2..3)
    target->renderNode(sprite.get());
    Ptr<Image> raw = target->newImage(false); // row y is y up from the bottom
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            // Turned about its centre (3, 3), the sprite spans x 2.5..3.5 and y 2..4. Pixel
            // centres lie at halves: 2.5 on the left edge counts as covered and 3.5 on the right
            // edge does not, which leaves column 2 alone.
            bool covered = x == 2 && (y == 2 || y == 3);
            EXPECT_EQ(test::pixel(*raw, x, y), covered ? RED : CLEAR) << x << "," << y;
        }
    }
}

TEST_F(RenderTargetTest, PrintsAreTheSpriteRenderedAtEachPositionAndLeaveItAtTheLast) {
    std::vector<Color4B> texels;
    for (int i = 0; i < 16 * 16; ++i) {
        // Alpha is 255 throughout, so every colour is a valid premultiplied one. The product i * 7
        // wraps in the conversion: i = 37 gives 259, stored as 3.
        texels.push_back({uint8_t(i), uint8_t(i * 7), 255, 255});
    }
    Ptr<Sprite> print = Sprite::createWithTexture(test::makeTexture(16, 16, texels));
    print->setScale(0.25f, 0.4f);
    print->setRotation(33);
    print->setOpacity(90);
    print->setColor({200, 255, 100});
    // The scaled print is 4 x 6.4 points and the first three positions are less than 2 points
    // apart, so the translucent prints overlap and blend over each other. At (15, 1) the print
    // hangs over the right and bottom edges of the 16 x 12 target.
    const std::vector<Vec2> positions{{3.2f, 4.1f}, {4.7f, 5.3f}, {6.1f, 6.2f}, {15, 1}};
    Ptr<RenderTarget> together = RenderTarget::create(16, 12);
    Ptr<RenderTarget> oneByOne = RenderTarget::create(16, 12);
    together->renderPrints(*print, positions);
    EXPECT_EQ(print->getPosition(), positions.back());
    for (Vec2 p : positions) {
        print->setPosition(p);
        oneByOne->renderNode(print.get());
    }
    Ptr<Image> a = together->newImage(), b = oneByOne->newImage();
    // Two blank targets would also be equal, so a pixel near the second print must have been
    // painted before the comparison means anything.
    ASSERT_NE(test::pixel(*a, 5, 6), CLEAR);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(test::pixel(*a, x, y), test::pixel(*b, x, y)) << x << "," << y;
        }
    }
}

TEST_F(RenderTargetTest, OneOpeningTakesManyNodesAndCountsAsOneChange) {
    Ptr<RenderTarget> target = RenderTarget::create(8, 8);
    uint64_t before = target->getTexture()->getVersion();
    target->begin();
    for (int i = 0; i < 3; ++i) {
        target->renderNode(block(float(i), 0, 1, 1).get());
    }
    // Inside begin and end, renderNode leaves the version alone, and end raises it once for all
    // three nodes. The clear that follows is made outside such a pair and counts as a change of
    // its own.
    EXPECT_EQ(target->getTexture()->getVersion(), before);
    target->end();
    EXPECT_EQ(target->getTexture()->getVersion(), before + 1);
    target->clear(CLEAR);
    EXPECT_EQ(target->getTexture()->getVersion(), before + 2);
}

TEST_F(RenderTargetTest, TheTargetShowsItsDrawingUprightOnScreen) {
    Ptr<RenderTarget> target = RenderTarget::create(8, 8);
    target->renderNode(block(0, 0, 8, 4).get());
    // Centred at (32, 24), the 8 x 8 target covers x 28..36 and y 20..28, with red up to y 24.
    // Height 22 therefore lies in the red half and 26 in the clear one, while (10, 10) is outside
    // the target.
    target->setPosition(32, 24); // the texture is centred on the node
    scene->addChild(target);
    Ptr<Image> frame = runner().captureFrame();             // top row first
    EXPECT_EQ(test::pixel(*frame, 30, 48 - 1 - 22), RED);   // lower half of the target
    EXPECT_EQ(test::pixel(*frame, 30, 48 - 1 - 26), BLACK); // upper half: transparent
    EXPECT_EQ(test::pixel(*frame, 10, 10), BLACK);

    // A sprite of the target's texture, flipped vertically, shows it upright too.
    Ptr<Sprite> copy = Sprite::createWithTexture(target->getTexture());
    // The texture holds its bottom row first, as the raw read-back does, so a plain sprite needs
    // the flip that the target's own sprite does not ask of the caller.
    copy->setFlippedY(true);
    Ptr<RenderTarget> other = RenderTarget::create(8, 8);
    copy->setPosition(4, 4);
    other->renderNode(copy.get());
    EXPECT_EQ(test::pixel(*other->newImage(), 0, 7), RED);
    EXPECT_EQ(test::pixel(*other->newImage(), 0, 0), CLEAR);
}

TEST_F(RenderTargetTest, SavingCallsBackInALaterFrameWithTheFullPath) {
    Ptr<RenderTarget> target = RenderTarget::create(3, 2);
    target->renderNode(block(0, 0, 1, 2).get());
    Ptr<Image> expected = target->newImage();
    // The callback writes to these locals by reference, so they must outlive the frame that
    // delivers it.
    std::string reported = "(not called)";
    int width = 0;
    ASSERT_TRUE(target->saveToFile("drawing.png", RenderTarget::ImageFormat::PNG, true,
                                   [&](RenderTarget* saved, const std::string& path) {
                                       reported = path;
                                       width = saved->getPixelsWide();
                                   }));
    target = nullptr; // the save keeps the target alive
    // Once the background work is over, a callback that still has not run can only be waiting for
    // the next frame.
    runner().waitForBackgroundWork();
    EXPECT_EQ(reported, "(not called)"); // not from inside the call, nor from the worker
    frames(1);
    std::string full = FileUtils::getInstance().getWritablePath() + "drawing.png";
    EXPECT_EQ(reported, full);
    EXPECT_EQ(width, 3);
    Ptr<Image> written = Image::createFromFile(full);
    ASSERT_TRUE(written);
    // The sizes are compared first because std::equal takes its length from the written image
    // alone and would read past a shorter expected one.
    ASSERT_EQ(written->getDataSize(), expected->getDataSize());
    EXPECT_TRUE(std::equal(written->getData(), written->getData() + written->getDataSize(),
                           expected->getData()));
}

TEST_F(RenderTargetTest, AFailedSaveCallsBackWithAnEmptyPathAndSaysWhy) {
    // A writable directory below a plain file cannot exist, even for root.
    std::ofstream(dir / "plain") << "x";
    FileUtils::getInstance().setWritablePath((dir / "plain" / "sub").string());
    Ptr<RenderTarget> target = RenderTarget::create(2, 2);
    test::LogCapture log;
    // A failure is reported as an empty path, so the starting text must not be empty, or a
    // callback that never came would pass.
    std::string reported = "(not called)";
    target->saveToFile("drawing.png", RenderTarget::ImageFormat::PNG, true,
                       [&](RenderTarget*, const std::string& path) { reported = path; });
    frames(1);
    EXPECT_EQ(reported, "");
    EXPECT_TRUE(log.contains("could not save"));
}

TEST_F(RenderTargetTest, ALostContextTakesThePixelsUntilTheTargetIsDrawnAgain) {
    Ptr<RenderTarget> target = RenderTarget::create(8, 8);
    target->renderNode(block(0, 0, 8, 8).get());
    target->setPosition(32, 24);
    scene->addChild(target);
    // One frame is drawn before the loss, so the full pixel count checked afterwards comes from
    // the loss and not from this being the first frame.
    runner().drawFrame();
    Texture* texture = target->getSprite()->getTexture();

    runner().loseGraphicsContext();
    EXPECT_EQ(texture->getName(), 0u);
    EXPECT_TRUE(target->isContextLost());
    // Reading a lost target back still yields an image, a clear one, and does not bring the
    // texture back: isContextLost is still true further down.
    EXPECT_EQ(test::pixel(*target->newImage(), 3, 3), CLEAR);
    // The whole frame is drawn again, without the lost picture.
    EXPECT_TRUE(runner().drawFrame());
    EXPECT_EQ(runner().getFrameStats().lastFramePixels, 64u * 48u);
    EXPECT_EQ(test::pixel(*runner().captureFrame(), 32, 24), BLACK);
    // Still lost until someone draws into it (or asks): then a fresh, transparent texture.
    EXPECT_TRUE(target->isContextLost());
    target->begin();
    target->end();
    EXPECT_FALSE(target->isContextLost());
    // The Texture object stays the same and only its name is replaced, so sprites that hold the
    // pointer go on showing the target.
    EXPECT_EQ(target->getSprite()->getTexture(), texture);
    EXPECT_NE(texture->getName(), 0u);
    EXPECT_EQ(test::pixel(*target->newImage(), 3, 3), CLEAR);
    EXPECT_FALSE(target->restoreContext());
}

} // namespace
