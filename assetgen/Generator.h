// Writes the whole resource tree: every picture in each directory that holds it, the
// label font with its licence, the string tables and the sound.
#pragma once

#include "assetgen/FontFiles.h"

#include <filesystem>

namespace assetgen {

struct GeneratorOptions {
    std::filesystem::path outputDir;        // replaced entirely
    std::filesystem::path languagesDir;     // fr.json, en.json
    FontFiles fonts;                        // the label face is installed under the name
    std::filesystem::path labelFontLicence; // the labels ask for, with its licence beside it
    unsigned threads = 0;                   // 0: one per core
};

// False (with the reasons on standard error) when anything could not be made.
bool generate(const GeneratorOptions& options);

} // namespace assetgen
