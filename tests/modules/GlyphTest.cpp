// Glyph sprites: which picture a character uses on French and other devices, how high
// it is drawn and where it stands on the ruling; words and numbers made of glyphs.
#include "ModuleFixture.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "modules/GlyphMetrics.h"
#include "modules/Modules.h"

#include <gtest/gtest.h>

using engine::Node;
using engine::Ptr;
using engine::Sprite;
using engine::Vec2;
using namespace test;

namespace {

// A row holds the arguments for createCharacter, then the picture, height and place expected back.
// The name ends the test's name, so it must be unique and made of letters and digits.
struct GlyphCase {
    const char* name;
    char c;
    bool capital, cursive;
    const char* language;
    const char* image;
    float height; // design height, before the screen scale
    Vec2 onLine;  // design place: x as is, y before the screen scale
};

// GoogleTest finds this by argument lookup, so it has to stay in GlyphCase's namespace; without it
// a failing row prints as raw bytes.
void PrintTo(const GlyphCase& c, std::ostream* os) {
    *os << c.name;
}

// A joined letter has its lower edge at 492 - 108 = 384, which scales to 384 * 600 / 768 = 300
// points. The print letters hang from 280 in the same way, the capital b by 26 and the small a by
// 29.
const GlyphCase GLYPHS[] = {
    // Digits ignore the capital and cursive flags.
    {"DigitFrench", '7', true, true, "fr", "modules_character_number_7_fr.png", 105, {85, 492}},
    {"DigitEnglish", '7', true, true, "en", "modules_character_number_7_us.png", 105, {85, 492}},
    {"DigitPrintGerman",
     '0',
     false,
     false,
     "de",
     "modules_character_number_0_us.png",
     105,
     {85, 492}},
    {"CapitalCursiveFrench",
     'q',
     true,
     true,
     "fr",
     "modules_character_capital_cursive_q_fr.png",
     265,
     {85, 492 - 108}},
    {"LowercaseCursiveEnglish",
     'z',
     false,
     true,
     "en",
     "modules_character_lowercase_cursive_z_us.png",
     265,
     {85, 492 - 108}},
    {"CapitalScriptFrench",
     'b',
     true,
     false,
     "fr",
     "modules_character_capital_script_b.png",
     138,
     {85, 280 - 26}},
    {"CapitalScriptEnglish",
     'b',
     true,
     false,
     "en",
     "modules_character_capital_script_b.png",
     138,
     {85, 280 - 26}},
    {"LowercaseScript",
     'a',
     false,
     false,
     "en",
     "modules_character_lowercase_script_a.png",
     138,
     {85, 280 - 29}},
};

class Glyphs : public test::ModuleFixture, public ::testing::WithParamInterface<GlyphCase> {};

TEST_P(Glyphs, UseTheirPictureAtTheirHeightOnTheirLine) {
    const GlyphCase& g = GetParam();
    useLanguage(g.language);
    // A height of 0 asks for the glyph's own height, and the last argument puts it on its line.
    // For the joined z the height is 265 * 600 / 768 = 207.03 points.
    Ptr<Sprite> placed = Modules::createCharacter(g.c, g.capital, g.cursive, 0, true);
    ASSERT_TRUE(placed);
    EXPECT_EQ(imageOf(placed), g.image);
    // The tag holds the letter as passed in, lowercase even for a capital; the writing tests read
    // words back through it.
    EXPECT_EQ(placed->getTag(), g.c);
    EXPECT_EQ(placed->getAnchorPoint(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(placed->getBoundingBox().size.height, g.height * SCALE);
    EXPECT_FLOAT_EQ(placed->getScaleX(), placed->getScaleY());
    EXPECT_FLOAT_EQ(placed->getPositionX(), g.onLine.x);
    EXPECT_FLOAT_EQ(placed->getPositionY(), g.onLine.y * SCALE);

    // A given height replaces the glyph's own, so 50 becomes 39.0625 points, and off the line the
    // sprite stays at the origin.
    Ptr<Sprite> free = Modules::createCharacter(g.c, g.capital, g.cursive, 50, false);
    ASSERT_TRUE(free);
    EXPECT_EQ(free->getPosition(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(free->getBoundingBox().size.height, 50 * SCALE);
}

INSTANTIATE_TEST_SUITE_P(Characters, Glyphs, ::testing::ValuesIn(GLYPHS),
                         [](const auto& info) { return std::string(info.param.name); });

using GlyphBuilding = test::ModuleFixture;

TEST_F(GlyphBuilding, CharactersWithoutAGlyphGiveNothing) {
    // Uppercase input has no glyph, because capitals are asked for by the flag with a lowercase
    // letter. 0xC3 is the first byte of a two-byte UTF-8 letter such as é.
    for (char c : {'B', ' ', '-', '\0', static_cast<char>(0xC3)}) {
        EXPECT_FALSE(Modules::createCharacter(c, false, true, 0, true)) << int(c);
        EXPECT_EQ(GlyphMetrics::imageName(c, true, true, false), "");
    }
}

TEST_F(GlyphBuilding, AMissingPictureGivesNothing) {
    // The letter k has a glyph, so only the empty search path can make this call fail. SetUp sets
    // the path again for the next test.
    engine::FileUtils::getInstance().setSearchPaths({});
    EXPECT_FALSE(Modules::createCharacter('k', false, false, 0, true));
}

TEST_F(GlyphBuilding, AWordStandsOnTheLineWithItsGlyphsSideBySide) {
    Ptr<Node> word = Modules::createWord("koala");
    ASSERT_TRUE(word);
    const auto& glyphs = word->getChildren();
    ASSERT_EQ(glyphs.size(), 5u);
    EXPECT_EQ(imageOf(glyphs[0]), "modules_character_capital_cursive_k_us.png");
    EXPECT_EQ(imageOf(glyphs[4]), "modules_character_lowercase_cursive_a_us.png");

    float height = 265 * SCALE;
    // Widths keep the picture's proportions at the common height of 207.03: 30 / 53 of it is
    // 117.19 for the capital, 22 / 53 is 85.94 for each other letter.
    float capitalW = CAPITAL_CURSIVE.w * height / CAPITAL_CURSIVE.h;
    float lowerW = LOWERCASE_CURSIVE.w * height / LOWERCASE_CURSIVE.h;
    EXPECT_EQ(word->getAnchorPoint(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(word->getPositionX(), 85);
    EXPECT_FLOAT_EQ(word->getPositionY(), (492 - 108) * SCALE);
    EXPECT_FLOAT_EQ(word->getContentSize().height, height);
    // Five glyphs have four gaps of 2 unscaled points and none after the last: 117.19 + 343.75 + 8
    // = 468.94.
    EXPECT_NEAR(word->getContentSize().width, capitalW + 4 * lowerW + 4 * 2, 1e-3);
    float x = 0;
    for (const auto& g : glyphs) {
        EXPECT_NEAR(g->getPositionX(), x, 1e-3);
        EXPECT_FLOAT_EQ(g->getPositionY(), 0);
        EXPECT_FLOAT_EQ(g->getBoundingBox().size.height, height);
        x += g->getBoundingBox().size.width + 2;
    }
}

TEST_F(GlyphBuilding, AWordSkipsCharactersWithoutGlyphs) {
    useLanguage("fr");
    // Neither of the two UTF-8 bytes of é has a glyph, nor has the space, so four bytes leave one
    // child.
    Ptr<Node> word = Modules::createWord("é t", false, 100, false, 5);
    ASSERT_EQ(word->getChildrenCount(), 1u);
    // The first glyph of the text is the capital one; 't' is not first.
    EXPECT_EQ(imageOf(word->getChildren()[0]), "modules_character_lowercase_script_t.png");
    EXPECT_EQ(word->getPosition(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(word->getChildren()[0]->getPositionY(), 0);
}

TEST_F(GlyphBuilding, NumbersAreOneDigitOrPrintDigitsSevenPointsApart) {
    Ptr<Node> five = Modules::createNumber(5);
    // A single digit comes back as the sprite itself, with no node around it.
    ASSERT_TRUE(dynamic_cast<Sprite*>(five.get()));
    EXPECT_EQ(imageOf(five), "modules_character_number_5_us.png");
    EXPECT_EQ(five->getPosition(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(five->getBoundingBox().size.height, 80 * SCALE);

    Ptr<Node> number = Modules::createNumber(42);
    ASSERT_FALSE(dynamic_cast<Sprite*>(number.get()));
    EXPECT_EQ(number->getPosition(), Vec2(0, 0));
    const auto& digits = number->getChildren();
    ASSERT_EQ(digits.size(), 2u);
    EXPECT_EQ(imageOf(digits[0]), "modules_character_number_4_us.png");
    EXPECT_EQ(imageOf(digits[1]), "modules_character_number_2_us.png");
    // A digit is 20 * 62.5 / 28 = 44.64 wide, so the second starts at 51.64 and the whole number
    // is 96.29 wide.
    float digitW = DIGIT.w * 80 * SCALE / DIGIT.h;
    EXPECT_EQ(digits[0]->getPosition(), Vec2(0, 0));
    EXPECT_NEAR(digits[1]->getPositionX(), digitW + 7, 1e-3);
    EXPECT_FLOAT_EQ(digits[1]->getPositionY(), 0);
    EXPECT_NEAR(number->getContentSize().width, 2 * digitW + 7, 1e-3);
    EXPECT_FLOAT_EQ(number->getContentSize().height, 80 * SCALE);

    // The inner zeros must keep their places, and 0 itself must still give a digit rather than an
    // empty node.
    EXPECT_EQ(Modules::createNumber(998001)->getChildrenCount(), 6u);
    EXPECT_EQ(imageOf(Modules::createNumber(0)), "modules_character_number_0_us.png");
}

} // namespace
