// The action bar: its row of buttons with the undo/redo setting on and off, history
// dimming, touch-down presses, the zoom toggle and the clear sound.
#include "tools/MenuActions.h"

#include "ToolsFixture.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>
#include <utility>

using Item = MenuActions::Item;

namespace {

// A button's index here is also its expected tag and its place in ACTION_W and ACTION_H, so the
// order must not change.
constexpr Item ITEMS[] = {Item::Undo,  Item::Redo,     Item::Zoom,
                          Item::Clear, Item::Settings, Item::Replay};

class MenuActionsTest : public test::ToolsFixture {
protected:
    // The cases further down fill this by position, so the order of the fields matters and zoom
    // has to stay last.
    struct Reports {
        int undo = 0, redo = 0, clear = 0, settings = 0, replay = 0;
        // Keeps the reported modes in order, so a check covers both how many reports came and what
        // each said.
        std::vector<bool> zoom;
    };

    // Placed as the board places it: lower-right corner, anchored there.
    engine::Ptr<MenuActions> makeBar() {
        // With the anchor at (1, 0) the position is the bar's lower-right corner, 35 points in
        // from x = 1024.
        auto bar = MenuActions::create();
        bar->setAnchorPoint({1, 0});
        bar->setPosition(1024 - 35, 0);
        scene->addChild(bar);
        return bar;
    }

    // Kept apart from makeBar so that a test can also run a bar without any call-backs.
    void listen(MenuActions& bar) {
        bar.setOnUndo([this] { ++reports.undo; });
        bar.setOnRedo([this] { ++reports.redo; });
        bar.setOnClear([this] { ++reports.clear; });
        bar.setOnSettings([this] { ++reports.settings; });
        bar.setOnReplay([this] { ++reports.replay; });
        bar.setOnZoomEnabled([this](bool on) { reports.zoom.push_back(on); });
    }

    Reports reports;
};

class MenuActionsLayoutTest : public MenuActionsTest, public ::testing::WithParamInterface<bool> {};

// The parameter is the setting when the bar is made; the test then flips it on the same bar. Both
// starting states and both changes are covered, and the row must measure the same throughout.
TEST_P(MenuActionsLayoutTest, ButtonsSitFiveApartWithTheSettingsLastAndHiddenOnesKeepTheirPlaces) {
    const bool undoRedo = GetParam();
    Settings::setUndoRedoEnabled(undoRedo);
    auto bar = makeBar();

    // The ASSERT inside returns from this lambda only; the test itself carries on.
    auto expectRow = [&] {
        // Left to right: the replay comes before the settings, which stay at the end.
        const int leftToRight[] = {0, 1, 2, 3, 5, 4};
        float x = 0;
        for (int i : leftToRight) {
            auto* button = bar->getItem(ITEMS[i]);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->getTag(), i);
            EXPECT_EQ(button->getContentSize(), engine::Size(ACTION_W[i], ACTION_H[i]));
            EXPECT_EQ(button->getAnchorPoint(), engine::Vec2(0, 0));
            EXPECT_EQ(button->getPosition(), engine::Vec2(x, 0)) << "button " << i;
            x += ACTION_W[i] + 5;
        }
        // The six widths add up to 286 and the five gaps of 5 to 25, so the bar is 311 wide, with
        // no gap after the last button.
        EXPECT_EQ(bar->getContentSize(), engine::Size(40 + 42 + 50 + 46 + 60 + 48 + 25, 52));
    };
    auto expectShown = [&](bool shown) {
        EXPECT_EQ(bar->getItem(Item::Undo)->isVisible(), shown);
        EXPECT_EQ(bar->getItem(Item::Redo)->isVisible(), shown);
        for (Item item : {Item::Zoom, Item::Clear, Item::Settings, Item::Replay}) {
            EXPECT_TRUE(bar->getItem(item)->isVisible());
        }
    };

    expectRow();
    expectShown(undoRedo);

    Settings::setUndoRedoEnabled(!undoRedo);
    // The bar is already built, so this call is what has to bring it in line with the changed
    // setting.
    bar->updateFromSettings();
    expectRow();
    expectShown(!undoRedo);
}

INSTANTIATE_TEST_SUITE_P(UndoRedoSetting, MenuActionsLayoutTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

// The setting is not touched here and has to start out off. History is reported for both buttons,
// so that being hidden is the only thing left to stop the taps.
TEST_F(MenuActionsTest, HiddenUndoAndRedoTakeNoTouches) {
    auto bar = makeBar();
    listen(*bar);
    bar->updateHistory(true, true);
    tap(bar->getItem(Item::Undo));
    tap(bar->getItem(Item::Redo));
    EXPECT_EQ(reports.undo, 0);
    EXPECT_EQ(reports.redo, 0);
}

TEST_F(MenuActionsTest, UndoAndRedoAreDimmedUntilTheCanvasReportsHistory) {
    Settings::setUndoRedoEnabled(true);
    auto bar = makeBar();
    listen(*bar);
    auto* undo = bar->getItem(Item::Undo);
    auto* redo = bar->getItem(Item::Redo);

    // Checks look and behaviour together: a button without history has opacity 102, which is 0.4
    // of 255, and must also ignore a tap.
    auto expectState = [&](bool canUndo, bool canRedo) {
        SCOPED_TRACE(testing::Message() << "undo " << canUndo << ", redo " << canRedo);
        // Starts the counts afresh, so each round sees only its own two taps.
        reports = {};
        EXPECT_EQ(undo->getOpacity(), canUndo ? 255 : 102);
        EXPECT_EQ(redo->getOpacity(), canRedo ? 255 : 102);
        tap(undo);
        tap(redo);
        EXPECT_EQ(reports.undo, canUndo ? 1 : 0);
        EXPECT_EQ(reports.redo, canRedo ? 1 : 0);
    };
    // No history has been reported yet, so both buttons must start dimmed.
    expectState(false, false);
    // The last pair goes back to no history, so dimming a lit button is checked as well as
    // lighting a dimmed one.
    for (auto [canUndo, canRedo] : {std::pair{true, false}, std::pair{false, true},
                                    std::pair{true, true}, std::pair{false, false}}) {
        bar->updateHistory(canUndo, canRedo);
        expectState(canUndo, canRedo);
    }
}

TEST_F(MenuActionsTest, EachButtonActsWhenTheFingerGoesDownAndSlidingOffCancelsNothing) {
    Settings::setUndoRedoEnabled(true);
    Settings::setSoundEnabled(false);
    auto bar = makeBar();
    // Undo and redo ignore presses without history, so it has to be reported before their cases
    // can pass.
    bar->updateHistory(true, true);
    bar->setReplayAvailable(true);
    listen(*bar);

    struct Case {
        Item item;
        Reports expected;
    };
    // The numbers run undo, redo, clear, settings, replay, then the zoom list: {0, 0, 1, 0, 0, {}}
    // means one clear and nothing else.
    const Case cases[] = {
        {Item::Undo, {1, 0, 0, 0, 0, {}}},     {Item::Redo, {0, 1, 0, 0, 0, {}}},
        {Item::Zoom, {0, 0, 0, 0, 0, {true}}}, {Item::Clear, {0, 0, 1, 0, 0, {}}},
        {Item::Settings, {0, 0, 0, 1, 0, {}}}, {Item::Replay, {0, 0, 0, 0, 1, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << static_cast<int>(c.item));
        reports = {};
        // The zoom case leaves the mode on. Switching it off for the next case reports a false, so
        // the list is emptied after this call, not before it.
        bar->enableZoomMode(false);
        reports.zoom.clear();
        engine::Vec2 at = centre(bar->getItem(c.item));
        down(at.x, at.y);
        auto expectExpected = [&] {
            EXPECT_EQ(reports.undo, c.expected.undo);
            EXPECT_EQ(reports.redo, c.expected.redo);
            EXPECT_EQ(reports.clear, c.expected.clear);
            EXPECT_EQ(reports.settings, c.expected.settings);
            EXPECT_EQ(reports.replay, c.expected.replay);
            EXPECT_EQ(reports.zoom, c.expected.zoom);
        };
        // The finger is still down and has not moved, so the report must have come from the press
        // alone. The second check, after the slide to y = 400 and the lift, shows that nothing was
        // added or taken back.
        expectExpected();
        move(at.x, 400);
        up(at.x, 400);
        expectExpected();
    }
}

TEST_F(MenuActionsTest, ZoomButtonTogglesTheModeAndItsPicture) {
    auto bar = makeBar();
    listen(*bar);
    auto* zoom = bar->getItem(Item::Zoom);
    EXPECT_FALSE(bar->isZoomMode());
    EXPECT_EQ(zoom->getNormalImage(), "actions_zoom.png");

    tap(zoom);
    EXPECT_TRUE(bar->isZoomMode());
    EXPECT_EQ(zoom->getNormalImage(), "actions_zoom_selected.png");
    tap(zoom);
    EXPECT_FALSE(bar->isZoomMode());
    EXPECT_EQ(zoom->getNormalImage(), "actions_zoom.png");
    EXPECT_EQ(reports.zoom, (std::vector<bool>{true, false}));

    // Forcing the mode it is already in reports nothing.
    bar->enableZoomMode(false);
    // Of the three forced calls only this one changes the mode, so it alone adds to the list, as
    // the final true.
    bar->enableZoomMode(true);
    bar->enableZoomMode(true);
    EXPECT_EQ(reports.zoom, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(zoom->getNormalImage(), "actions_zoom_selected.png");
}

// Without listen the bar has no call-backs. A tap must then leave the zoom mode and its picture
// alone too, and a press on clear must not sound the bin.
TEST_F(MenuActionsTest, ButtonsWithoutACallbackDoNothing) {
    Settings::setUndoRedoEnabled(true);
    auto bar = makeBar();
    bar->updateHistory(true, true);
    for (Item item : ITEMS) {
        tap(bar->getItem(item));
    }
    EXPECT_FALSE(bar->isZoomMode());
    EXPECT_EQ(bar->getItem(Item::Zoom)->getNormalImage(), "actions_zoom.png");
    EXPECT_TRUE(plays("sounds/bin.wav").empty());
}

class MenuActionsClearTest : public MenuActionsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MenuActionsClearTest, ClearPlaysTheBinSoundOncePerPressOnlyWithSoundsOn) {
    const bool sounds = GetParam();
    Settings::setSoundEnabled(sounds);
    auto bar = makeBar();
    listen(*bar);
    // The sound is expected to be loaded once by the time the bar is made, with sounds on or off.
    EXPECT_EQ(preloads("sounds/bin.wav").size(), 1u);

    tap(bar->getItem(Item::Clear));
    tap(bar->getItem(Item::Clear));
    EXPECT_EQ(reports.clear, 2);
    auto played = plays("sounds/bin.wav");
    // Switching sounds off silences the bin but not the report: two presses still count as two
    // clears.
    ASSERT_EQ(played.size(), sounds ? 2u : 0u);
    for (const auto& call : played) {
        EXPECT_FALSE(call.params.loop);
        EXPECT_EQ(call.params.pitch, 1.0f);
        EXPECT_EQ(call.params.pan, 0.0f);
        EXPECT_EQ(call.params.gain, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Sounds, MenuActionsClearTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

using MenuActionsGeneratedResources = test::GeneratedResources;

TEST_P(MenuActionsGeneratedResources, GiveEveryButtonItsPicturesAndTheBinItsSound) {
    Settings::setUndoRedoEnabled(true);
    auto bar = MenuActions::create();
    ASSERT_TRUE(bar);
    bar->setOnZoomEnabled([](bool) {});
    bar->enableZoomMode(true);
    for (Item item : ITEMS) {
        EXPECT_GT(bar->getItem(item)->getContentSize().width, 0);
    }
    // The call-back can be empty but must be set, since a clear press without one plays no sound
    // and would leave the sound file untried.
    bar->setOnClear([] {});
    // This bar is in no scene, so the press is handed to it directly instead of going through the
    // dispatcher.
    bar->itemTouched(bar->getItem(Item::Clear), engine::Widget::TouchEventType::Began);
    expectNoLogLines();
}

INSTANTIATE_TEST_SUITE_P(ImageSets, MenuActionsGeneratedResources,
                         ::testing::ValuesIn(test::IMAGE_SETS), test::imageSetName);

} // namespace
