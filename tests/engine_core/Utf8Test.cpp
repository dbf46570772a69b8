// Decoding text from anywhere: well-formed text comes back as it is, and each maximal
// ill-formed subpart becomes one U+FFFD, so that the text after it survives.
#include "engine/core/Utf8.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Case {
    std::string bytes;
    std::u32string decoded;
    // Where each code point ends, as nextCodePoint steps through the bytes.
    std::vector<size_t> ends;
};

const Case CASES[] = {
    {"", U"", {}},
    {"abc", U"abc", {1, 2, 3}},
    {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9", {2, 3, 5}},
    {"\xE2\x82\xAC", U"\u20AC", {3}},
    {"\xF0\x9F\x98\x80", U"\U0001F600", {4}},
    {"\xF4\x8F\xBF\xBF", U"\U0010FFFF", {4}},
    {"\xED\x9F\xBF", U"\uD7FF", {3}},
    {"\xEF\xBF\xBD", U"\uFFFD", {3}},
    // A stray continuation byte, and bytes that never start a sequence.
    {"a\x80z", U"a\uFFFDz", {1, 2, 3}},
    {"\xF5\xFE\xFF", U"\uFFFD\uFFFD\uFFFD", {1, 2, 3}},
    // Cut short, at the end or before another character: one replacement for the prefix.
    {"\xC3", U"\uFFFD", {1}},
    {"\xE2\x82", U"\uFFFD", {2}},
    {"\xF0\x9F\x98z", U"\uFFFDz", {3, 4}},
    {"\xE2\x82\xE2\x82\xAC", U"\uFFFD\u20AC", {2, 5}},
    // Overlong forms, surrogates and values past U+10FFFF: the lead byte alone is a
    // prefix, so every byte is replaced on its own.
    {"\xC0\xAF", U"\uFFFD\uFFFD", {1, 2}},
    {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD", {1, 2, 3}},
    {"\xF0\x8F\xBF\xBF", U"\uFFFD\uFFFD\uFFFD\uFFFD", {1, 2, 3, 4}},
    {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", {1, 2, 3}},
    {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", {1, 2, 3, 4}},
};

TEST(Utf8, DecodesWellFormedTextAndReplacesEachMaximalIllFormedSubpart) {
    for (const Case& c : CASES) {
        EXPECT_EQ(engine::decodeUtf8(c.bytes), c.decoded) << testing::PrintToString(c.bytes);
    }
}

TEST(Utf8, StepsPastEachCodePointAndEachReplacedSubpart) {
    for (const Case& c : CASES) {
        std::u32string decoded;
        std::vector<size_t> ends;
        for (size_t pos = 0; pos < c.bytes.size();) {
            decoded.push_back(engine::nextCodePoint(c.bytes, pos));
            ends.push_back(pos);
        }
        EXPECT_EQ(decoded, c.decoded) << testing::PrintToString(c.bytes);
        EXPECT_EQ(ends, c.ends) << testing::PrintToString(c.bytes);
    }
}

} // namespace
