// The program's icon for the desktop's menus and the window: a green board in a wooden
// frame with a chalk star, a scribble and a stick of chalk on the ledge. One vector
// design gives every PNG size and the scalable SVG; PNGs large enough to show it get
// the chalk grain.
#pragma once

#include <array>
#include <filesystem>

namespace assetgen {

// The sizes of the desktop's icon theme folders ("hicolor/16x16/apps/…").
inline constexpr std::array<int, 9> appIconSizes{16, 22, 24, 32, 48, 64, 128, 256, 512};

// Writes icons/hicolor/<n>x<n>/apps/tabrio.png for every size and
// icons/hicolor/scalable/apps/tabrio.svg under `root`. False (and a line on standard
// error) when one cannot be written.
bool writeAppIcons(const std::filesystem::path& root);

} // namespace assetgen
