// UTF-8 text to code points, for text that may come from anywhere (files, the host):
// the one decoder of the program, used by labels, the host bridge and the picture maker.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Each ill-formed part (a stray continuation byte, a truncated or overlong sequence, a
// surrogate, a value past U+10FFFF) becomes one U+FFFD, as Unicode recommends: a
// maximal prefix of a valid sequence is replaced as a whole, then decoding resumes.
std::u32string decodeUtf8(std::string_view text);

// The code point at `pos` (which must be inside the text), moving `pos` past it; the
// same replacement as decodeUtf8, for callers that also need each one's bytes.
char32_t nextCodePoint(std::string_view text, size_t& pos);

} // namespace engine
