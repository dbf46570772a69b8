// The numbers of the written exercises: uniform draws, the operand ranges by operation
// and level, and the rules that keep subtractions non-negative and divisions exact.
#include "modules/CalculationOperands.h"

#include "modules/Modules.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

using Kind = MenuModules::ModuleType;

namespace {

// Both ends of the interval belong to it, so rand_interval(3, 3) has one possible value and must
// return it.
TEST(RandInterval, DrawsEachValueOfTheRangeAboutEquallyOften) {
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Modules::rand_interval(3, 3), 3u);
    }
    std::map<unsigned, int> counts;
    constexpr int DRAWS = 9000;
    for (int i = 0; i < DRAWS; ++i) {
        counts[Modules::rand_interval(1, 9)]++;
    }
    // The map gains a key only when a value is drawn. Nine keys with 1 as the lowest and 9 as the
    // highest therefore mean exactly the values 1 to 9.
    ASSERT_EQ(counts.size(), 9u);
    EXPECT_EQ(counts.begin()->first, 1u);
    EXPECT_EQ(counts.rbegin()->first, 9u);
    // 1000 expected each, with a standard deviation near 30: the bound is far out.
    for (auto [value, count] : counts) {
        EXPECT_GT(count, 700) << value;
        EXPECT_LT(count, 1300) << value;
    }
}

TEST(RandInterval, CoversWideRangesAndTakesAReversedOneTheRightWayRound) {
    std::set<unsigned> seen;
    // With 20000 draws over 100 values each is expected 200 times, so a value that never turns up
    // points to the generator and not to chance.
    for (int i = 0; i < 20000; ++i) {
        unsigned v = Modules::rand_interval(100, 199);
        ASSERT_GE(v, 100u);
        ASSERT_LE(v, 199u);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 100u);
    // The range ends at the largest 32-bit unsigned value. A sum that overflowed would wrap round
    // to a small number, so the lower bound is the check that matters.
    unsigned top = Modules::rand_interval(4294967290u, 4294967295u);
    EXPECT_GE(top, 4294967290u);
    // With unsigned numbers 7 - 9 wraps to a huge width, so the ends have to be put in order
    // before the width is computed.
    unsigned reversed = Modules::rand_interval(9, 7);
    EXPECT_GE(reversed, 7u);
    EXPECT_LE(reversed, 9u);
}

struct RangeCase {
    Kind type;
    int level;
    OperandRanges expected;
};

// The two ranges overlap in many rows: level 2 addition draws A from 10 to 99 and B from 1 to 99,
// so B can be the larger one and the operands must be ordered after the draw. For division A is
// the divisor and B the quotient, not the dividend.
const RangeCase RANGES[] = {
    {Kind::MathAddition, 1, {1, 9, 1, 9}},
    {Kind::MathAddition, 2, {10, 99, 1, 99}},
    {Kind::MathAddition, 3, {100, 999, 10, 999}},
    {Kind::MathSubtraction, 1, {1, 9, 1, 9}},
    {Kind::MathSubtraction, 2, {10, 50, 1, 50}},
    {Kind::MathSubtraction, 3, {100, 999, 10, 999}},
    {Kind::MathMultiplication, 1, {1, 9, 1, 9}},
    {Kind::MathMultiplication, 2, {10, 99, 1, 99}},
    {Kind::MathMultiplication, 3, {100, 999, 10, 999}},
    {Kind::MathDivision, 1, {1, 9, 1, 9}},
    {Kind::MathDivision, 2, {5, 50, 1, 50}},
    {Kind::MathDivision, 3, {10, 99, 9, 99}},
    // Levels outside 1..3 are clamped.
    {Kind::MathAddition, 0, {1, 9, 1, 9}},
    {Kind::MathDivision, -4, {1, 9, 1, 9}},
    {Kind::MathSubtraction, 5, {100, 999, 10, 999}},
};

TEST(CalculationOperands, RangesByOperationAndLevel) {
    for (const RangeCase& c : RANGES) {
        auto r = CalculationOperands::ranges(c.type, c.level);
        // ranges returns an optional, so this must stop the test before the result is
        // dereferenced.
        ASSERT_TRUE(r) << int(c.type) << " level " << c.level;
        EXPECT_EQ(r->minA, c.expected.minA) << int(c.type) << " level " << c.level;
        EXPECT_EQ(r->maxA, c.expected.maxA) << int(c.type) << " level " << c.level;
        EXPECT_EQ(r->minB, c.expected.minB) << int(c.type) << " level " << c.level;
        EXPECT_EQ(r->maxB, c.expected.maxB) << int(c.type) << " level " << c.level;
    }
    // Level 1 is valid, so the kind alone makes all three functions return nothing.
    for (Kind k : {Kind::None, Kind::WritingWords, static_cast<Kind>(42)}) {
        EXPECT_FALSE(CalculationOperands::ranges(k, 1));
        EXPECT_FALSE(CalculationOperands::draw(k, 1));
        EXPECT_FALSE(CalculationOperands::fromDrawn(k, 1, 2));
    }
}

// Checks the step from two drawn numbers to an exercise without any randomness. Sums, differences
// and products put the larger number first, so 3 and 9 become 9 - 3 = 6. Division multiplies
// instead: 3 and 4 become 12 : 3 = 4, which leaves no remainder.
TEST(CalculationOperands, ResultsFollowTheOperationsRules) {
    struct Case {
        Kind type;
        // The numbers as drawn, in either order. For division a is the divisor and b the quotient.
        unsigned a, b;
        Calculation expected;
    } cases[] = {
        {Kind::MathAddition, 3, 8, {8, 3, 11}},
        {Kind::MathSubtraction, 4, 4, {4, 4, 0}},
        {Kind::MathSubtraction, 3, 9, {9, 3, 6}},
        {Kind::MathMultiplication, 999, 999, {999, 999, 998001}},
        {Kind::MathMultiplication, 7, 12, {12, 7, 84}},
        {Kind::MathDivision, 3, 4, {12, 3, 4}},
        {Kind::MathDivision, 5, 1, {5, 5, 1}},
        {Kind::MathDivision, 99, 99, {9801, 99, 99}},
    };
    for (const Case& c : cases) {
        auto calc = CalculationOperands::fromDrawn(c.type, c.a, c.b);
        ASSERT_TRUE(calc);
        EXPECT_EQ(calc->first, c.expected.first) << int(c.type) << " " << c.a << " " << c.b;
        EXPECT_EQ(calc->second, c.expected.second) << int(c.type) << " " << c.a << " " << c.b;
        EXPECT_EQ(calc->result, c.expected.result) << int(c.type) << " " << c.a << " " << c.b;
    }
}

// Over many draws: every value of both ranges appears and none outside, subtraction is
// never negative, division always exact with the drawn numbers as divisor and quotient.
TEST(CalculationOperands, DrawsCoverTheRangesAndKeepTheInvariants) {
    for (Kind type : {Kind::MathAddition, Kind::MathSubtraction, Kind::MathMultiplication,
                      Kind::MathDivision}) {
        for (int level = 1; level <= 3; ++level) {
            // Dereferenced without a check, which holds only while the loops stay with the four
            // operations and levels 1 to 3.
            OperandRanges r = *CalculationOperands::ranges(type, level);
            // The number of values in the wider range, both ends included. Level 3 addition has
            // 900 values for A and 990 for B, so the span is 990 and the loop makes 29700 draws,
            // about 30 for each value of the wider range.
            unsigned span = std::max(r.maxA - r.minA, r.maxB - r.minB) + 1;
            std::set<unsigned> largest, smallest, divisors, quotients;
            for (unsigned i = 0; i < 30 * span; ++i) {
                Calculation c = *CalculationOperands::draw(type, level);
                // Whatever is drawn can be shown again after a restart.
                ASSERT_TRUE(CalculationOperands::couldDraw(type, level, c))
                    << c.first << ", " << c.second << ", " << c.result;
                if (type == Kind::MathDivision) {
                    // Multiplying back proves exactness, which comparing with an integer quotient
                    // would not: 13 / 3 also gives 4.
                    ASSERT_EQ(c.first, c.second * c.result);
                    ASSERT_TRUE(c.second >= r.minA && c.second <= r.maxA) << c.second;
                    ASSERT_TRUE(c.result >= r.minB && c.result <= r.maxB) << c.result;
                    divisors.insert(c.second);
                    quotients.insert(c.result);
                    // The dividend is a product and may lie far above both ranges, up to 9801 at
                    // level 3, so the operand checks below do not apply to it.
                    continue;
                }
                ASSERT_GE(c.first, c.second);
                // After the ordering it is no longer known which range a number came from, so the
                // bounds span both ranges.
                ASSERT_GE(c.first, std::min(r.minA, r.minB));
                ASSERT_LE(c.first, std::max(r.maxA, r.maxB));
                ASSERT_GE(c.second, std::min(r.minA, r.minB));
                ASSERT_LE(c.second, std::max(r.maxA, r.maxB));
                unsigned expected = type == Kind::MathAddition      ? c.first + c.second
                                    : type == Kind::MathSubtraction ? c.first - c.second
                                                                    : c.first * c.second;
                ASSERT_EQ(c.result, expected);
                largest.insert(c.first);
                smallest.insert(c.second);
            }
            if (type == Kind::MathDivision) {
                // Each value was already checked to be inside its range, so a set of the full size
                // means that none was missed.
                EXPECT_EQ(divisors.size(), r.maxA - r.minA + 1) << "level " << level;
                EXPECT_EQ(quotients.size(), r.maxB - r.minB + 1) << "level " << level;
            } else {
                // The larger operand reaches the top of the wider range, the smaller
                // one the bottom of the lower range.
                EXPECT_EQ(*largest.rbegin(), std::max(r.maxA, r.maxB));
                EXPECT_EQ(*smallest.begin(), std::min(r.minA, r.minB));
                // The larger operand is at least as big as both minima and the smaller one at most
                // as big as both maxima. At level 2 addition the first number is thus never below
                // 10, though B may be 1.
                EXPECT_GE(*largest.begin(), std::max(r.minA, r.minB));
                EXPECT_LE(*smallest.rbegin(), std::min(r.maxA, r.maxB));
            }
        }
    }
}

} // namespace

namespace {

// couldDraw decides whether a given exercise could have come from draw at that level. Unlike
// ranges it does not clamp the level: 0 and 4 are refused even though their numbers would suit
// levels 1 and 3.
TEST(CalculationOperands, AnExerciseThatNoDrawMakesIsRefused) {
    // Most refused rows break a single rule. In 255 : 5 = 51 the division is exact and the divisor
    // allowed, but the quotient exceeds 50. The row of zeros satisfies 0 = 0 * 0, so only the
    // divisor and quotient ranges can reject it.
    struct Case {
        const char* what;
        Kind type;
        int level;
        Calculation c;
        bool drawable;
    } cases[] = {
        {"a level-1 sum", Kind::MathAddition, 1, {9, 9, 18}, true},
        {"a level-2 sum", Kind::MathAddition, 2, {99, 10, 109}, true},
        {"a difference of equal numbers", Kind::MathSubtraction, 1, {4, 4, 0}, true},
        {"the largest product", Kind::MathMultiplication, 3, {999, 999, 998001}, true},
        {"an exact division", Kind::MathDivision, 3, {9801, 99, 99}, true},
        {"a wrong result", Kind::MathAddition, 1, {5, 3, 9}, false},
        {"the smaller number first", Kind::MathSubtraction, 2, {12, 40, 28}, false},
        {"an operand beyond the level", Kind::MathAddition, 1, {10, 1, 11}, false},
        {"an operand of another level", Kind::MathMultiplication, 3, {9, 9, 81}, false},
        {"an inexact division", Kind::MathDivision, 1, {13, 3, 4}, false},
        {"a divisor of zero", Kind::MathDivision, 1, {0, 0, 0}, false},
        {"a quotient beyond the level", Kind::MathDivision, 2, {255, 5, 51}, false},
        {"another kind's exercise", Kind::MathMultiplication, 1, {3, 2, 5}, false},
        {"level 0", Kind::MathAddition, 0, {2, 1, 3}, false},
        {"level 4", Kind::MathAddition, 4, {200, 100, 300}, false},
        {"not arithmetic", Kind::WritingWords, 1, {2, 1, 3}, false},
    };
    for (const Case& c : cases) {
        // The checks are not fatal, so one run reports every row that is wrong, each by its
        // description.
        EXPECT_EQ(CalculationOperands::couldDraw(c.type, c.level, c.c), c.drawable) << c.what;
    }
}

} // namespace
