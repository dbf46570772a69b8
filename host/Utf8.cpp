/*
 * Converts between UTF-8 and UTF-16 one code point at a time, putting U+FFFD where the input is
 * ill-formed instead of failing.
 */
#include "host/Utf8.h"

namespace host {

// `pos` must be below text.size(), as the first byte is read unchecked. It moves on by at least
// one byte a call, so a loop over the text ends.
char32_t nextCodePoint(std::string_view text, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos++);
    if (lead < 0x80) {
        return lead;
    }
    // Bounds of the second byte narrow where the lead byte alone does not rule out an
    // overlong form, a surrogate or a code point beyond U+10FFFF.
    int length = 0;
    char32_t codePoint = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0, C1, F5 and above, and stray continuation bytes match no branch: each gives one U+FFFD.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return kReplacementCharacter;
    }
    for (int i = 1; i < length; ++i) {
        // The byte that does not fit is not consumed but read again as a lead: E2 82 41 gives
        // U+FFFD, then "A".
        if (pos >= text.size() || byte(pos) < low || byte(pos) > high) {
            return kReplacementCharacter;
        }
        codePoint = (codePoint << 6) | (byte(pos) & 0x3F);
        ++pos;
        // Just the second byte has a narrowed range.
        low = 0x80;
        high = 0xBF;
    }
    return codePoint;
}

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input: no sequence yields more units than it has bytes.
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = nextCodePoint(text, pos);
        if (c < 0x10000) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            // U+1F600 leaves 0xF600, whose upper bits give D83D and lower ten bits DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // The increment consumes the low surrogate, so the loop does not see it as a lone one.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c < 0xE000) {
            c = kReplacementCharacter;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace host
