// The words the writing module offers as models, one list for French devices and one
// for every other language; only the letters a to z, which have glyphs.
#pragma once

#include <string>
#include <vector>

class WordLists {
public:
    WordLists() = delete;
    static const std::vector<std::string>& french();
    static const std::vector<std::string>& english();
    // The list for the device's language.
    static const std::vector<std::string>& forDevice();
};
