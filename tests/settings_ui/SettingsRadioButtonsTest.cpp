/*
 * Checks a titled row of buttons that acts as one choice. The helper group() builds a row from
 * numbered items, adds it to the scene so that taps can reach it, and records what it reports. A
 * choice comes from a tap or from select(), and either way the group hands over the button and its
 * index. getSeleted() gives the index of the button that is on, or -1 without one. Tests that
 * select something as a preparation clear the reports before the step they check.
 */
#include "settings_ui/panel/SettingsRadioButtons.h"

#include "engine/ui/Dimmed.h"
#include "support/settings_ui/SettingsUiFixture.h"

#include <tuple>
#include <vector>

using engine::Ptr;

namespace {

class SettingsRadioButtonsTest : public test::SettingsUiFixture {
protected:
    Ptr<SettingsRadioButtons> group(float width, int items, const std::string& radioID) {
        std::vector<SettingsRadioButtons::Item> list;
        for (int i = 0; i < items; ++i) {
            list.push_back({"Item " + std::to_string(i), "settings_point.png"});
        }
        auto g = SettingsRadioButtons::create("Size", list, width, radioID);
        // An ASSERT macro would not compile here, as it returns without a value and this function
        // has to return the group.
        EXPECT_TRUE(g);
        g->setPosition(50, 300);
        g->setOnSelected([this](SettingsRadioButtons* from, SettingsButton* button, int index) {
            // What the buttons show when the group reports.
            std::vector<bool> on;
            for (SettingsButton* b : from->getButtons()) {
                on.push_back(b->getOn());
            }
            reports.push_back({button, index, on});
        });
        scene->addChild(g);
        return g;
    }

    // Buttons are compared by address. The states in on are those at the moment of the report,
    // which shows whether the others were already off.
    struct Report {
        SettingsButton* button;
        int index;
        std::vector<bool> on;
        bool operator==(const Report&) const = default;
    };
    std::vector<Report> reports;
};

TEST_F(SettingsRadioButtonsTest, ButtonsShareTheWidthLessTenInOneRowUnderTheTitle) {
    auto g = group(310, 3, "Size");
    auto buttons = g->getButtons();
    ASSERT_EQ(buttons.size(), 3u);
    float maxHeight = buttons[0]->getContentSize().height;
    // 310 less 10 leaves 300, so three buttons get 100 each, and the first starts at 10.
    const float xs[] = {10, 110, 210};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->getTag(), i);
        EXPECT_FLOAT_EQ(buttons[i]->getContentSize().width, 100);
        EXPECT_EQ(buttons[i]->getPosition(), engine::Vec2(xs[i], maxHeight / 2));
    }
    float titleHeight = g->getTitleLabel()->getContentSize().height;
    // The title gives up 5 of its height: a title of 30 over buttons of 60 makes a group 30 - 5 +
    // 60 = 85 high.
    EXPECT_EQ(g->getContentSize(), engine::Size(310, titleHeight - 5 + maxHeight));
    EXPECT_EQ(g->getTitleLabel()->getPosition(), engine::Vec2(0, titleHeight - 5 + maxHeight));
    // The tag -1 keeps the title apart from the buttons, whose tags start at 0.
    EXPECT_EQ(g->getTitleLabel()->getTag(), -1);
}

TEST_F(SettingsRadioButtonsTest, ATitleTooLongForItsButtonShrinksEveryTitleOfTheGroupAlike) {
    auto g = SettingsRadioButtons::create(
        "Size", {{"S", "settings_point.png"}, {"Extraordinarily large", "settings_point.png"}}, 210,
        "Size");
    ASSERT_TRUE(g);
    auto buttons = g->getButtons();
    float scale = buttons[1]->getTitleScale();
    EXPECT_LT(scale, 1.0f);
    // The short title would fit at full size but takes the scale the long one needs. The buttons
    // are (210 - 10) / 2 = 100 wide, so the long title has to end by 95.
    EXPECT_FLOAT_EQ(buttons[0]->getTitleLabel()->getScale(), scale);
    EXPECT_LE(buttons[1]->getTitleLabel()->getBoundingBox().maxX(),
              buttons[1]->getContentSize().width - 5 + 1e-3f);
}

TEST_F(SettingsRadioButtonsTest, ATapTurnsTheOthersOffBeforeTheGroupReportsIt) {
    auto g = group(310, 3, "Size");
    auto buttons = g->getButtons();
    g->select(0);
    reports.clear();
    tapOn(buttons[2]);
    // The tap gives a single report: button 0 going off sends none of its own, and it is already
    // off in the recorded states.
    std::vector<Report> expected = {{buttons[2], 2, {false, false, true}}};
    EXPECT_EQ(reports, expected);
    EXPECT_EQ(g->getSeleted(), 2);

    // A tap on the button already on is reported too.
    tapOn(buttons[2]);
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(SettingsRadioButtonsTest, SelectTurnsOneButtonOnAndReportsIt) {
    auto g = group(310, 3, "Size");
    EXPECT_EQ(g->getSeleted(), -1);
    g->select(1);
    EXPECT_EQ(g->getSeleted(), 1);
    std::vector<Report> expected = {{g->getButtons()[1], 1, {false, true, false}}};
    EXPECT_EQ(reports, expected);
}

TEST_F(SettingsRadioButtonsTest, SelectingAnIndexWithoutAButtonReportsNothing) {
    auto g = group(310, 3, "Size");
    g->select(1);
    reports.clear();
    g->select(7);
    EXPECT_TRUE(reports.empty());
    // Button 1 was on before, so an index without a button still clears the selection, though
    // silently.
    EXPECT_EQ(g->getSeleted(), -1);
}

TEST_F(SettingsRadioButtonsTest, ADisabledGroupDimsItsButtonsButNotItsTitleAndReportsNothing) {
    auto g = group(310, 2, "Size");
    g->setEnabled(false);
    for (SettingsButton* b : g->getButtons()) {
        EXPECT_EQ(b->getTitleLabel()->getOpacity(), engine::DIMMED_OPACITY);
        EXPECT_EQ(b->getImage()->getOpacity(), engine::DIMMED_OPACITY);
    }
    EXPECT_EQ(g->getTitleLabel()->getOpacity(), 255);
    tapOn(g->getButtons()[1]);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(g->getSeleted(), -1);
}

TEST_F(SettingsRadioButtonsTest, WithoutARadioIDTappedButtonsAllStayOn) {
    auto g = group(310, 3, "");
    auto buttons = g->getButtons();
    tapOn(buttons[0]);
    tapOn(buttons[1]);
    // Nothing turns button 0 off at the second tap, so the second report has two buttons on.
    std::vector<Report> expected = {{buttons[0], 0, {true, false, false}},
                                    {buttons[1], 1, {true, true, false}}};
    EXPECT_EQ(reports, expected);
}

} // namespace
