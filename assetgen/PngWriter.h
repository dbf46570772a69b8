// Writes a canvas as an 8-bit RGBA PNG with straight alpha, byte-identical for
// identical pixels (no time stamps, fixed compression settings).
#pragma once

#include "assetgen/Canvas.h"

#include <string>

namespace assetgen {

// False (and a line on standard error) when the file cannot be written.
bool writePng(Canvas& canvas, const std::string& path);

} // namespace assetgen
