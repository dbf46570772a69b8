// UTF-8 text to code points, for laying out localised words and labels.
#pragma once

#include <string>
#include <string_view>

namespace assetgen {

// Malformed bytes become U+FFFD.
std::u32string decodeUtf8(std::string_view text);

} // namespace assetgen
