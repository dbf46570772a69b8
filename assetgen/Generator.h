// Writes the whole resource tree: every picture in each directory that holds it, the
// label font with its licence, the string tables, the sound, and the contact sheet.
#pragma once

#include <filesystem>

namespace assetgen {

struct GeneratorOptions {
    std::filesystem::path outputDir;        // replaced entirely
    std::filesystem::path contactSheet;     // written beside the tree
    std::filesystem::path languagesDir;     // fr.json, en.json
    std::filesystem::path labelFont;        // installed under the name the labels ask for
    std::filesystem::path labelFontLicence; // installed beside it
    std::filesystem::path cursiveFont;
    std::filesystem::path printFont;
    unsigned threads = 0; // 0: one per core
};

// False (with the reasons on standard error) when anything could not be made.
bool generate(const GeneratorOptions& options);

} // namespace assetgen
