// The chalk tray's colour list: its stored text, its default and what malformed text
// gives, and the hex, join and split rules underneath.
#include "engine/platform/KeyValueStore.h"
#include "settings/Settings.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Color3B;
using engine::KeyValueStore;
using Strings = std::vector<std::string>;
using Colors = std::vector<Color3B>;

namespace {

// The order matters, as the tests replace by index and compare the stored text. The third entry,
// 137, 177, 255, is 89B1FF in that text.
const Colors DEFAULT_COLORS = {{255, 255, 255}, {255, 110, 110}, {137, 177, 255},
                               {132, 177, 132}, {253, 255, 131}, {159, 111, 207}};

class ChalkColors : public test::StoreFixture {
protected:
    static void storeText(const std::string& text) {
        KeyValueStore::getInstance().setStringForKey(SETTINGS_CHALK_COLORS, text);
    }
    static std::string storedText() {
        return KeyValueStore::getInstance().getStringForKey(SETTINGS_CHALK_COLORS, "<none>");
    }
};

} // namespace

namespace engine {
// Readable colours in failure messages.
void PrintTo(const Color3B& c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}
} // namespace engine

TEST_F(ChalkColors, FreshOrEmptyStoreGivesTheSixDefaultColours) {
    EXPECT_EQ(Settings::chalkGetColors(), DEFAULT_COLORS);
    storeText("");
    EXPECT_EQ(Settings::chalkGetColors(), DEFAULT_COLORS);
    // Storing no colours writes the empty text, which reads as the default again.
    Settings::chalkSetColors({});
    // The key is present with an empty text, not removed. An empty tray therefore cannot be
    // stored.
    EXPECT_EQ(storedText(), "");
    EXPECT_EQ(Settings::chalkGetColors(), DEFAULT_COLORS);
}

TEST_F(ChalkColors, SetColorReplacesInsideTheListAndAppendsOutsideIt) {
    const Color3B pink{255, 0, 128};
    Settings::chalkSetColor(pink, 2);
    Colors replaced = DEFAULT_COLORS;
    replaced[2] = pink;
    EXPECT_EQ(Settings::chalkGetColors(), replaced);
    // Changing one colour of an untouched list writes out all six, so the defaults become stored
    // values.
    EXPECT_EQ(storedText(), "FFFFFF;FF6E6E;FF0080;84B184;FDFF83;9F6FCF");

    // 6 is the first index past the end of six colours. Negative and far indexes also append
    // exactly one colour, with no filler between. Clearing the text first gives each round the six
    // defaults again.
    for (int index : {6, -1, 100}) {
        storeText("");
        Settings::chalkSetColor(pink, index);
        Colors appended = DEFAULT_COLORS;
        appended.push_back(pink);
        EXPECT_EQ(Settings::chalkGetColors(), appended) << "index " << index;
    }
}

TEST_F(ChalkColors, MalformedStoredTextGivesOneColourPerPiece) {
    struct Case {
        const char* text;
        Colors colors;
    };
    // An empty or too short piece, such as 12345, still yields a black entry, so later colours
    // keep their positions. Characters after the sixth are ignored. Signs and spaces do not count
    // as digits: FF-1+1 is read as the pairs FF, -1 and +1, giving 255, 0, 0.
    const Case cases[] = {
        {";", {{0, 0, 0}}},
        {";;", {{0, 0, 0}, {0, 0, 0}}},
        {"FF6E6E;;12345;89b1ffEXTRA", {{255, 110, 110}, {0, 0, 0}, {0, 0, 0}, {137, 177, 255}}},
        {"zz6E6E;FF-1+1;  FFFF", {{0, 110, 110}, {255, 0, 0}, {0, 255, 255}}},
        {"not a colour list at all", {{0, 0, 0}}},
    };
    for (const Case& c : cases) {
        storeText(c.text);
        EXPECT_EQ(Settings::chalkGetColors(), c.colors) << c.text;
    }
}

TEST(ColorCodec, HexTextOfAColour) {
    struct Case {
        Color3B color;
        const char* text;
    };
    // Each channel takes two upper-case digits with a leading zero, so 1, 2, 171 becomes 0102AB.
    // Every case is also read back.
    const Case cases[] = {
        {{255, 110, 110}, "FF6E6E"},
        {{0, 0, 0}, "000000"},
        {{1, 2, 171}, "0102AB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Settings::convertColorToHexString(c.color), c.text);
        EXPECT_EQ(Settings::convertHexStringToColor(c.text), c.color) << c.text;
    }
}

TEST(ColorCodec, ColourOfAHexText) {
    struct Case {
        const char* text;
        Color3B color;
    };
    // Fewer than six characters make the whole colour black, even where the first pairs are
    // readable, as in FF6E6. With six or more, a bad pair zeroes only its own channel.
    const Case cases[] = {
        {"FF6E6E", {255, 110, 110}},  {"ff6e6e", {255, 110, 110}},
        {"Ff6E6e;", {255, 110, 110}}, {"FF6E6E and more", {255, 110, 110}},
        {"FF6E6", {0, 0, 0}},         {"", {0, 0, 0}},
        {"GG6E6E", {0, 110, 110}}, // a pair that is not hexadecimal is 0
        {"FF6EXX", {255, 110, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Settings::convertHexStringToColor(c.text), c.color) << '"' << c.text << '"';
    }
}

TEST(ColorCodec, Splitting) {
    struct Case {
        const char* text;
        const char* separator;
        Strings pieces;
    };
    // A separator at the end adds no empty piece, but one at the start or in the middle does. So
    // ";" gives one empty piece, while an empty text gives none.
    const Case cases[] = {
        {"a;b;", ";", {"a", "b"}},
        {";a", ";", {"", "a"}},
        {"a;;b", ";", {"a", "", "b"}},
        {"", ";", {}},
        {";", ";", {""}},
        {"abc", ";", {"abc"}},
        {"a::b::", "::", {"a", "b"}},
        {"a:b", "::", {"a:b"}},
        {"abc", "", {"abc"}}, // nothing to split on
        {"", "", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Settings::convertStringToStringArray(c.text, c.separator), c.pieces)
            << '"' << c.text << "\" on \"" << c.separator << '"';
    }
}

TEST(ColorCodec, Joining) {
    struct Case {
        Strings items;
        const char* text;
    };
    // Joining does not always survive splitting: two empty items become ";", which splits into a
    // single empty piece.
    const Case cases[] = {
        {{}, ""},
        {{"a"}, "a"},
        {{"a", "b", "c"}, "a;b;c"},
        {{"", ""}, ";"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Settings::convertStringArrayToString(c.items, ";"), c.text);
    }
}
