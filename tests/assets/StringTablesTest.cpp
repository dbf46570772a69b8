// The two string tables: what the loader keeps of them parses, every key the app asks
// for is a string, and every character can be drawn with the label font.
#include "assets/ResourceTree.h"
#include "engine/core/Utf8.h"
#include "support/StringKeys.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <string>
#include <vector>

namespace test {
namespace {

// The parameter is a file name under "languages", so each test below runs once per table.
class StringTable : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const auto root = resourceRoot();
        ASSERT_FALSE(root.empty()) << "TABRIO_RESOURCES names no resource tree";
        const auto file = readText(root / "languages" / GetParam());
        ASSERT_TRUE(file) << GetParam();
        text = *file;
    }
    std::string text;
};

TEST_P(StringTable, ClosesItsObjectAtTheFirstBrace) {
    // The loader keeps the text up to the first "}", so nothing may hide one earlier.
    const size_t brace = text.find('}');
    ASSERT_NE(brace, std::string::npos);
    // Only white space may follow. A "}" inside a string or a nested object would come first and
    // leave other text after it, which fails here.
    EXPECT_EQ(text.find_first_not_of(" \t\r\n", brace + 1), std::string::npos);
}

TEST_P(StringTable, WhatTheLoaderKeepsHoldsEveryKeyAsText) {
    // The + 1 keeps the brace itself. Without any brace, npos + 1 wraps to 0 and the empty text
    // fails to parse.
    const std::string kept = text.substr(0, text.find('}') + 1);
    rapidjson::Document doc;
    // The flag makes the parser reject malformed UTF-8, which it otherwise lets through.
    doc.Parse<rapidjson::kParseValidateEncodingFlag>(kept.c_str(), kept.size());
    ASSERT_FALSE(doc.HasParseError()) << rapidjson::GetParseError_En(doc.GetParseError());
    ASSERT_TRUE(doc.IsObject());
    for (const std::string& key : stringKeys()) {
        const auto member = doc.FindMember(key.c_str());
        ASSERT_NE(member, doc.MemberEnd()) << key;
        ASSERT_TRUE(member->value.IsString()) << key;
        EXPECT_GT(member->value.GetStringLength(), 0u) << key;
    }
    // Since each key was found above, equal counts mean there are no extra ones. RapidJSON keeps
    // repeated members, so a key written twice also fails.
    EXPECT_EQ(doc.MemberCount(), stringKeys().size()) << "a key nobody asks for";
}

TEST_P(StringTable, ParentQuestionHasOnePlaceholderForTheSquare) {
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    ASSERT_TRUE(doc.IsObject());
    const std::string label = doc["parent_label"].GetString();
    const size_t at = label.find("%d");
    ASSERT_NE(at, std::string::npos);
    // Rejects any later percent sign, even an escaped "%%"; the next check rules out one before
    // the placeholder.
    EXPECT_EQ(label.find('%', at + 1), std::string::npos) << "a second conversion";
    EXPECT_EQ(label.find('%'), at);
}

TEST_P(StringTable, EveryCharacterHasAGlyphInTheLabelFont) {
    const auto font = resourceRoot() / "fonts" / "Chocolate Covered Raindrops.ttf";
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(library, font.string().c_str(), 0, &face), 0);
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    ASSERT_TRUE(doc.IsObject());
    const rapidjson::Value& root = doc;
    for (const auto& member : root.GetObject()) {
        const std::string value = member.value.GetString();
        for (char32_t c : engine::decodeUtf8(value)) {
            // Line feeds are exempt, since a font need not have a glyph for them.
            if (c != U'\n') {
                // Index 0 is what FreeType returns for a character the font lacks.
                EXPECT_NE(FT_Get_Char_Index(face, c), 0u)
                    << member.name.GetString() << ": U+" << std::hex << static_cast<int>(c);
            }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

// GoogleTest allows only letters, digits and underscores in these names, so the dot of "fr.json"
// has to go. The first two letters must differ between files, as the names have to be unique.
INSTANTIATE_TEST_SUITE_P(Languages, StringTable, ::testing::Values("fr.json", "en.json"),
                         [](const auto& info) { return std::string(info.param).substr(0, 2); });

} // namespace
} // namespace test
