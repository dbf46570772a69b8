// The font files the pictures are drawn with, and the faces read from them: both the
// resource tree and the contact sheet need the catalogue, which needs the faces.
#pragma once

#include "assetgen/Catalogue.h"
#include "assetgen/Fonts.h"

#include <filesystem>
#include <optional>

namespace assetgen {

struct FontFiles {
    std::filesystem::path label;
    std::filesystem::path cursive;
    std::filesystem::path print;
};

class LoadedFonts {
public:
    explicit LoadedFonts(const FontFiles& files);

    bool isLoaded() const;
    Fonts fonts() const { return {label_, cursive_, print_}; }
    // Empty, with the reason on standard error, when a face lacks a glyph a picture needs.
    std::optional<Catalogue> catalogue() const;

private:
    Typeface label_;
    Typeface cursive_;
    Typeface print_;
};

} // namespace assetgen
