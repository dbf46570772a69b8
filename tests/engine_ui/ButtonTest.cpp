/*
 * Drives a button with made-up touches sent through the dispatcher, and checks which picture it
 * shows, what size it takes and which events it reports. The fixture first writes three pictures
 * of different sizes into a fresh resource root, so a measured size tells which picture it came
 * from. The button then stands at (100, 100), and its callback appends each event type to one list
 * that the tests compare or clear.
 */
#include "engine/ui/Button.h"

#include "Pictures.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

using Type = Widget::TouchEventType;

class Buttons : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        pictures.add("normal.png", 60, 40);
        pictures.add("pressed.png", 70, 50);
        pictures.add("disabled.png", 80, 60);
        button = Button::create("normal.png", "pressed.png", "disabled.png");
        button->setPosition(100, 100);
        button->setTouchCallback([this](Widget*, Type t) { events.push_back(t); });
        scene->addChild(button);
    }
    EventDispatcher& dispatcher() { return runner().getEventDispatcher(); }

    // Members are destroyed in reverse order, so the fixture lets go of its button before the
    // pictures empty the texture cache and delete their directory.
    test::Pictures pictures;
    Ptr<Button> button;
    std::vector<Type> events;
};

TEST_F(Buttons, TheNormalPictureSizesTheButtonAndEachStateShowsItsPicture) {
    EXPECT_EQ(button->getContentSize(), Size(60, 40));
    EXPECT_EQ(button->dumpImage(), "normal.png");
    dispatcher().touchBegan(0, {100, 100});
    EXPECT_EQ(button->dumpImage(), "pressed.png");
    // The 60 x 40 button spans x 70 to 130 and y 80 to 120, so (200, 200) is off it and the
    // pressed picture goes while the finger is still down.
    dispatcher().touchMoved(0, {200, 200});
    EXPECT_EQ(button->dumpImage(), "normal.png");
    dispatcher().touchEnded(0, {200, 200});
    button->setEnabled(false);
    EXPECT_EQ(button->dumpImage(), "disabled.png");
    // Only the normal picture sizes the button, and only while auto-sizing is on.
    EXPECT_EQ(button->getContentSize(), Size(60, 40));

    button->setAutoSizing(false);
    button->setContentSize({200, 30});
    button->setNormalImage("pressed.png");
    EXPECT_EQ(button->getContentSize(), Size(200, 30));
    // Turning auto-sizing back on measures the current normal picture at once, here the 70 x 50
    // one set while it was off.
    button->setAutoSizing(true);
    EXPECT_EQ(button->getContentSize(), Size(70, 50));
}

TEST_F(Buttons, ADisabledButtonLetsTouchesThroughAndDisablingMidPressCancels) {
    bool below = false;
    auto l = TouchListener::create();
    l->onTouchBegan = [&](Touch*) { return below = true; };
    dispatcher().addEventListenerWithFixedPriority(l, 1);

    dispatcher().touchBegan(0, {100, 100});
    button->setEnabled(false);
    EXPECT_EQ(button->dumpImage(), "disabled.png");
    // The lift after the cancel must add nothing: the list holds one Began and one Canceled, and
    // no Ended.
    dispatcher().touchEnded(0, {100, 100});
    EXPECT_EQ(events, (std::vector<Type>{Type::Began, Type::Canceled}));

    events.clear();
    dispatcher().touchBegan(1, {100, 100});
    dispatcher().touchEnded(1, {100, 100});
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(below);
}

TEST_F(Buttons, ZoomOnPressGrowsWhilePressedAndShrinksBack) {
    button->setScale(2);
    button->setPressedActionEnabled(true);
    button->setZoomScale(1.25f);
    dispatcher().touchBegan(0, {100, 100});
    frames(10);
    // The zoom multiplies the button's own scale instead of replacing it: 2 x 1.25 = 2.5. Ten
    // frames give the change time to finish.
    EXPECT_FLOAT_EQ(button->getScaleX(), 2.5f);
    dispatcher().touchEnded(0, {100, 100});
    frames(10);
    EXPECT_FLOAT_EQ(button->getScaleX(), 2.0f);
    EXPECT_EQ(events.back(), Type::Ended);
}

TEST_F(Buttons, AMissingPictureLeavesAWorkingButtonWithoutIt) {
    test::LogCapture log;
    auto b = Button::create("nowhere.png");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->getContentSize(), Size(0, 0));
    // The name is kept although no picture was loaded for it.
    EXPECT_EQ(b->dumpImage(), "nowhere.png");
    EXPECT_FALSE(b->setPressedImage("also-nowhere.png"));
    EXPECT_TRUE(log.contains("nowhere.png"));
}

TEST_F(Buttons, FlippingMirrorsOnlyThePicture) {
    button->setFlippedX(true);
    EXPECT_TRUE(button->isFlippedX());
    // Both points sit one unit from an edge: 71 is just inside the left edge at 70, and 131 just
    // beyond the right edge at 130.
    EXPECT_TRUE(button->hitTest({71, 100}));
    EXPECT_FALSE(button->hitTest({131, 100}));
}

} // namespace
