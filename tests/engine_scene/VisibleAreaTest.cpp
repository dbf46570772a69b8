/*
 * Checks which part of a 1024 x 768 design area shows in frames of various shapes, and how window
 * pixels map back to design points. The larger of the two frame-to-design ratios fills the frame,
 * and the overflow on the other axis is cropped equally at both ends.
 */
#include "support/EngineFixture.h"

using namespace engine;

struct VisibleCase {
    float frameW, frameH;
    float visibleW, visibleH;
    float originX, originY;
};

class VisibleArea : public test::EngineFixture,
                    public ::testing::WithParamInterface<VisibleCase> {};

TEST_P(VisibleArea, NoBorderFitsTheLargerRatio) {
    const auto& c = GetParam();
    runner().setFrameSize({c.frameW, c.frameH});
    runner().setDesignResolutionSize(1024, 768);
    // For 480 x 320 the ratios are 0.469 and 0.417. The larger gives a visible height of 320 /
    // 0.46875 = 682.667, and half of the missing 85.333 is the origin's y of 42.667.
    EXPECT_NEAR(runner().getVisibleSize().width, c.visibleW, 0.01);
    EXPECT_NEAR(runner().getVisibleSize().height, c.visibleH, 0.01);
    EXPECT_NEAR(runner().getVisibleOrigin().x, c.originX, 0.01);
    EXPECT_NEAR(runner().getVisibleOrigin().y, c.originY, 0.01);
    // The visible origin lands on the frame's lower-left pixel.
    Vec2 px = runner().getViewTransform().apply(runner().getVisibleOrigin());
    EXPECT_NEAR(px.x, 0, 1e-3);
    EXPECT_NEAR(px.y, 0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Frames, VisibleArea,
                         ::testing::Values(VisibleCase{1024, 768, 1024, 768, 0, 0},
                                           VisibleCase{2048, 1536, 1024, 768, 0, 0},
                                           VisibleCase{480, 320, 1024, 682.667f, 0, 42.667f},
                                           VisibleCase{1280, 800, 1024, 640, 0, 64},
                                           VisibleCase{1920, 1080, 1024, 576, 0, 96},
                                           VisibleCase{800, 1280, 480, 768, 272, 0}),
                         [](const auto& info) {
                             return std::to_string(int(info.param.frameW)) + "x" +
                                    std::to_string(int(info.param.frameH));
                         });

TEST_F(VisibleArea, WindowPixelsBecomeDesignPoints) {
    runner().setFrameSize({1280, 800});
    runner().setDesignResolutionSize(1024, 768);
    // Window pixels count downwards from the top, so y = 800 is the bottom edge. The scale is
    // 1.25, which shows 640 points from 64 up to 704.
    Vec2 p = runner().convertFramePixelToPoint({0, 800});
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_NEAR(p.y, 64, 1e-3);
    p = runner().convertFramePixelToPoint({1280, 0});
    EXPECT_NEAR(p.x, 1024, 1e-3);
    EXPECT_NEAR(p.y, 704, 1e-3);
}
