// The layout of a written exercise: column sums, the French and the other division,
// the child order and tags that a rebuild reads, and the rebuild with the result shown.
#include "ModuleFixture.h"
#include "engine/scene/Sprite.h"
#include "modules/ModuleMath.h"

#include <gtest/gtest.h>

using engine::Node;
using engine::Ptr;
using engine::Rect;
using engine::Vec2;
using Kind = MenuModules::ModuleType;

namespace {

// Builds one ModuleMath for each test and measures the exercises it lays out. The module is
// created for addition, but createCalculation is given the kind on every call, so this one object
// serves all four operations. The tests reach the parts by child index: 0 and 1 are the operands,
// 2 the result, 3 the bar or division sign, and in columns 4 is the operator. Changing that order
// breaks the rebuild as well as these checks.
class Layout : public test::ModuleFixture {
protected:
    void SetUp() override {
        ModuleFixture::SetUp();
        module = ModuleMath::create(WIDTH, HEIGHT, scene.get(), Kind::MathAddition);
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests use module
        // without checking it again.
        ASSERT_TRUE(module);
    }
    // The boxes come from children of the same exercise, so their edges can be compared with each
    // other directly.
    static Rect box(const Ptr<Node>& exercise, size_t i) {
        return exercise->getChildren().at(i)->getBoundingBox();
    }
    // Collects the tags in child order. They hold the numbers and the kind, for example 12, 3, 4
    // and the division kind for 12 : 3 = 4.
    static std::vector<int> tags(const Ptr<Node>& exercise) {
        std::vector<int> t;
        for (const auto& c : exercise->getChildren()) {
            t.push_back(c->getTag());
        }
        return t;
    }
    Ptr<ModuleMath> module;
};

// One row for the column test. The three numbers are handed to createCalculation as they are, so a
// row must already have the larger operand first and the right result.
struct ColumnCase {
    // Becomes the last part of the gtest name, so it must be unique in the table and free of
    // spaces and punctuation.
    const char* name;
    Kind type;
    unsigned first, second, result;
    const char* operatorImage;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of ColumnCase.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const ColumnCase& c, std::ostream* os) {
    *os << c.name;
}

class Columns : public Layout, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(Columns, StackTheNumbersRightAlignedOverTheBarWithTheOperatorAtTheLeft) {
    const ColumnCase& c = GetParam();
    // The last argument is the show-result flag. With false the result is still built and placed,
    // only invisible, which is why its box can be measured below.
    Ptr<Node> ex = module->createCalculation(c.first, c.second, c.result, c.type, false);
    ASSERT_TRUE(ex);
    // Fatal, because the lines below index children up to 4.
    ASSERT_EQ(ex->getChildrenCount(), 5u);
    EXPECT_EQ(tags(ex).at(0), int(c.first));
    EXPECT_EQ(tags(ex).at(1), int(c.second));
    EXPECT_EQ(tags(ex).at(2), int(c.result));
    // The bar carries the operation as its tag, so the kind can be recovered from the node alone.
    EXPECT_EQ(tags(ex).at(3), int(c.type));
    EXPECT_EQ(imageOf(ex->getChildren()[3]), "module_math_calculation_bar.png");
    EXPECT_EQ(imageOf(ex->getChildren()[4]), c.operatorImage);
    EXPECT_FALSE(ex->getChildren()[2]->isVisible());
    EXPECT_EQ(ex->getAnchorPoint(), Vec2(1, 1));
    // With the anchor at (1, 1) this is the top right corner: 220 in from the right edge and 100
    // down from the top. Wider numbers therefore grow to the left and taller stacks downwards.
    EXPECT_EQ(ex->getPosition(), Vec2(WIDTH - 220, HEIGHT - 100));

    Rect first = box(ex, 0), second = box(ex, 1), result = box(ex, 2), bar = box(ex, 3),
         op = box(ex, 4);
    EXPECT_FLOAT_EQ(bar.size.height, 5 * SCALE);
    EXPECT_FLOAT_EQ(op.size.height, 47 * SCALE);
    EXPECT_FLOAT_EQ(first.size.height, 80 * SCALE);
    // All three numbers end 10 before the bar's right edge, whatever their width, so units stand
    // under units.
    for (const Rect& number : {first, second, result}) {
        EXPECT_NEAR(number.maxX(), bar.maxX() - 10, 1e-3);
    }
    // Read from the bottom up: result, bar, second operand, first operand, with 15 between
    // neighbours. If all three numbers are 80 * SCALE high, the stack measures 245 * SCALE + 45.
    EXPECT_NEAR(bar.minY(), result.maxY() + 15, 1e-3);
    EXPECT_NEAR(second.minY(), bar.maxY() + 15, 1e-3);
    EXPECT_NEAR(first.minY(), second.maxY() + 15, 1e-3);
    EXPECT_NEAR(op.minX(), bar.minX() + 10, 1e-3);
    EXPECT_NEAR(op.midY(), second.midY(), 1e-3);
    // The joint box starts at the node's origin and fills it.
    Rect joint =
        first.unionWithRect(second).unionWithRect(result).unionWithRect(bar).unionWithRect(op);
    // A result wider than the bar sticks out at its left, and then the result and not the bar has
    // to touch x = 0.
    EXPECT_NEAR(joint.minX(), 0, 1e-3);
    EXPECT_NEAR(joint.minY(), 0, 1e-3);
    EXPECT_NEAR(ex->getContentSize().width, joint.size.width, 1e-3);
    EXPECT_NEAR(ex->getContentSize().height, joint.size.height, 1e-3);
}

const ColumnCase COLUMNS[] = {
    {"Addition", Kind::MathAddition, 47, 8, 55, "module_math_calculation_plus.png"},
    {"SubtractionToZero", Kind::MathSubtraction, 4, 4, 0, "module_math_calculation_minus.png"},
    // Six digits are wider than the bar's inner part: still right-aligned under it.
    {"SixDigitProduct", Kind::MathMultiplication, 999, 999, 998001,
     "module_math_calculation_multi.png"},
};

INSTANTIATE_TEST_SUITE_P(Operations, Columns, ::testing::ValuesIn(COLUMNS),
                         [](const auto& info) { return std::string(info.param.name); });

// Zero needs care because a loop that strips digits until nothing is left would produce no glyph
// for it.
TEST_F(Layout, ASubtractionToZeroShowsTheZeroGlyph) {
    Ptr<Node> ex = module->createCalculation(4, 4, 0, Kind::MathSubtraction, false);
    EXPECT_EQ(imageOf(ex->getChildren()[2]), "modules_character_number_0_us.png");
}

TEST_F(Layout, FrenchDivisionPutsTheQuotientUnderTheDivisorRightOfTheSign) {
    // The module already exists when the language changes, so the division style has to be chosen
    // when the exercise is built, not when the module is created.
    useLanguage("fr");
    Ptr<Node> ex = module->createCalculation(9801, 99, 99, Kind::MathDivision, false);
    // The division sign is a single picture, so there is no separate operator child as in the
    // columns.
    ASSERT_EQ(ex->getChildrenCount(), 4u);
    EXPECT_EQ(tags(ex), (std::vector<int>{9801, 99, 99, int(Kind::MathDivision)}));
    EXPECT_EQ(imageOf(ex->getChildren()[3]), "module_math_calculation_div_fr.png");
    Rect first = box(ex, 0), second = box(ex, 1), result = box(ex, 2), sign = box(ex, 3);
    EXPECT_FLOAT_EQ(sign.size.height, 489 * SCALE);
    EXPECT_NEAR(first.minX(), 0, 1e-3);
    EXPECT_NEAR(first.maxY(), sign.maxY(), 1e-3);
    EXPECT_NEAR(sign.minX(), first.maxX() + 20, 1e-3);
    EXPECT_NEAR(second.maxY(), sign.maxY(), 1e-3);
    // The 40 is 20 from dividend to sign and 20 more from the sign's left edge to the number
    // column. That column is as wide as the wider of divisor and quotient: widths 200, 90 and 60
    // put the right edge at 200 + 40 + 90 = 330.
    EXPECT_NEAR(second.maxX(),
                first.size.width + 40 + std::max(second.size.width, result.size.width), 1e-3);
    EXPECT_NEAR(result.maxX(), second.maxX(), 1e-3);
    // The divisor's top is level with the sign's top, so this leaves 30 between the divisor's
    // bottom and the quotient's top.
    EXPECT_NEAR(result.maxY(), sign.maxY() - second.size.height - 30, 1e-3);
    EXPECT_NEAR(sign.minY(), 0, 1e-3);
}

TEST_F(Layout, OtherDivisionPutsTheDivisorBeforeTheBracketAndTheQuotientAboveTheDividend) {
    Ptr<Node> ex = module->createCalculation(12, 3, 4, Kind::MathDivision, false);
    ASSERT_EQ(ex->getChildrenCount(), 4u);
    EXPECT_EQ(tags(ex), (std::vector<int>{12, 3, 4, int(Kind::MathDivision)}));
    EXPECT_EQ(imageOf(ex->getChildren()[3]), "module_math_calculation_div_us.png");
    Rect dividend = box(ex, 0), divisor = box(ex, 1), result = box(ex, 2), sign = box(ex, 3);
    EXPECT_FLOAT_EQ(sign.size.height, 130 * SCALE);
    EXPECT_NEAR(divisor.minX(), 0, 1e-3);
    EXPECT_NEAR(sign.minX(), divisor.maxX() + 10, 1e-3);
    EXPECT_NEAR(divisor.midY(), sign.midY(), 1e-3);
    EXPECT_NEAR(dividend.midY(), sign.midY(), 1e-3);
    // The 55 is the gap of 10 before the bracket plus 45 from the bracket's left edge to the
    // number column. The hidden quotient counts towards the width too, so showing it later moves
    // nothing.
    EXPECT_NEAR(dividend.maxX(),
                divisor.size.width + 55 + std::max(dividend.size.width, result.size.width), 1e-3);
    EXPECT_NEAR(result.maxX(), dividend.maxX(), 1e-3);
    // The dividend is centred in the bracket, so half the height difference is the space above it,
    // and the quotient keeps the same space above the bracket. For heights of 130 and 80 that is
    // 25.
    EXPECT_NEAR(result.minY(), sign.maxY() + (sign.size.height - dividend.size.height) / 2, 1e-3);
}

// The second overload takes an existing exercise, reads numbers and kind from its tags and builds
// a new node with the result visible. Equal tags mean that the copy could be rebuilt in turn.
TEST_F(Layout, ARebuildKeepsNumbersAndPlacesAndShowsTheResult) {
    for (Kind type : {Kind::MathAddition, Kind::MathSubtraction, Kind::MathMultiplication,
                      Kind::MathDivision}) {
        Ptr<Node> ex = module->createCalculation(type, 3);
        ASSERT_TRUE(ex);
        Ptr<Node> shown = module->createCalculation(ex.get(), true);
        ASSERT_TRUE(shown);
        EXPECT_EQ(tags(shown), tags(ex));
        ASSERT_EQ(shown->getChildrenCount(), ex->getChildrenCount());
        for (size_t i = 0; i < ex->getChildrenCount(); ++i) {
            // The boxes must match exactly, without a tolerance, so the shown version can lie over
            // the first one without a shift.
            EXPECT_EQ(box(shown, i), box(ex, i)) << i;
            EXPECT_EQ(imageOf(shown->getChildren()[i]), imageOf(ex->getChildren()[i]));
        }
        EXPECT_EQ(shown->getPosition(), ex->getPosition());
        EXPECT_EQ(shown->getContentSize(), ex->getContentSize());
        // The source exercise stays as it was: only the copy shows its result.
        EXPECT_FALSE(ex->getChildren()[2]->isVisible());
        EXPECT_TRUE(shown->getChildren()[2]->isVisible());
    }
}

// Each refusal comes back as an empty pointer. The levels and numbers passed here would do for
// arithmetic, so only the kind or the node can be the cause.
TEST_F(Layout, NothingIsBuiltForOtherKindsOrIncompleteExercises) {
    EXPECT_FALSE(module->createCalculation(Kind::WritingNumbers, 1));
    EXPECT_FALSE(module->createCalculation(Kind::None, 1));
    EXPECT_FALSE(module->createCalculation(1, 2, 3, Kind::WritingWords, true));
    EXPECT_FALSE(module->createCalculation(nullptr, true));
    // Three children could hold the numbers, but the fourth, whose tag names the operation, is
    // absent.
    Ptr<Node> three = Node::create();
    for (int i = 0; i < 3; ++i) {
        three->addChild(Node::create());
    }
    EXPECT_FALSE(module->createCalculation(three.get(), true));
}

} // namespace
