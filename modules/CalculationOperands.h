// The numbers of a written exercise: the operand ranges by operation and level, and
// the rules that keep every subtraction non-negative and every division exact.
#pragma once

#include "tools/MenuModules.h"

#include <optional>

struct Calculation {
    unsigned first = 0;  // the larger operand, or the dividend
    unsigned second = 0; // the smaller operand, or the divisor
    unsigned result = 0;
    bool operator==(const Calculation&) const = default;
};

struct OperandRanges {
    unsigned minA, maxA, minB, maxB;
};

class CalculationOperands {
public:
    CalculationOperands() = delete;

    // Levels below 1 are level 1, above 3 are level 3.
    static int clampLevel(int difficulty);
    // Empty for a kind that is not arithmetic.
    static std::optional<OperandRanges> ranges(MenuModules::ModuleType type, int difficulty);
    // The exercise two drawn numbers make: A op B, except that a division shows
    // (A x B) / A, so that its quotient is B.
    static std::optional<Calculation> fromDrawn(MenuModules::ModuleType type, unsigned a,
                                                unsigned b);
    // Whether some A and B of the level's ranges make exactly this exercise: an exercise
    // kept from an earlier run is shown again only if it could have been drawn.
    static bool couldDraw(MenuModules::ModuleType type, int difficulty, const Calculation& c);
    // Draws A then B uniformly from their ranges.
    static std::optional<Calculation> draw(MenuModules::ModuleType type, int difficulty);
};
