#include "engine/ui/Slider.h"

#include "Pictures.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// The chalk overlay's sliders: 131 x 13, turned -90 degrees and doubled, so they stand
// 262 points tall and grow upwards.
class Sliders : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        pictures.add("track.png", 100, 10);
        pictures.add("progress.png", 100, 10);
        pictures.add("thumb.png", 20, 30);
        slider = Slider::create("track.png", "thumb.png", "progress.png");
        slider->setAutoSizing(false);
        slider->setContentSize({131, 13});
        slider->setScale(2);
        slider->setRotation(-90);
        slider->setPosition(500, 400);
        slider->setPercentChangedCallback(
            [this](Slider* s, Slider::EventType) { reported.push_back(s->getPercent()); });
        scene->addChild(slider);
    }
    EventDispatcher& dispatcher() { return runner().getEventDispatcher(); }
    // The point at a fraction of the slider's length, from its bottom end.
    static Vec2 along(float f) { return {500, 400 - 131 + 262 * f}; }

    test::Pictures pictures;
    Ptr<Slider> slider;
    std::vector<int> reported;
};

TEST_F(Sliders, DraggingATurnedScaledSliderSetsThePercentageUnderTheFinger) {
    EXPECT_EQ(slider->getContentSize(), Size(131, 13));
    dispatcher().touchBegan(0, along(0.25f));
    EXPECT_EQ(slider->getPercent(), 25);
    dispatcher().touchMoved(0, along(0.5f) + Vec2(8, 0));
    EXPECT_EQ(slider->getPercent(), 50);
    dispatcher().touchMoved(0, along(0.5f));
    // Past the ends, and far off to the side, the drag still follows along the slider.
    dispatcher().touchMoved(0, along(1.4f) + Vec2(300, 0));
    EXPECT_EQ(slider->getPercent(), 100);
    dispatcher().touchMoved(0, along(-0.2f));
    EXPECT_EQ(slider->getPercent(), 0);
    dispatcher().touchEnded(0, along(-0.2f));
    EXPECT_EQ(reported, (std::vector<int>{25, 50, 100, 0}));
}

TEST_F(Sliders, TheThumbWidensTheTouchAreaAndSettingReportsNothing) {
    // Half the 30-point-high thumb beyond the 13-point track, doubled: 2 x 8.5 points.
    EXPECT_TRUE(slider->hitTest(along(0.5f) + Vec2(16, 0)));
    EXPECT_FALSE(slider->hitTest(along(0.5f) + Vec2(32, 0)));
    EXPECT_TRUE(slider->hitTest(along(0) - Vec2(0, 19)));
    slider->setPercent(140);
    EXPECT_EQ(slider->getPercent(), 100);
    slider->setPercent(-3);
    EXPECT_EQ(slider->getPercent(), 0);
    EXPECT_TRUE(reported.empty());
}

} // namespace
