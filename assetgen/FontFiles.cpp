/*
 * Loads the three faces on construction, reports whether all of them loaded, and turns an
 * exception thrown while the catalogue is built into a printed reason and an empty result.
 */
#include "assetgen/FontFiles.h"

#include <cstdio>
#include <exception>

namespace assetgen {

LoadedFonts::LoadedFonts(const FontFiles& files)
    : label_(files.label.string()), cursive_(files.cursive.string()), print_(files.print.string()) {
}

bool LoadedFonts::isLoaded() const {
    return label_.isLoaded() && cursive_.isLoaded() && print_.isLoaded();
}

std::optional<Catalogue> LoadedFonts::catalogue() const {
    try {
        return buildCatalogue(fonts());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return std::nullopt;
    }
}

} // namespace assetgen
