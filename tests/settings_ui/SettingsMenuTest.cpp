/*
 * Drives the settings menu as a user would: the fixture opens it, chooses entries by tag, taps at
 * points and lets time pass, and the tests read back the panels and what reached the board. The
 * entry tags 1 to 6 tie the checks together, since they select the entry to tap, its title and
 * picture, and the one left bright. After another open() the tests work on a new menu, so pointers
 * from page(), gate() or entry() have to be fetched again. Fades need seconds() or settle() before
 * their end can be checked.
 */
#include "MenuFixture.h"
#include "settings/Settings.h"
#include "settings_ui/BackgroundPage.h"
#include "settings_ui/SettingsPage.h"

#include <vector>

using engine::Ptr;

namespace {

class SettingsMenuTest : public test::MenuFixture {};

TEST_F(SettingsMenuTest, TheMainPanelPointsDownAtTheActionBarWithItsSixEntries) {
    open();
    SettingsView* main = menu->getMainPanel();
    EXPECT_EQ(main->getID(), "Main Settings View");
    EXPECT_EQ(main->getArrowDirection(), SettingsView::ArrowBottom);
    EXPECT_EQ(main->getArrowLocation(), SettingsView::ArrowEnd);
    EXPECT_EQ(main->getAnchorPoint(), engine::Vec2(1, 0));
    // With the anchor at (1, 0) this is the panel's lower right corner, 45 in from the right of a
    // screen 1024 wide, so x is 979.
    EXPECT_EQ(main->getPosition(), engine::Vec2(1024 - 45, 75));

    const char* keys[] = {"settings_open",       "settings_save",  "settings_settings",
                          "settings_background", "settings_share", "settings_about"};
    const auto& column = main->getColumns().at(0);
    ASSERT_EQ(column.size(), 7u);
    std::vector<int> tags;
    for (engine::Node* node : column) {
        tags.push_back(node->getTag());
        // The separator fails this cast, which also keeps its tag 0 from reading keys[-1].
        if (auto* button = dynamic_cast<SettingsButton*>(node)) {
            EXPECT_EQ(button->getTitle(), text(keys[button->getTag() - 1]));
            EXPECT_FLOAT_EQ(button->getContentSize().width, 200);
            EXPECT_EQ(button->getImage()->dumpImage(),
                      std::string(keys[button->getTag() - 1]) + ".png");
        }
    }
    // The 0 in third place is the separator, standing between Save and the Settings entry.
    EXPECT_EQ(tags, (std::vector<int>{1, 2, 0, 3, 4, 5, 6}));
    EXPECT_EQ(dynamic_cast<SettingsButton*>(column[2]), nullptr);
}

TEST_F(SettingsMenuTest, TheVeilFadesInOnceTheMenuIsOnScreen) {
    open();
    EXPECT_LT(menu->getOpacity(), 170);
    seconds(0.3);
    EXPECT_EQ(menu->getOpacity(), 170);
}

struct HandBackCase {
    const char* name;
    int tag;
    // Open and Save reach the same call-back and are told apart by its flag, false for Open and
    // true for Save.
    std::vector<bool> save;
    std::vector<int> share;
};

TEST_F(SettingsMenuTest, OpenSaveAndShareHandBackToTheBoardAndCloseTheMenu) {
    const HandBackCase cases[] = {
        {"open", SettingsMenu::Open, {false}, {}},
        {"save", SettingsMenu::Save, {true}, {}},
        {"share", SettingsMenu::Share, {}, {0}},
    };
    for (const auto& c : cases) {
        // The lists belong to the fixture and would carry the previous case's entry into this
        // comparison.
        saveMenuOpened.clear();
        shareOpened.clear();
        open();
        seconds(0.3);
        choose(c.tag);
        EXPECT_EQ(saveMenuOpened, c.save) << c.name;
        EXPECT_EQ(shareOpened, c.share) << c.name;
        // Exiting starts with the choice, but the menu stays attached until the fade is over,
        // which leaves time for the second tap.
        EXPECT_TRUE(menu->isExiting()) << c.name;
        // A second tap while the menu fades out hands nothing back.
        tapOn(entry(c.tag));
        // Adding up both lists catches a second hand-back whichever call-back it reaches.
        EXPECT_EQ(saveMenuOpened.size() + shareOpened.size(), 1u) << c.name;
        seconds(0.3);
        EXPECT_EQ(menu->getParent(), nullptr) << c.name;
    }
}

TEST_F(SettingsMenuTest, WithoutCallBacksOpenSaveAndShareOnlyCloseTheMenu) {
    for (int tag : {SettingsMenu::Open, SettingsMenu::Save, SettingsMenu::Share}) {
        // The size is spelled out to reach the second argument, which leaves the call-backs out.
        open({1024, 768}, false);
        choose(tag);
        settle();
        EXPECT_EQ(menu->getParent(), nullptr) << tag;
    }
}

TEST_F(SettingsMenuTest, ChoicesAreLoggedAroundTheDispatch) {
    open();
    choose(SettingsMenu::Background);
    const std::vector<std::string> expected = {"DidSelect", "81", "90", "EndSelect"};
    std::vector<std::string> lines;
    for (const std::string& line : log->lines()) {
        // Other lines may be logged in between; what counts is the order of these four.
        if (line == "DidSelect" || line == "EndSelect" || line == "81" || line == "90") {
            lines.push_back(line);
        }
    }
    EXPECT_EQ(lines, expected);
}

TEST_F(SettingsMenuTest, ChoosingAPageAgainRebuildsItAndKeepsOnlyItsEntryBright) {
    open();
    choose(SettingsMenu::About);
    // Background first replaces a different page here, and further down it replaces itself.
    choose(SettingsMenu::Background);
    // Held, so that the new page cannot take its address.
    Ptr<SettingsView> first(page());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getID(), BackgroundPage::ID);
    EXPECT_EQ(first->getTitle(), text("settings_background"));
    choose(SettingsMenu::Background);
    ASSERT_NE(page(), nullptr);
    EXPECT_NE(page(), first.get());
    EXPECT_EQ(first->getParent(), nullptr);
    int pages = 0;
    for (const auto& child : menu->getChildren()) {
        // The main panel is a SettingsView too and has to be left out. A page left behind would
        // raise the count to 2.
        pages += dynamic_cast<SettingsView*>(child.get()) && child.get() != menu->getMainPanel();
    }
    EXPECT_EQ(pages, 1);
    for (int tag = 1; tag <= 6; ++tag) {
        EXPECT_EQ(entry(tag)->isButtonHighlighted(), tag == SettingsMenu::Background) << tag;
    }
}

TEST_F(SettingsMenuTest, WithoutParentModeTheSettingsPageOpensAtOnce) {
    open();
    choose(SettingsMenu::SettingsEntry);
    EXPECT_EQ(gate(), nullptr);
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->getID(), SettingsPage::ID);
    EXPECT_EQ(page()->getTitle(), text("settings_settings"));
}

TEST_F(SettingsMenuTest, InParentModeTheGateStandsBeforeTheSettingsPage) {
    Settings::setParentModeEnabled(true);
    open();
    choose(SettingsMenu::SettingsEntry);
    ASSERT_NE(gate(), nullptr);
    EXPECT_EQ(gate()->getLocalZOrder(), 10);
    // The gate is centred on the 1024 x 768 screen.
    EXPECT_EQ(gate()->getPosition(), engine::Vec2(512, 384));
    EXPECT_EQ(page(), nullptr);

    // A wrong key, then a tap beside the keypad: the menu stays without a page.
    int wrong = gate()->getRoot() == 9 ? 8 : 9;
    tapOn(gate()->getKey(wrong));
    settle();
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(page(), nullptr);
    choose(SettingsMenu::SettingsEntry);
    // This point is outside the panels as well, but with the gate up the tap must not close the
    // menu.
    tap({5, 5});
    settle();
    EXPECT_EQ(page(), nullptr);
    EXPECT_FALSE(menu->isExiting());

    choose(SettingsMenu::SettingsEntry);
    // The page has to be there straight after the right key, without waiting for settle().
    tapOn(gate()->getKey(static_cast<int>(gate()->getRoot())));
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->getID(), SettingsPage::ID);
    settle();

    // Not asked again while the Settings page is shown.
    SettingsView* shown = page();
    choose(SettingsMenu::SettingsEntry);
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(page(), shown);

    // Asked again once another page has taken its place.
    choose(SettingsMenu::Background);
    choose(SettingsMenu::SettingsEntry);
    EXPECT_NE(gate(), nullptr);
}

TEST_F(SettingsMenuTest, PagesStandLeftOfTheMainPanelLowAsTheScreenAllows) {
    open();
    choose(SettingsMenu::Background);
    float height = page()->getContentSize().height;
    // The height of 112 holds while the page fits above it; a taller page would turn the checks
    // below into the centred case.
    ASSERT_LT(height + 112, 768);
    EXPECT_EQ(page()->getAnchorPoint(), engine::Vec2(1, 0));
    EXPECT_EQ(page()->getPosition(), engine::Vec2(1024 - 305, 112));

    // Taller than what is left above 112: centred; taller than the screen: at the bottom.
    open({1024, height + 50});
    choose(SettingsMenu::Background);
    // For a page of height h the screen is h + 50, less than the h + 112 the usual place needs, so
    // the page is centred: (h + 50 - h) / 2 = 25.
    EXPECT_EQ(page()->getPosition(), engine::Vec2(1024 - 305, 25));
    EXPECT_EQ(page()->getScale(), 1.0f);
    // Taller than the screen: at the bottom, shrunk to the screen's height.
    open({1024, height - 40});
    choose(SettingsMenu::Background);
    EXPECT_EQ(page()->getPosition(), engine::Vec2(1024 - 305, 0));
    // The scale is (h - 40) / h. Because the anchor's x is 1, shrinking leaves the right side at
    // 719.
    EXPECT_FLOAT_EQ(page()->getBoundingBox().size.height, height - 40);
    EXPECT_FLOAT_EQ(page()->getBoundingBox().maxX(), 1024 - 305);

    open();
    choose(SettingsMenu::About);
    EXPECT_EQ(page()->getID(), "");
    // About has its own place, x 724 and y 115, where the Background page has 719 and 112.
    EXPECT_EQ(page()->getPosition(), engine::Vec2(1024 - 300, 115));
}

TEST_F(SettingsMenuTest, ATapOutsideTheControlsClosesTheMenu) {
    open();
    tap({100, 600});
    EXPECT_TRUE(menu->isExiting());
    settle();
    EXPECT_EQ(menu->getParent(), nullptr);

    // The frame around the entries is no control either.
    open();
    SettingsView* main = menu->getMainPanel();
    // One unit in from the upper left corner is within the panel's bounds but on its frame, so
    // being inside the panel is not enough to keep the menu open.
    tap(main->convertToWorldSpace({1, main->getContentSize().height - 1}));
    EXPECT_TRUE(menu->isExiting());
}

} // namespace
