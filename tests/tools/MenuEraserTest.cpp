// The sponge button: standing and sunk positions, when selecting it reports, dimming,
// and which touches it takes.
#include "tools/MenuEraser.h"

#include "ToolsFixture.h"
#include "engine/render/TextureCache.h"
#include "support/LogCapture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Each test starts with one enabled, unselected sponge in the scene. `reports` counts the calls of
// its selection callback and runs on through a test unless the test resets it.
class MenuEraserTest : public test::ToolsFixture {
protected:
    // Raised off the bottom edge, so that the sunk part of the sponge is on screen too.
    static constexpr engine::Vec2 BUTTON_AT{512, 100};
    // The tests compare this with the sprite's position by exact equality, so the rounding
    // matters: the product is taken in double and narrowed to float once. A picture 100 points
    // wide would give -20.
    const float SUNK_Y = static_cast<float>(-0.2 * double(ERASER_W));

    void SetUp() override {
        ToolsFixture::SetUp();
        eraser = MenuEraser::create();
        ASSERT_TRUE(eraser);
        // With this anchor BUTTON_AT is the middle of the bottom edge, so the button's rectangle
        // begins at y = 100 and the sunk sprite reaches below it.
        eraser->setAnchorPoint({0.5f, 0});
        eraser->setPosition(BUTTON_AT);
        eraser->setOnSelected([this] { ++reports; });
        scene->addChild(eraser);
    }

    void touch(engine::Vec2 at) {
        down(at.x, at.y);
        up(at.x, at.y);
    }

    engine::Ptr<MenuEraser> eraser;
    int reports = 0;
};

// The sprite hangs from its own bottom middle, so its y is how far its lower edge lies from the
// button's. Sinking moves only the sprite; the content size stays that of the whole picture.
TEST_F(MenuEraserTest, ANewButtonIsSunkByAFifthOfThePictureWidth) {
    EXPECT_FALSE(eraser->isSelected());
    EXPECT_TRUE(eraser->isEnabled());
    EXPECT_EQ(eraser->getContentSize(), engine::Size(ERASER_W, ERASER_H));
    auto* sprite = eraser->getSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), eraser.get());
    EXPECT_EQ(sprite->getAnchorPoint(), engine::Vec2(0.5f, 0));
    EXPECT_EQ(sprite->getPosition(), engine::Vec2(ERASER_W / 2, SUNK_Y));
    EXPECT_EQ(reports, 0);
}

TEST_F(MenuEraserTest, NoButtonWithoutItsPicture) {
    test::LogCapture log;
    std::filesystem::remove(resources.root() + "tools_eraser.png");
    // SetUp has already made a button from this picture, so deleting the file is not enough: a
    // cached texture could still serve the next create().
    engine::TextureCache::getInstance().removeAllTextures();
    EXPECT_FALSE(MenuEraser::create());
    EXPECT_TRUE(log.contains("tools_eraser.png"));
}

TEST_F(MenuEraserTest, SelectingReportsOnlyWhenTheSpongeBecomesTheToolOrIsDimmed) {
    struct Step {
        const char* what;
        bool enabled;
        bool select;
        int reportsAfter;
        float spriteY; // 0 standing, else sunk
    };
    const float sunk = SUNK_Y;
    // The rows share one button and build on each other, so their order matters and reportsAfter
    // is a running total. The third row reports although the sponge is already selected, because
    // it is dimmed; the second, enabled, does not.
    const Step steps[] = {
        {"select", true, true, 1, 0},
        {"select again", true, true, 1, 0},
        {"select while dimmed", false, true, 2, 0},
        {"and again while dimmed", false, true, 3, 0},
        {"deselect while dimmed", false, false, 3, sunk},
        {"deselect", true, false, 3, sunk},
        {"deselect again", true, false, 3, sunk},
        {"select after deselect", true, true, 4, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The enabled state has to be set first, because it decides whether selecting an already
        // selected sponge reports.
        eraser->setEnabled(step.enabled);
        eraser->setSelected(step.select);
        EXPECT_EQ(eraser->isSelected(), step.select);
        EXPECT_EQ(reports, step.reportsAfter);
        EXPECT_EQ(eraser->getSprite()->getPositionY(), step.spriteY);
    }
}

TEST_F(MenuEraserTest, TouchSelectsOnceAndADimmedSpongeReportsAgain) {
    touch(centre(eraser.get()));
    EXPECT_TRUE(eraser->isSelected());
    EXPECT_EQ(eraser->getSprite()->getPositionY(), 0);
    EXPECT_EQ(reports, 1);
    touch(centre(eraser.get()));
    EXPECT_EQ(reports, 1);

    eraser->setEnabled(false);
    // 102 is 40 percent of 255.
    EXPECT_EQ(eraser->getSprite()->getOpacity(), 102);
    // Dimming does not stop touches: the sponge is still selected from before, yet this touch
    // raises the count from 1 to 2.
    touch(centre(eraser.get()));
    EXPECT_EQ(reports, 2);
    eraser->setEnabled(true);
    EXPECT_EQ(eraser->getSprite()->getOpacity(), 255);
}

TEST_F(MenuEraserTest, OnlyTouchesStartingOnTheRectangleSelect) {
    // The button's rectangle in scene points: anchored at the middle of its bottom edge.
    const float left = BUTTON_AT.x - ERASER_W / 2, bottom = BUTTON_AT.y;
    struct Case {
        const char* where;
        engine::Vec2 at;
        bool selects;
    };
    // The edges belong to the rectangle, so both exact corners select, while one point to the left
    // or above misses. The sunk part at y = 95 is drawn but takes no touch.
    const Case cases[] = {
        {"lower-left corner", {left, bottom}, true},
        {"upper-right corner", {left + ERASER_W, bottom + ERASER_H}, true},
        {"sunk part below the edge", {BUTTON_AT.x, bottom - 5}, false},
        {"left of it", {left - 1, bottom + 10}, false},
        {"above it", {BUTTON_AT.x, bottom + ERASER_H + 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Each case needs a deselected sponge, since touching a selected, enabled one reports
        // nothing. The count is cleared as well, so every row expects 0 or 1 by itself.
        eraser->setSelected(false);
        reports = 0;
        touch(c.at);
        EXPECT_EQ(eraser->isSelected(), c.selects);
        EXPECT_EQ(reports, c.selects ? 1 : 0);
    }

    // Sliding onto the sponge from elsewhere selects nothing.
    eraser->setSelected(false);
    down(100, 400);
    move(BUTTON_AT.x, bottom + 10);
    up(BUTTON_AT.x, bottom + 10);
    EXPECT_FALSE(eraser->isSelected());
}

TEST_F(MenuEraserTest, LeavingTheSceneRemovesItsListenerButKeepsTheCallback) {
    // The fixture's own pointer keeps the button alive while it has no parent.
    eraser->removeFromParent();
    touch(centre(eraser.get()));
    EXPECT_FALSE(eraser->isSelected());
    scene->addChild(eraser);
    touch(centre(eraser.get()));
    // A single report covers both halves: the touch outside the scene added none, and the callback
    // set in SetUp still ran after the button was added again.
    EXPECT_EQ(reports, 1);
}

using MenuEraserGeneratedPictures = test::GeneratedResources;

// Runs once per image set on that set's own pictures; the empty log rules out a picture that was
// reported missing.
TEST_P(MenuEraserGeneratedPictures, GiveTheSpongeItsPicture) {
    auto eraser = MenuEraser::create();
    ASSERT_TRUE(eraser);
    EXPECT_GT(eraser->getContentSize().width, 0);
    expectNoLogLines();
}

INSTANTIATE_TEST_SUITE_P(ImageSets, MenuEraserGeneratedPictures,
                         ::testing::ValuesIn(test::IMAGE_SETS), test::imageSetName);

} // namespace
