/*
 * Checks a colour picker from both sides: colours set by code must read back unchanged and
 * silently, and touches on its square and ring must pick the expected colour. The picker is
 * doubled in size and moved away from the origin, so test points are worked out in its own
 * coordinates and converted with `world` before they reach the dispatcher. The callback only
 * counts changes.
 */
#include "engine/ui/ColorPicker.h"

#include "support/EngineFixture.h"

#include <cmath>

using namespace engine;

namespace {

class Picker : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        picker = ColorPicker::create();
        ASSERT_TRUE(picker);
        picker->setPosition(300, 300);
        picker->setScale(2);
        picker->setValueChangedCallback(
            [this](ColorPicker*, ColorPicker::EventType) { ++changes; });
        scene->addChild(picker);
    }
    EventDispatcher& dispatcher() { return runner().getEventDispatcher(); }
    Vec2 world(Vec2 local) { return picker->convertToWorldSpace(local); }

    Ptr<ColorPicker> picker;
    int changes = 0;
};

TEST_F(Picker, ASetColourComesBackExactly) {
    // The steps 15, 17 and 5 all divide 255, so each channel takes both 0 and 255: 18 x 16 x 52 =
    // 14976 colours, each compared exactly.
    for (int r = 0; r < 256; r += 15) {
        for (int g = 0; g < 256; g += 17) {
            for (int b = 0; b < 256; b += 5) {
                Color3B c{uint8_t(r), uint8_t(g), uint8_t(b)};
                picker->setPickedColor(c);
                ASSERT_EQ(picker->getPickedColor(), c) << r << "," << g << "," << b;
            }
        }
    }
    // Setting a colour from code is not reported as a change.
    EXPECT_EQ(changes, 0);
}

TEST_F(Picker, DraggingTheSquarePicksSaturationAndBrightnessAndTheRingPicksHue) {
    picker->setPickedColor({255, 0, 0});
    Rect sq = picker->getSquareRect();
    // The top right corner stands for full saturation and brightness, which is the red already
    // set, so this touch changes nothing.
    dispatcher().touchBegan(0, world({sq.maxX(), sq.maxY()}));
    EXPECT_EQ(picker->getPickedColor(), (Color3B{255, 0, 0}));
    // Dragged past the square's corner, the pick stays on the square.
    dispatcher().touchMoved(0, world({sq.minX() - 30, sq.minY() - 30}));
    EXPECT_EQ(picker->getPickedColor(), (Color3B{0, 0, 0}));
    dispatcher().touchMoved(0, world({sq.minX(), sq.maxY()}));
    EXPECT_EQ(picker->getPickedColor(), (Color3B{255, 255, 255}));
    dispatcher().touchMoved(0, world({sq.maxX(), sq.midY()}));
    // Half of 255 is 127.5, which comes out as 128.
    EXPECT_EQ(picker->getPickedColor(), (Color3B{128, 0, 0}));
    dispatcher().touchEnded(0, world({sq.maxX(), sq.midY()}));
    // Black, white and half-bright red make three; the first touch and the lift repeat the colour
    // already picked.
    EXPECT_EQ(changes, 3);

    // A third of a turn round the ring from red is green; going round keeps saturation
    // and brightness.
    picker->setPickedColor({255, 0, 0});
    float c = picker->getContentSize().width / 2;
    float ring = (picker->getRingInnerRadius() + picker->getRingOuterRadius()) / 2;
    // The angle runs from the right-hand side towards the top, and the radius is midway across the
    // ring, clear of both its edges.
    Vec2 third(c + ring * std::cos(2 * float(M_PI) / 3), c + ring * std::sin(2 * float(M_PI) / 3));
    dispatcher().touchBegan(0, world(third));
    EXPECT_NEAR(picker->getHue(), 120, 1e-3);
    EXPECT_EQ(picker->getPickedColor(), (Color3B{0, 255, 0}));
    dispatcher().touchMoved(0, world({c - ring, c}));
    EXPECT_NEAR(picker->getHue(), 180, 1e-3);
    EXPECT_EQ(picker->getPickedColor(), (Color3B{0, 255, 255}));
    dispatcher().touchEnded(0, world({c - ring, c}));
}

TEST_F(Picker, AGreyKeepsTheHueShownAndTheCornersAreNotPartOfTheControl) {
    picker->setPickedColor({0, 0, 255});
    picker->setPickedColor({90, 90, 90});
    // A grey has no hue of its own, so the 240 of the blue set before it stays.
    EXPECT_NEAR(picker->getHue(), 240, 1e-9);
    EXPECT_DOUBLE_EQ(picker->getSaturation(), 0);
    Vec2 corner = world({2, 2});
    EXPECT_FALSE(picker->hitTest(corner));
    // At the same height as the corner point, but far enough along to be on the control.
    EXPECT_TRUE(picker->hitTest(world({75, 2})));
}

} // namespace
