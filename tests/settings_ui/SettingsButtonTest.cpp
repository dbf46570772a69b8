/*
 * Checks the settings rows: which parts each kind of button is built from, where they sit, and
 * what a tap or setOn changes and reports. Most interaction tests pass a button through shown(),
 * which places it on the scene and records its reports, then tap it and compare the whole list, so
 * the order and number of reports count as well as their values. Layout is checked against sizes
 * computed from the label and the shared picture sizes.
 */
#include "settings_ui/panel/SettingsButton.h"

#include "engine/ui/Dimmed.h"
#include "support/settings_ui/SettingsUiFixture.h"

#include <utility>
#include <vector>

using engine::Ptr;

namespace {

class SettingsButtonTest : public test::SettingsUiFixture {
protected:
    // Shown on the scene and recording its reports.
    Ptr<SettingsButton> shown(Ptr<SettingsButton> button, engine::Node* parent = nullptr) {
        EXPECT_TRUE(button);
        button->setAnchorPoint({0, 0});
        // Each further button of a test stands 100 units higher than the last, at y = 100, then
        // 200, so a tap at one's centre does not land on another.
        button->setPosition(100, 100 + 100 * placed++);
        button->setOnSelected([this](SettingsButton* b, bool on) { reports.push_back({b, on}); });
        (parent ? parent : scene.get())->addChild(button);
        return button;
    }

    std::vector<std::pair<SettingsButton*, bool>> reports;
    int placed = 0;
};

// One way of creating a button and the parts it should get. A selectable button shows its state
// with a ring if it has a picture and with a check box if it has none.
struct KindCase {
    const char* name;
    const char* image;
    bool selectable;
    bool hasImage, hasSelectionMark, hasCheckBox;
};

TEST_F(SettingsButtonTest, TheImageAndTheSelectableFlagMakeTheFourKinds) {
    const KindCase cases[] = {
        {"plain", "", false, false, false, false},
        {"plain with picture", "settings_open.png", false, true, false, false},
        {"selectable picture", "settings_point.png", true, true, true, false},
        {"check box", "", true, false, false, true},
    };
    for (const auto& c : cases) {
        auto button = SettingsButton::create("Title", c.image, c.selectable, 300, "");
        ASSERT_TRUE(button) << c.name;
        EXPECT_EQ(button->getImage() != nullptr, c.hasImage) << c.name;
        EXPECT_EQ(button->getSelectionMark() != nullptr, c.hasSelectionMark) << c.name;
        EXPECT_EQ(button->getCheckBoxImage() != nullptr, c.hasCheckBox) << c.name;
        EXPECT_EQ(button->getTitle(), "Title");
        EXPECT_FALSE(button->getOn());
    }
}

TEST_F(SettingsButtonTest, ACheckBoxRowPutsTheTitleLeftAndTheBoxAtTheRightEnd) {
    auto button = SettingsButton::createCheckBox("Sounds", 300);
    float labelHeight = button->getTitleLabel()->getContentSize().height;
    // The row is as tall as the taller of title and icon, plus 10. Both parts are centred on half
    // that height and keep 5 units from the ends, so the box's right edge is at 300 - 5 = 295.
    float height = std::max(labelHeight, ICON) + 10;
    EXPECT_EQ(button->getContentSize(), engine::Size(300, height));
    EXPECT_EQ(button->getTitleLabel()->getPosition(), engine::Vec2(5, height / 2));
    EXPECT_EQ(button->getCheckBoxImage()->getPosition(), engine::Vec2(295, height / 2));
    EXPECT_EQ(button->getCheckBoxImage()->getAnchorPoint(), engine::Vec2(1, 0.5f));
    EXPECT_EQ(button->getCheckBoxImage()->dumpImage(), "settings_checkbox_off.png");
}

TEST_F(SettingsButtonTest, APictureRowRingsThePictureTenUnitsTallerThanIt) {
    auto button = SettingsButton::create("Grid", "settings_background_grid_0.png", 200, "Grid");
    float height = std::max(button->getTitleLabel()->getContentSize().height, ICON) + 10;
    const engine::Sprite* image = button->getImage();
    EXPECT_EQ(image->getPosition(), engine::Vec2(5, height / 2));
    // The picture gets a space of 1.5 icons after the margin of 5, and the title starts 2 units
    // behind it. The ring's centre, 0.75 icons past the margin, is the middle of that space.
    EXPECT_FLOAT_EQ(button->getTitleLabel()->getPositionX(), 5 + 1.5f * ICON + 2);
    // The ring picture is SELECTION units tall at scale 1, so this scale draws it ICON + 10 tall.
    EXPECT_FLOAT_EQ(button->getSelectionMark()->getScale(), (ICON + 10) / SELECTION);
    EXPECT_EQ(button->getSelectionMark()->getPosition(),
              engine::Vec2(5 + 0.75f * ICON, height / 2));
    EXPECT_FALSE(button->getSelectionMark()->isVisible());
}

TEST_F(SettingsButtonTest, ATitleTooLongForItsRowIsShrunkToEndBeforeTheCheckBox) {
    auto box = SettingsButton::createCheckBox("A title far too long for a row this narrow", 200);
    const engine::Label* title = box->getTitleLabel();
    EXPECT_LT(title->getScale(), 1.0f);
    // The shrunk title ends 5 units left of the box. The bounding box includes the scale, and the
    // tolerance absorbs its rounding.
    EXPECT_NEAR(title->getBoundingBox().maxX(),
                box->getCheckBoxImage()->getBoundingBox().minX() - 5, 1e-3);

    // The pulse of a shrunk title of a push button ends at the shrunk size.
    auto plain =
        shown(SettingsButton::create("A title far too long for a row this narrow", "", 200));
    float shrunk = plain->getTitleLabel()->getScale();
    // Had the title fitted its row, its scale would be 1 and the check after the pulse would prove
    // nothing.
    ASSERT_LT(shrunk, 1.0f);
    tapOn(plain.get());
    // Longer than the pulse, which is over after 12 frames. A pulse that ended at scale 1 would
    // leave the title too wide for its row.
    seconds(0.25);
    EXPECT_FLOAT_EQ(plain->getTitleLabel()->getScale(), shrunk);
}

TEST_F(SettingsButtonTest, ACheckBoxReportsOnThenOffAndShowsEachState) {
    auto box = shown(SettingsButton::createCheckBox("Sounds", 300));
    tapOn(box.get());
    EXPECT_TRUE(box->getOn());
    EXPECT_EQ(box->getCheckBoxImage()->dumpImage(), "settings_checkbox_on.png");
    tapOn(box.get());
    EXPECT_FALSE(box->getOn());
    EXPECT_EQ(box->getCheckBoxImage()->dumpImage(), "settings_checkbox_off.png");
    std::vector<std::pair<SettingsButton*, bool>> expected = {{box.get(), true},
                                                              {box.get(), false}};
    EXPECT_EQ(reports, expected);
}

TEST_F(SettingsButtonTest, APlainButtonReportsEveryTapAndStaysOff) {
    auto button = shown(SettingsButton::create("Open", "settings_open.png", 200));
    for (int i = 0; i < 3; ++i) {
        tapOn(button.get());
    }
    // A push button has no state to toggle, so each tap reports true, and not true and false in
    // turn.
    std::vector<std::pair<SettingsButton*, bool>> expected(3, {button.get(), true});
    EXPECT_EQ(reports, expected);
    EXPECT_FALSE(button->getOn());
}

TEST_F(SettingsButtonTest, ALiftOutsideTheButtonReportsNothing) {
    auto box = shown(SettingsButton::createCheckBox("Sounds", 300));
    auto& dispatcher = runner().getEventDispatcher();
    dispatcher.touchBegan(0, centreOf(box.get()));
    // The touch starts on the button but is lifted far to the right of it. The button spans x =
    // 100 to 400.
    dispatcher.touchEnded(0, {1000, 700});
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(box->getOn());
}

TEST_F(SettingsButtonTest, TappingAPictureThatIsOnReportsAgainAndTurnsItsSiblingsOffAgain) {
    auto row = engine::Node::create();
    scene->addChild(row);
    auto first = shown(SettingsButton::create("A", "settings_point.png", 200, "Grid"), row.get());
    auto second = shown(SettingsButton::create("B", "settings_point.png", 200, "Grid"), row.get());
    tapOn(first.get());
    // Turned on silently, so that the tap below has a sibling to turn off. Clearing the list then
    // leaves only what that tap reports.
    second->setOn(true, false);
    reports.clear();

    tapOn(first.get());
    EXPECT_TRUE(first->getOn());
    EXPECT_TRUE(first->getSelectionMark()->isVisible());
    EXPECT_FALSE(second->getOn());
    EXPECT_FALSE(second->getSelectionMark()->isVisible());
    // The tapped button reports first, then the sibling it turned off.
    std::vector<std::pair<SettingsButton*, bool>> expected = {{first.get(), true},
                                                              {second.get(), false}};
    EXPECT_EQ(reports, expected);
}

TEST_F(SettingsButtonTest, APictureWithoutARadioFamilyReportsATapOnce) {
    auto button = shown(SettingsButton::create("A", "settings_point.png", 200, ""));
    tapOn(button.get());
    // With no siblings to turn off, the tap's own report has to be the only one.
    std::vector<std::pair<SettingsButton*, bool>> expected = {{button.get(), true}};
    EXPECT_EQ(reports, expected);
}

TEST_F(SettingsButtonTest, ADisabledButtonIsDimmedAndIgnoresTapsWithoutLettingThemThrough) {
    auto button = shown(SettingsButton::create("A", "settings_point.png", 200, "Grid"));
    bool fellThrough = false;
    auto below = engine::TouchListener::create();
    // Stands in for whatever lies under the button. The assignment sets the flag and its value,
    // true, claims the touch.
    below->onTouchBegan = [&](engine::Touch*) { return fellThrough = true; };
    runner().getEventDispatcher().addEventListenerWithFixedPriority(below, 1);

    button->setEnabled(false);
    EXPECT_EQ(button->getImage()->getOpacity(), engine::DIMMED_OPACITY);
    EXPECT_EQ(button->getTitleLabel()->getOpacity(), engine::DIMMED_OPACITY);
    EXPECT_EQ(button->getSelectionMark()->getOpacity(), engine::DIMMED_OPACITY);
    tapOn(button.get());
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(button->getOn());
    // A tap on a disabled button must not start the pulse either.
    EXPECT_EQ(button->getImage()->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(fellThrough);

    button->setEnabled(true);
    EXPECT_EQ(button->getImage()->getOpacity(), 255);
    // The same tap works once the button is enabled, so it was the disabled state that held it
    // back above and not a missed position.
    tapOn(button.get());
    EXPECT_TRUE(button->getOn());
}

TEST_F(SettingsButtonTest, ATapPulsesThePictureAndItSettlesBackAtItsSize) {
    auto button = shown(SettingsButton::create("A", "settings_point.png", 200, "Grid"));
    tapOn(button.get());
    // The pulse peaks at 1.2 after six frames and is back at 1 after six more. Only the picture
    // moves; the title beside it keeps its scale.
    frames(6);
    EXPECT_FLOAT_EQ(button->getImage()->getScale(), 1.2f);
    frames(6);
    EXPECT_FLOAT_EQ(button->getImage()->getScale(), 1.0f);
    EXPECT_EQ(button->getImage()->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(button->getTitleLabel()->getScale(), 1.0f);
}

TEST_F(SettingsButtonTest, SetOnReportsLikeATapUnlessToldNotTo) {
    auto box = shown(SettingsButton::createCheckBox("Sounds", 300));
    box->setOn(true);
    // The second argument switches the report off. The state still changes, so the list holds just
    // the first call while the box ends up off.
    box->setOn(false, false);
    std::vector<std::pair<SettingsButton*, bool>> expected = {{box.get(), true}};
    EXPECT_EQ(reports, expected);
    EXPECT_FALSE(box->getOn());
}

} // namespace
