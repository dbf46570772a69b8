// The contact sheet: screenshots of the program showing the board, then every picture of
// the 1024 x 768 set (and of the common directory), labelled, on the black board colour,
// so that the whole set can be judged at a glance and in place.
#pragma once

#include "assetgen/FontFiles.h"

#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

struct SheetScene {
    std::filesystem::path screenshot; // a PNG, shown at half its size
    std::string caption;
};

struct ContactSheetOptions {
    std::filesystem::path tree; // a resource tree this program wrote
    std::filesystem::path sheet;
    std::vector<SheetScene> scenes;
    FontFiles fonts;
};

// False (with the reasons on standard error) when a picture or a screenshot cannot be
// read or the sheet cannot be written.
bool writeContactSheet(const ContactSheetOptions& options);

} // namespace assetgen
