// Strict UTF-8 decoding with replacement of maximal ill-formed subparts.
#include "engine/core/Utf8.h"

namespace engine {
namespace {

// Valid range of the second byte, which depends on the lead byte (it rules out
// overlong forms, surrogates and values past U+10FFFF); later bytes are 80..BF.
struct Lead {
    int length;
    unsigned char low, high;
};

Lead leadOf(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF) {
        return {2, 0x80, 0xBF};
    }
    if (b == 0xE0) {
        return {3, 0xA0, 0xBF};
    }
    if (b == 0xED) {
        return {3, 0x80, 0x9F};
    }
    if (b >= 0xE1 && b <= 0xEF) {
        return {3, 0x80, 0xBF};
    }
    if (b == 0xF0) {
        return {4, 0x90, 0xBF};
    }
    if (b >= 0xF1 && b <= 0xF3) {
        return {4, 0x80, 0xBF};
    }
    if (b == 0xF4) {
        return {4, 0x80, 0x8F};
    }
    return {0, 0, 0};
}

} // namespace

char32_t nextCodePoint(std::string_view text, size_t& pos) {
    auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
        ++pos;
        return b;
    }
    Lead lead = leadOf(b);
    if (lead.length == 0) {
        ++pos;
        return REPLACEMENT_CHARACTER;
    }
    char32_t cp = b & (0xFF >> (lead.length + 1));
    size_t n = 1;
    for (; n < size_t(lead.length) && pos + n < text.size(); ++n) {
        auto c = static_cast<unsigned char>(text[pos + n]);
        unsigned char low = n == 1 ? lead.low : 0x80;
        unsigned char high = n == 1 ? lead.high : 0xBF;
        if (c < low || c > high) {
            break;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    pos += n;
    return n == size_t(lead.length) ? cp : REPLACEMENT_CHARACTER;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        out.push_back(nextCodePoint(text, pos));
    }
    return out;
}

} // namespace engine
