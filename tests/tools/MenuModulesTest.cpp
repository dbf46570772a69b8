// The module picker: its buttons, tags and gaps, and the kinds it reports and colours
// as the child touches icons and titles.
#include "tools/MenuModules.h"

#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "settings/Settings.h"
#include "support/EngineFixture.h"
#include "support/ScratchResources.h"

#include <gtest/gtest.h>
#include <vector>

using engine::Color3B;
using engine::Label;
using engine::Node;
using engine::Ptr;
using engine::Vec2;
using Kind = MenuModules::ModuleType;

namespace {

// Every icon gets the same known size, so the expected row width can be worked out: eight icons
// take 320 points.
constexpr int ICON_W = 40, ICON_H = 30;
constexpr Color3B GREEN{55, 154, 53};
const Color3B WHITE = Color3B::white();

// Holds a picker built from small pictures and texts written for the test. `reports` keeps every
// kind passed to the callback, in order, so a test can check both the values and the number of
// calls.
class Picker : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The font, strings and icon pictures have to be in place before the picker is created
        // below.
        resources.font(Settings::getFontName());
        resources.write(
            "languages/en.json",
            R"({"modules_math_menu_title": "Maths", "modules_writing_menu_title": "Writing"})");
        for (const char* icon :
             {"math_menu_plus", "math_menu_sub", "math_menu_multi", "math_menu_div",
              "writing_menu_maj", "writing_menu_min", "writing_menu_num", "writing_menu_txt"}) {
            resources.picture(std::string("module_") + icon + ".png", ICON_W, ICON_H);
        }
        picker = MenuModules::create();
        ASSERT_TRUE(picker);
        picker->setPosition(10, 300);
        scene->addChild(picker);
        picker->setOnSelected([this](Kind kind) { reports.push_back(kind); });
    }
    void TearDown() override {
        // The picker is released while the engine is still up; left to the member's destructor, it
        // would go only after the base TearDown.
        picker = nullptr;
        EngineFixture::TearDown();
    }

    Node* item(int tag) const { return picker->getChildByTag(tag); }
    // The dispatcher takes world points, so the item's local centre is converted, which brings in
    // the picker's own offset.
    Vec2 centreOf(int tag) const {
        Node* n = item(tag);
        return n->convertToWorldSpace(
            {n->getContentSize().width / 2, n->getContentSize().height / 2});
    }
    // A finger down on the item, lifted far away from it: the action is on touch-down.
    void touch(int tag) {
        auto& dispatcher = runner().getEventDispatcher();
        dispatcher.touchBegan(0, centreOf(tag));
        dispatcher.touchMoved(0, {1000, 10});
        dispatcher.touchEnded(0, {1000, 10});
    }
    // A title's colour sits on the label inside the button, which must be its first child. If that
    // child is not a label, a default colour is returned instead of following a null pointer.
    Color3B titleColour(int tag) const {
        auto* label = dynamic_cast<Label*>(item(tag)->getChildren().at(0).get());
        return label ? label->getDisplayedColor() : Color3B{};
    }
    // Every tag that is green now: titles by their text, icons by their tint.
    std::vector<int> greenTags() const {
        // Tags are collected in child order, so expected lists must follow it: a title comes
        // before its icons, as in {1, 11}.
        std::vector<int> green;
        for (const auto& child : picker->getChildren()) {
            int tag = child->getTag();
            Color3B colour = tag < 10 ? titleColour(tag) : child->getColor();
            if (colour == GREEN) {
                green.push_back(tag);
            } else {
                // Anything not green must be white, so a wrong third colour fails the test instead
                // of passing as unselected.
                EXPECT_EQ(colour, WHITE) << "tag " << tag;
            }
        }
        return green;
    }

    test::ScratchResources resources;
    Ptr<MenuModules> picker;
    std::vector<Kind> reports;
};

TEST_F(Picker, HoldsTenButtonsWithTheirTagsAndGaps) {
    std::vector<int> tags;
    for (const auto& child : picker->getChildren()) {
        tags.push_back(child->getTag());
        EXPECT_NE(dynamic_cast<engine::Button*>(child.get()), nullptr);
        EXPECT_EQ(child->getAnchorPoint(), Vec2(0, 0.5f));
        EXPECT_FLOAT_EQ(child->getPositionY(), picker->getContentSize().height / 2);
    }
    // Each title is followed by its four icons, and an icon's tens digit is its title's tag: 22
    // belongs to title 2.
    EXPECT_EQ(tags, (std::vector<int>{1, 10, 11, 12, 13, 2, 20, 21, 22, 23}));
    EXPECT_EQ(dynamic_cast<Label*>(item(1)->getChildren().at(0).get())->getString(), "Maths");
    EXPECT_EQ(dynamic_cast<Label*>(item(2)->getChildren().at(0).get())->getString(), "Writing");
    EXPECT_EQ(dynamic_cast<engine::Button*>(item(22))->getNormalImage(),
              "module_writing_menu_num.png");

    // Title widths depend on the font, so they are measured and the expected positions are built
    // on them.
    float m = item(1)->getContentSize().width, r = item(2)->getContentSize().width;
    ASSERT_GT(m, 0);
    ASSERT_GT(r, 0);
    // The gaps add up to 110: 16 + 3 × 8 for the first group, 30 between the groups, and 16 + 3 ×
    // 8 for the second. The content width counts 102, so the last icon ends 8 points beyond it.
    EXPECT_FLOAT_EQ(picker->getContentSize().width, m + r + 8 * ICON_W + 102);
    EXPECT_FLOAT_EQ(item(23)->getBoundingBox().maxX(), m + r + 8 * ICON_W + 110);
    EXPECT_FLOAT_EQ(picker->getContentSize().height,
                    std::max<float>(ICON_H, item(1)->getContentSize().height));

    // Both boxes are in the picker's coordinates, so its position on the scene does not matter.
    auto gap = [&](int left, int right) {
        return item(right)->getBoundingBox().minX() - item(left)->getBoundingBox().maxX();
    };
    EXPECT_FLOAT_EQ(item(1)->getPositionX(), 0);
    EXPECT_FLOAT_EQ(gap(1, 10), 16);
    EXPECT_FLOAT_EQ(gap(10, 11), 8);
    EXPECT_FLOAT_EQ(gap(13, 2), 30);
    EXPECT_FLOAT_EQ(gap(2, 20), 16);
    EXPECT_FLOAT_EQ(gap(22, 23), 8);
}

// `touches` are tags in the order touched, `reports` the callback's values, and `green` the tags
// coloured once all touches are done.
struct Sequence {
    const char* name;
    std::vector<int> touches;
    std::vector<Kind> reports;
    std::vector<int> green;
};

// GoogleTest finds this overload through the parameter's type and prints the name in place of the
// raw bytes.
void PrintTo(const Sequence& c, std::ostream* os) {
    *os << c.name;
}

class PickerSequences : public Picker, public ::testing::WithParamInterface<Sequence> {};

TEST_P(PickerSequences, ReportAndColourEachTouch) {
    for (int tag : GetParam().touches) {
        touch(tag);
    }
    EXPECT_EQ(reports, GetParam().reports);
    EXPECT_EQ(greenTags(), GetParam().green);
    // Deselecting reports None, so the last report equals the current selection, and no reports at
    // all means None too.
    Kind last = GetParam().reports.empty() ? Kind::None : GetParam().reports.back();
    EXPECT_EQ(picker->getSelectedType(), last);
}

// Touching the selected icon again, or the title of its group, deselects and reports None; the
// other group's title does nothing. Moving between icons, even across groups, gives one report
// with no None between: {13, 20} reports division, then capitals.
const Sequence SEQUENCES[] = {
    {"PlusThenMinus", {10, 11}, {Kind::MathAddition, Kind::MathSubtraction}, {1, 11}},
    {"MinusTwice", {11, 11}, {Kind::MathSubtraction, Kind::None}, {}},
    {"OtherTitleDoesNothing", {22, 1}, {Kind::WritingNumbers}, {2, 22}},
    {"OwnTitleDeselects", {22, 2}, {Kind::WritingNumbers, Kind::None}, {}},
    {"MathTitleDeselectsMath", {13, 1}, {Kind::MathDivision, Kind::None}, {}},
    {"TitleWithNothingSelected", {1, 2}, {}, {}},
    {"DivisionToCapitals", {13, 20}, {Kind::MathDivision, Kind::WritingCapitals}, {2, 20}},
    {"EveryIconInTurn",
     {10, 11, 12, 13, 20, 21, 22, 23},
     {Kind::MathAddition, Kind::MathSubtraction, Kind::MathMultiplication, Kind::MathDivision,
      Kind::WritingCapitals, Kind::WritingLowercase, Kind::WritingNumbers, Kind::WritingWords},
     {2, 23}},
};

// GoogleTest requires these names to be unique and free of spaces, which is why they are written
// as single words.
INSTANTIATE_TEST_SUITE_P(Touches, PickerSequences, ::testing::ValuesIn(SEQUENCES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Picker, SelectingFromCodeWithoutNotifyRecoloursSilently) {
    picker->select(Kind::WritingLowercase, false);
    EXPECT_EQ(picker->getSelectedType(), Kind::WritingLowercase);
    EXPECT_EQ(greenTags(), (std::vector<int>{2, 21}));

    // Without notifying, unselect clears only the colours and the selected type stays; the
    // notifying call further down also sets it to None.
    picker->unselect(false);
    EXPECT_EQ(picker->getSelectedType(), Kind::WritingLowercase);
    EXPECT_TRUE(greenTags().empty());
    EXPECT_TRUE(reports.empty());

    // The type left over from the silent calls causes no extra report here.
    picker->select(Kind::MathMultiplication);
    picker->unselect();
    EXPECT_EQ(reports, (std::vector<Kind>{Kind::MathMultiplication, Kind::None}));
    EXPECT_EQ(picker->getSelectedType(), Kind::None);
}

TEST_F(Picker, WithoutACallbackATouchOnlyRecolours) {
    picker->setOnSelected(nullptr);
    touch(12);
    EXPECT_EQ(picker->getSelectedType(), Kind::MathMultiplication);
    EXPECT_EQ(greenTags(), (std::vector<int>{1, 12}));
}

// If lifting the finger acted as well, it would count as a second touch on the selected icon and
// add a None.
TEST_F(Picker, OnlyTheTouchDownActs) {
    auto& dispatcher = runner().getEventDispatcher();
    dispatcher.touchBegan(0, centreOf(20));
    EXPECT_EQ(reports, (std::vector<Kind>{Kind::WritingCapitals}));
    dispatcher.touchEnded(0, centreOf(20));
    EXPECT_EQ(reports.size(), 1u);
}

} // namespace
