// Java strings are built from UTF-16: text goes there and back through the engine's
// decoder, so that whatever bytes a text holds, each ill-formed part becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace host {

// Characters outside the basic plane become surrogate pairs.
std::u16string utf8ToUtf16(std::string_view text);
// Surrogate pairs become one character; a lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

} // namespace host
