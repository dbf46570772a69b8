/*
 * Chooses operand ranges by kind and level, draws two numbers and turns them into an exercise.
 * fromDrawn() holds the arithmetic rules, and couldDraw() runs it again on candidate pairs, so
 * drawing and checking cannot disagree.
 */
#include "modules/CalculationOperands.h"

#include "modules/Modules.h"

#include <algorithm>
#include <iterator>
#include <utility>

using Kind = MenuModules::ModuleType;

int CalculationOperands::clampLevel(int difficulty) {
    return std::clamp(difficulty, 1, 3);
}

std::optional<OperandRanges> CalculationOperands::ranges(Kind type, int difficulty) {
    int level = clampLevel(difficulty);
    // Level 1 is the same for the four operations; another kind falls through to the empty result.
    if (level == 1 && Modules::isMathType(type)) {
        return OperandRanges{1, 9, 1, 9};
    }
    switch (type) {
    case Kind::MathAddition:
    case Kind::MathMultiplication:
        return level == 2 ? OperandRanges{10, 99, 1, 99} : OperandRanges{100, 999, 10, 999};
    case Kind::MathSubtraction:
        return level == 2 ? OperandRanges{10, 50, 1, 50} : OperandRanges{100, 999, 10, 999};
    case Kind::MathDivision:
        return level == 2 ? OperandRanges{5, 50, 1, 50} : OperandRanges{10, 99, 9, 99};
    default:
        return std::nullopt;
    }
}

std::optional<Calculation> CalculationOperands::fromDrawn(Kind type, unsigned a, unsigned b) {
    // Ordering the operands keeps a subtraction from wrapping below zero: 12 and 40 become 40 - 12
    // = 28.
    unsigned larger = std::max(a, b), smaller = std::min(a, b);
    switch (type) {
    case Kind::MathAddition:
        return Calculation{larger, smaller, a + b};
    case Kind::MathSubtraction:
        return Calculation{larger, smaller, larger - smaller};
    case Kind::MathMultiplication:
        return Calculation{larger, smaller, a * b};
    case Kind::MathDivision:
        // Drawing 7 and 6 gives 42 / 7 = 6. The ranges start at 1 or more, so the divisor is not
        // zero.
        return Calculation{a * b, a, b};
    default:
        return std::nullopt;
    }
}

bool CalculationOperands::couldDraw(Kind type, int difficulty, const Calculation& c) {
    std::optional<OperandRanges> r =
        difficulty == clampLevel(difficulty) ? ranges(type, difficulty) : std::nullopt;
    if (!r) {
        return false;
    }
    // A and B are the two operands in either order, or for a division the divisor and
    // the quotient.
    const std::pair<unsigned, unsigned> drawn[] = {
        {c.first, c.second}, {c.second, c.first}, {c.second, c.result}};
    return std::any_of(std::begin(drawn), std::end(drawn), [&](const auto& ab) {
        auto [a, b] = ab;
        // Comparing the whole exercise also checks the result, and discards pairs that are in
        // range but make another exercise.
        return a >= r->minA && a <= r->maxA && b >= r->minB && b <= r->maxB &&
               fromDrawn(type, a, b) == c;
    });
}

std::optional<Calculation> CalculationOperands::draw(Kind type, int difficulty) {
    std::optional<OperandRanges> r = ranges(type, difficulty);
    if (!r) {
        return std::nullopt;
    }
    // Separate statements fix the order of the draws; function arguments have none.
    unsigned a = Modules::rand_interval(r->minA, r->maxA);
    unsigned b = Modules::rand_interval(r->minB, r->maxB);
    return fromDrawn(type, a, b);
}
