// What a learning module shows, enough to show it again after a restart: the kind, and
// for arithmetic the level and the numbers, for letters and digits the position, for
// words the word. Fields that do not belong to the kind stay at their defaults.
#pragma once

#include "tools/MenuModules.h"

#include <string>

struct ModuleExercise {
    MenuModules::ModuleType type = MenuModules::ModuleType::None;
    // Arithmetic: the level (1 to 3) and the numbers as laid out, result included.
    int difficulty = 0;
    unsigned first = 0;
    unsigned second = 0;
    unsigned result = 0;
    // Letters (0 = a) and digits.
    int index = 0;
    std::string word;
    bool operator==(const ModuleExercise&) const = default;
};
