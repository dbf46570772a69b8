/*
 * Taps through the menu's Settings, Background and About pages and checks what each shows, what
 * reaches the Settings store and how often a change is reported. Tests put values in the store,
 * build the page with open() and choose(), tap a control and then read back the control, the store
 * and the fixture's settingsChanged counter or log. Stored values are set before open(), because a
 * page shows what was stored when it was built. Where a gate appears, its keypad must be answered
 * before the page or link behind it can be reached.
 */
#include "MenuFixture.h"
#include "engine/platform/Device.h"
#include "settings/Settings.h"
#include "settings_ui/AboutInfo.h"
#include "settings_ui/BackgroundPage.h"
#include "settings_ui/SettingsPage.h"

#include <ctime>
#include <string>
#include <vector>

namespace {

// The helpers look the controls up in page() on each call, because a tap or a new open() can
// replace the page and leave earlier pointers stale.
class SettingsPagesTest : public test::MenuFixture {
protected:
    // Takes the nodes of the first column in order. A node that is not a SettingsButton still
    // takes a place, as a null pointer, so the size checks count it.
    std::vector<SettingsButton*> rows() const {
        std::vector<SettingsButton*> found;
        for (engine::Node* node : page()->getColumns().at(0)) {
            found.push_back(dynamic_cast<SettingsButton*>(node));
        }
        return found;
    }
    // On the Background page, item 0 of the first column is the frame size group and item 1 the
    // colour group. at() throws when the item does not exist, while an item of another type gives
    // null.
    SettingsRadioButtons* group(int i) const {
        return dynamic_cast<SettingsRadioButtons*>(page()->getColumns().at(0).at(i));
    }
    // The ruling pictures are direct children of the page, found by tag and not by column, and the
    // tag equals the stored ruling value.
    SettingsButton* ruling(int tag) const {
        return dynamic_cast<SettingsButton*>(page()->getChildByTag(tag));
    }
};

// --- Settings page ------------------------------------------------------------------------

TEST_F(SettingsPagesTest, ParentModeAddsFiveIndentedRowsAtOnceWithoutTheGate) {
    open();
    choose(SettingsMenu::SettingsEntry);
    auto five = rows();
    ASSERT_EQ(five.size(), 5u);
    const char* keys[] = {"settings_settings_soundeffects", "settings_settings_modulesshown",
                          "settings_settings_wetsponge", "settings_settings_undoredo",
                          "settings_parent_title"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(five[i]->getTag(), i + 1);
        EXPECT_EQ(five[i]->getTitle(), text(keys[i]));
        EXPECT_FLOAT_EQ(five[i]->getContentSize().width, 300);
    }

    // Holding the old page keeps its address from being reused, so the comparison after the tap
    // really proves that a new page was built.
    engine::Ptr<SettingsView> before(page());
    tapOn(five[4]);
    EXPECT_TRUE(Settings::isParentModeEnabled());
    EXPECT_EQ(gate(), nullptr);
    ASSERT_NE(page(), before.get());
    // Read again from the new page, since the five earlier pointers belong to the old one.
    auto eleven = rows();
    ASSERT_EQ(eleven.size(), 11u);
    const std::string indent = "       ";
    const std::string parentOnly[] = {indent + text("settings_parent_share_asks"),
                                      indent + text("settings_parent_open_save_free"),
                                      indent + text("settings_parent_multiplication_tables"),
                                      indent + text("settings_parent_solutions"),
                                      indent + text("settings_parent_difficulty"),
                                      indent + text("settings_parent_trace_stars")};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(eleven[i]->getTag(), i + 1);
        // The wider rows apply to the whole list: the first five also grow from 300 to 380.
        EXPECT_FLOAT_EQ(eleven[i]->getContentSize().width, 380);
        // Rows 5 to 10 are the added ones, so row 5 takes text 0 and row 10 text 5.
        if (i >= 5) {
            EXPECT_EQ(eleven[i]->getTitle(), parentOnly[i - 5]);
        }
    }
    EXPECT_TRUE(eleven[4]->getOn());
    EXPECT_EQ(entry(SettingsMenu::SettingsEntry)->isButtonHighlighted(), true);

    tapOn(eleven[4]);
    EXPECT_FALSE(Settings::isParentModeEnabled());
    EXPECT_EQ(rows().size(), 5u);
    EXPECT_EQ(settingsChanged, 2);
}

// One row of the settings page: its tag, the key that labels a failure, and the getter that reads
// its stored value.
struct RowCase {
    int tag;
    const char* key;
    bool (*stored)();
};

TEST_F(SettingsPagesTest, EveryRowShowsAndWritesItsKeyAndReportsOneChange) {
    // Tag 5 is left out because it is the parent mode row, whose tap replaces the page and changes
    // the number of rows.
    const RowCase cases[] = {
        {1, SETTINGS_SOUND_ENABLED, Settings::isSoundEnabled},
        {2, SETTINGS_MODULES_SHOWN, Settings::modulesAreShown},
        {3, SETTINGS_WET_SPONGE, Settings::isWetSpongeEnabled},
        {4, SETTINGS_UNDOREDO_ENABLED, Settings::isUndoRedoEnabled},
        {6, SETTINGS_SHARING_ENABLED, Settings::isSharingEnabled},
        {7, SETTINGS_OPENSAVE_ENABLED, Settings::isOpenSaveEnabled},
        {8, SETTINGS_MODULES_MATH_MULTITABLE_ENABLED, Settings::modulesMathIsMultiTableEnabled},
        {9, SETTINGS_MODULES_MATH_RESULTS_ENABLED, Settings::modulesMathIsResultsEnabled},
        {10, SETTINGS_MODULES_MATH_DIFFICULTY_ENABLED, Settings::modulesMathIsDifficultyEnabled},
        {11, SETTINGS_TRACE_STARS_ENABLED, Settings::isTraceStarsEnabled},
    };
    // Parent mode must be on before the page is built, or rows 6 to 11 would not exist. It also
    // puts the gate in front of the page, which the key matching the gate's root passes.
    Settings::setParentModeEnabled(true);
    open();
    choose(SettingsMenu::SettingsEntry);
    tapOn(gate()->getKey(static_cast<int>(gate()->getRoot())));
    settle();
    for (const auto& c : cases) {
        // Tags start at 1 and the list at 0, so tag 6 is found at index 5.
        SettingsButton* row = rows().at(c.tag - 1);
        bool before = c.stored();
        EXPECT_EQ(row->getOn(), before) << c.key;
        int changes = settingsChanged;
        size_t logged = log->count("70");
        tapOn(row);
        EXPECT_EQ(c.stored(), !before) << c.key;
        EXPECT_EQ(row->getOn(), !before) << c.key;
        EXPECT_EQ(settingsChanged, changes + 1) << c.key;
        EXPECT_EQ(log->count("70"), logged + 1) << c.key;
        // The same row pointer is tapped again, so this tap must not have rebuilt the page. It
        // also puts the value back before the next case.
        tapOn(row);
        EXPECT_EQ(c.stored(), before) << c.key;
    }
    // Compared after the loop, so the second taps, whose log lines are not checked one by one,
    // count too.
    EXPECT_EQ(log->count("70"), log->count("71"));
}

// --- Background page ----------------------------------------------------------------------

struct FrameCase {
    int storedType;
    int shownIndex;
};

TEST_F(SettingsPagesTest, TheFrameSizeGroupMapsStoredTypesToItsItemsAndBack) {
    // Types outside the known ones, here 7 and -1, show item 1, the same as the large frame.
    const FrameCase shown[] = {{Settings::FRAME_SMALL, 0},
                               {Settings::FRAME_LARGE, 1},
                               {Settings::FRAME_NONE, 2},
                               {7, 1},
                               {-1, 1}};
    for (const auto& c : shown) {
        Settings::setFrameType(c.storedType);
        open();
        choose(SettingsMenu::Background);
        EXPECT_EQ(group(0)->getSeleted(), c.shownIndex) << c.storedType;
        EXPECT_EQ(group(0)->getRadioButtonID(), "Background Frame");
    }
    const int stored[] = {Settings::FRAME_SMALL, Settings::FRAME_LARGE, Settings::FRAME_NONE};
    const char* labels[] = {"settings_background_size_small", "settings_background_size_big",
                            "settings_background_size_none"};
    ASSERT_EQ(group(0)->getButtons().size(), std::size(stored));
    // Works on the page left open by the last case, with -1 still stored, so the first tap already
    // has to replace an unknown type.
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(group(0)->getButtons()[index]->getTitle(), text(labels[index])) << index;
        int changes = settingsChanged;
        tapOn(group(0)->getButtons()[index]);
        EXPECT_EQ(Settings::getFrameType(), stored[index]) << index;
        EXPECT_EQ(settingsChanged, changes + 1) << index;
    }
    // A tap on the item already chosen stores it again and reports it.
    tapOn(group(0)->getButtons()[2]);
    EXPECT_EQ(Settings::getFrameType(), Settings::FRAME_NONE);
    // Three taps in the loop and the repeated one make four.
    EXPECT_EQ(log->count("82"), 4u);
    // An index past the items gives no frame, unlike an unknown stored type, which shows as large.
    EXPECT_EQ(BackgroundPage::indexToFrameType(5), Settings::FRAME_NONE);
}

TEST_F(SettingsPagesTest, TheColourGroupShowsAndStoresWhetherTheBoardIsDark) {
    // Ends with the light board stored and shown, so the first tap below is a real change to dark.
    for (bool dark : {true, false}) {
        Settings::setBackgroundDark(dark);
        open();
        choose(SettingsMenu::Background);
        EXPECT_EQ(group(1)->getSeleted(), dark ? 0 : 1);
    }
    tapOn(group(1)->getButtons()[0]);
    EXPECT_TRUE(Settings::isBackgroundDark());
    tapOn(group(1)->getButtons()[1]);
    EXPECT_FALSE(Settings::isBackgroundDark());
    EXPECT_EQ(settingsChanged, 2);
}

TEST_F(SettingsPagesTest, TheRulingPicturesShowTheStoredRulingAndStoreTheChosenOne) {
    // With no ruling stored, no picture may start turned on.
    Settings::setBackgroundType(Settings::RULING_NONE);
    open();
    choose(SettingsMenu::Background);
    // Stepping by one relies on the ruling constants being consecutive from plain to lines.
    for (int tag = Settings::RULING_PLAIN; tag <= Settings::RULING_LINES; ++tag) {
        ASSERT_NE(ruling(tag), nullptr);
        EXPECT_FALSE(ruling(tag)->getOn());
        EXPECT_EQ(ruling(tag)->getTitle(), text("settings_background_grid_" + std::to_string(tag)));
        // Picture names count from 0 and title keys from 1: tag 3 pairs the title ending in 3 with
        // the picture ending in 2.
        EXPECT_EQ(ruling(tag)->getImage()->dumpImage(),
                  "settings_background_grid_" + std::to_string(tag - 1) + ".png");
        EXPECT_EQ(ruling(tag)->getRadioButtonID(), "Background");
    }
    tapOn(ruling(Settings::RULING_LARGE_GRID));
    EXPECT_EQ(Settings::getBackgroundType(), Settings::RULING_LARGE_GRID);
    EXPECT_EQ(settingsChanged, 1);
    tapOn(ruling(Settings::RULING_LINES));
    EXPECT_EQ(Settings::getBackgroundType(), Settings::RULING_LINES);
    // The picture turned off is not reported as a choice.
    EXPECT_EQ(settingsChanged, 2);
    for (int tag = Settings::RULING_PLAIN; tag <= Settings::RULING_LINES; ++tag) {
        EXPECT_EQ(ruling(tag)->getOn(), tag == Settings::RULING_LINES) << tag;
    }

    // A newly built page has just the store to go by, so this shows that the choice was saved and
    // not merely kept in the old buttons.
    open();
    choose(SettingsMenu::Background);
    EXPECT_TRUE(ruling(Settings::RULING_LINES)->getOn());
    EXPECT_FALSE(ruling(Settings::RULING_LARGE_GRID)->getOn());
}

// --- About page ---------------------------------------------------------------------------

TEST_F(SettingsPagesTest, TheAboutLinksOpenTheirAddressesOnlyPastTheGate) {
    std::vector<std::string> opened;
    // Records the addresses in place of opening them, and returns true as a successful open would.
    engine::Device::setOpenURLHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    open();
    choose(SettingsMenu::About);
    std::vector<engine::Widget*> links;
    // Collects the links as the touch-enabled widgets in drawing order, which is also the order of
    // the expected addresses below. Another touchable widget on the page would break the count of
    // three.
    page()->forEachInDrawOrder([&](engine::Node* node) {
        auto* widget = dynamic_cast<engine::Widget*>(node);
        if (widget && widget->isTouchEnabled()) {
            links.push_back(widget);
        }
    });
    ASSERT_EQ(links.size(), 3u);
    for (size_t i = 0; i < links.size(); ++i) {
        // A wrong key, then a tap beside the keypad, open nothing; the right key opens it.
        tapOn(links[i]);
        ASSERT_NE(gate(), nullptr);
        // Picks a key that is sure to be wrong: 9 for a root of 4, but 8 when the root is 9.
        tapOn(gate()->getKey(gate()->getRoot() == 9 ? 8 : 9));
        settle();
        tapOn(links[i]);
        tap({5, 5});
        settle();
        // Just the links of earlier rounds have opened: none in round 0, two in round 2.
        EXPECT_EQ(opened.size(), i);
        tapOn(links[i]);
        tapOn(gate()->getKey(static_cast<int>(gate()->getRoot())));
        settle();
    }
    const std::vector<std::string> expected = {std::string("mailto:") + AboutInfo::CONTACT_EMAIL,
                                               std::string("https://") + AboutInfo::SOCIAL_PAGE,
                                               AboutInfo::STORE_PAGE};
    EXPECT_EQ(opened, expected);
    EXPECT_FALSE(menu->isExiting());
    // An index past the three links falls back to the store page.
    EXPECT_EQ(AboutInfo::linkAddress(7), AboutInfo::STORE_PAGE);
}

TEST_F(SettingsPagesTest, TheAboutPageShowsTheVersionAndCurrentYearAndKeepsItsLaidOutSize) {
    open();
    choose(SettingsMenu::About);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900, so 2030 is held as 130.
    const std::string year = std::to_string(local.tm_year + 1900);
    bool shown = false, version = false;
    page()->forEachInDrawOrder([&](engine::Node* node) {
        // The flags are or-ed because the walk goes on after a match, and later nodes must not
        // clear it.
        shown = shown || node->dumpText() == AboutInfo::copyrightLine(local.tm_year + 1900);
        version = version || node->dumpText() == "Version " + AboutInfo::version();
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(version);
    EXPECT_NE(AboutInfo::copyrightLine().find(year), std::string::npos);
    // Laid out with 30 around its blocks and framed at that size.
    EXPECT_GT(page()->getContentSize().width, 60);
    EXPECT_FLOAT_EQ(page()->getTopEdge()->getBoundingBox().maxX(), page()->getContentSize().width);
}

} // namespace
