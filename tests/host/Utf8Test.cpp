// UTF-8 to UTF-16 as the Java strings are built, and back as the Java side's strings
// arrive: surrogate pairs, and U+FFFD for what is ill-formed so that the text around it
// survives.
#include "host/Utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, ConvertsToUtf16ReplacingEachIllFormedSubsequence) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    // A sequence cut short gives one U+FFFD for the bytes that were valid so far, as with E2 82.
    // Bytes that can never go together count singly: after E0 the byte 80 is not allowed, so E0 80
    // AF gives three. For the pair, U+1F600 less 0x10000 is 0xF600, whose upper ten bits, 0x3D,
    // give D83D and lower ten, 0x200, give DE00.
    const Case cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"é à ç œ", u"é à ç œ"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"😀", u"\xD83D\xDE00"},
        {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {"\xEF\xBF\xBD", u"\uFFFD"},
        {"a\x80z", u"a\uFFFDz"},
        {"\xC3", u"\uFFFD"},
        {"\xC3z", u"\uFFFDz"},
        {"\xF0\x9F\x98z", u"\uFFFDz"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"\xED\x9F\xBF", u"\uD7FF"},
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xF5\xFE\xFF", u"\uFFFD\uFFFD\uFFFD"},
        {"\xE2\x82", u"\uFFFD"},
        {"\xE2\x82\xE2\x82\xAC", u"\uFFFD\u20AC"},
    };
    for (const Case& c : cases) {
        // PrintToString escapes the raw bytes, so a failing ill-formed case can still be read.
        EXPECT_EQ(host::utf8ToUtf16(c.utf8), c.utf16) << testing::PrintToString(c.utf8);
    }
}

TEST(Utf8, ConvertsFromUtf16JoiningPairsAndReplacingLoneSurrogates) {
    struct Case {
        std::u16string utf16;
        std::string utf8;
    };
    // A pair counts only as high then low: DE00 followed by D83D is two lone surrogates and gives
    // two U+FFFD.
    const Case cases[] = {
        {u"", ""},
        {u"/data/user/0/org.tabrio/files", "/data/user/0/org.tabrio/files"},
        {u"é\u20AC", "é€"},
        {u"\xD83D\xDE00", "😀"},
        {u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},
        {std::u16string(1, u'\0') + u"a", std::string(1, '\0') + "a"},
        {u"a\xD83Dz", "a\uFFFDz"},
        {u"\xDE00\xD83D", "\uFFFD\uFFFD"},
        {u"\xD83D", "\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::utf16ToUtf8(c.utf16), c.utf8) << testing::PrintToString(c.utf8);
    }
}

} // namespace
