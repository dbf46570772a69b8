// The contact sheet: every picture of the 1024 x 768 set (and of the common directory)
// on one labelled sheet on the black board colour, with a few composed board scenes, so
// that the whole set can be judged at a glance.
#pragma once

#include "assetgen/Fonts.h"
#include "assetgen/Picture.h"

#include <filesystem>

namespace assetgen {

// Reads the pictures back from the written tree under `root`.
bool writeContactSheet(const Catalogue& catalogue, const std::filesystem::path& root,
                       const std::filesystem::path& sheet, const Fonts& fonts);

} // namespace assetgen
