/*
 * Opens a modal question on a 1024 by 768 screen, taps its buttons or the space beside them, and
 * checks which index is reported and when the dialog leaves the scene. The fixture's helper shows
 * the dialog and stores each answer in the fixture, where the tests read it after a tap. Closing
 * takes time, so the tests advance the clock before they look at the parent. Other tests measure
 * the panel, the message and the button row, and one checks that an empty button list is refused.
 */
#include "ui/Confirm.h"

#include "support/LogCapture.h"
#include "support/settings_ui/SettingsUiFixture.h"

#include <string>
#include <vector>

using engine::Ptr;

namespace {

class ConfirmTest : public test::SettingsUiFixture {
protected:
    // Shows a dialog centred on the screen and runs one frame before handing it over. With
    // `record` false no callback is installed, so `chosen` and `dataSeen` stay untouched.
    Ptr<Confirm> show(const std::vector<std::string>& titles, const std::string& message = "Sure?",
                      bool record = true) {
        auto dialog = Confirm::create(1024, 768, message, titles);
        EXPECT_TRUE(dialog);
        dialog->setAnchorPoint({0.5f, 0.5f});
        dialog->setPosition(512, 384);
        if (record) {
            dialog->setOnSelected([this](Confirm* from, int index) {
                chosen.push_back(index);
                // The data is read during the callback, because the dialog drops it by the time it
                // has left the scene.
                dataSeen = from->getData();
            });
        }
        scene->addChild(dialog, 10);
        frames(1);
        return dialog;
    }

    std::vector<int> chosen;
    engine::Ref* dataSeen = nullptr;
};

// One way to answer a two-button dialog and the index it must report.
struct ChoiceCase {
    const char* name;
    int button; // -1: a tap beside the buttons
    int reported;
};

TEST_F(ConfirmTest, EachButtonReportsItsIndexAndATapBesideThemCountsAsTheFirst) {
    const ChoiceCase cases[] = {{"cancel", 0, 0}, {"yes", 1, 1}, {"outside", -1, 0}};
    for (const auto& c : cases) {
        // The three cases share one fixture, so answers from the previous case must go first.
        chosen.clear();
        auto dialog = show({"Cancel", "Yes"});
        ASSERT_EQ(dialog->getButtons().size(), 2u);
        if (c.button >= 0) {
            tapOn(dialog->getButtons()[c.button]);
        } else {
            tap({10, 10});
        }
        EXPECT_EQ(chosen, std::vector<int>{c.reported}) << c.name;
        // Once closing, a second tap answers nothing.
        tapOn(dialog->getButtons()[1]);
        EXPECT_EQ(chosen.size(), 1u) << c.name;
        // This lets the closing run to its end. The local Ptr still holds the dialog, so its
        // parent can be asked for after it has left.
        seconds(0.3);
        EXPECT_EQ(dialog->getParent(), nullptr) << c.name;
    }
}

TEST_F(ConfirmTest, WithOneButtonOnlyTheButtonClosesTheDialog) {
    auto dialog = show({"OK"});
    tap({10, 10});
    // Waiting as long as a real closing takes shows that the tap was ignored and not merely slow
    // to act.
    seconds(0.3);
    EXPECT_TRUE(chosen.empty());
    EXPECT_NE(dialog->getParent(), nullptr);
    EXPECT_FALSE(dialog->isExiting());
    tapOn(dialog->getButtons()[0]);
    EXPECT_EQ(chosen, std::vector<int>{0});
    seconds(0.3);
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(ConfirmTest, WithoutACallBackAChoiceSimplyClosesTheDialog) {
    auto dialog = show({"Cancel", "Yes"}, "Sure?", false);
    tapOn(dialog->getButtons()[1]);
    seconds(0.3);
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(ConfirmTest, TheButtonsFormOneCentredRowTwentyUnderThePanel) {
    auto dialog = show({"Cancel", "Yes"});
    SettingsView* panel = dialog->getPanel();
    engine::Rect frame = panel->getBoundingBox();
    EXPECT_EQ(panel->getPosition(), engine::Vec2(512, 384));
    engine::Rect cancel = dialog->getButtons()[0]->getBoundingBox();
    engine::Rect yes = dialog->getButtons()[1]->getBoundingBox();
    EXPECT_FLOAT_EQ(yes.minX() - cancel.maxX(), 20);
    EXPECT_FLOAT_EQ((cancel.minX() + yes.maxX()) / 2, 512);
    float tallest = std::max(cancel.size.height, yes.size.height);
    // The row's middle lies half the tallest button below the gap of 20, so the tallest one sets
    // the distance. With a panel bottom at 300 and a tallest button of 60, the middle would be at
    // 250.
    EXPECT_FLOAT_EQ(cancel.midY(), frame.minY() - 20 - tallest / 2);
    EXPECT_FLOAT_EQ(cancel.midY(), yes.midY());
    // Each button is its title with 30 around it.
    engine::Size title = dialog->getButtons()[0]->getChildren().at(0)->getContentSize();
    EXPECT_EQ(dialog->getButtons()[0]->getContentSize(),
              engine::Size(title.width + 30, title.height + 30));
}

TEST_F(ConfirmTest, AShortMessageSitsUnwrappedInAPanelHundredLargerThanIt) {
    auto dialog = show({"Cancel", "Yes"}, "Sure?");
    engine::Size text = dialog->getMessageLabel()->getContentSize();
    // The case needs a text under the wrapping limit of 409.6; a wider font would make the checks
    // below meaningless.
    EXPECT_LT(text.width, 0.4f * 1024);
    EXPECT_EQ(dialog->getMessageLabel()->getStringNumLines(), 1);
    EXPECT_EQ(dialog->getPanel()->getContentSize(),
              engine::Size(text.width + 100, text.height + 100));
    // The label's position is in the panel's own space: a text of 80 by 20 gives a panel of 180 by
    // 120 and a label at (90, 60).
    EXPECT_EQ(dialog->getMessageLabel()->getPosition(),
              engine::Vec2((text.width + 100) / 2, (text.height + 100) / 2));
}

TEST_F(ConfirmTest, AMessageWiderThanFourTenthsOfTheScreenWraps) {
    const std::string message =
        "Do you really want to replace the drawing kept in this place by the one on the board?";
    auto dialog = show({"Cancel", "Yes"}, message);
    engine::Label* label = dialog->getMessageLabel();
    EXPECT_EQ(label->getDimensions().width, 0.4f * 1024);
    EXPECT_GT(label->getStringNumLines(), 1);
    // The size is taken after wrapping, so the panel has to follow the height of all the lines.
    engine::Size text = label->getContentSize();
    EXPECT_EQ(dialog->getPanel()->getContentSize(),
              engine::Size(text.width + 100, text.height + 100));
}

TEST_F(ConfirmTest, TheCallersObjectIsThereForTheAnswerAndForgottenWhenTheDialogLeaves) {
    auto dialog = show({"Cancel", "Yes"});
    // The Ptr keeps the object alive to the end of the test, so the final null means the dialog
    // let go of it, not that the object died.
    Ptr<engine::Node> slot = engine::Node::create();
    dialog->setData(slot.get());
    EXPECT_EQ(dialog->getData(), slot.get());
    tapOn(dialog->getButtons()[1]);
    EXPECT_EQ(dataSeen, slot.get());
    seconds(0.3);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(dialog->getData(), nullptr);
}

TEST_F(ConfirmTest, ADialogWithoutButtonsIsRefused) {
    // The capture has to exist before the refused create call, or its log line would be missed.
    test::LogCapture log;
    EXPECT_FALSE(Confirm::create(1024, 768, "Sure?", {}));
    EXPECT_TRUE(log.contains("Confirm: a dialog without buttons could never be closed"));
}

} // namespace
