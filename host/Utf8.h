// Reading UTF-8 text safely: Java strings are built from UTF-16 and the session log must
// be valid JSON, whatever bytes a text holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point at `pos` and moves past it. An ill-formed sequence (stray or
// missing continuation bytes, overlong forms, surrogates, beyond U+10FFFF) gives U+FFFD
// for each maximal subpart, so valid text after it is kept.
char32_t nextCodePoint(std::string_view text, size_t& pos);

// Characters outside the basic plane become surrogate pairs.
std::u16string utf8ToUtf16(std::string_view text);
// Surrogate pairs become one character; a lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

} // namespace host
