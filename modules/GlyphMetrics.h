// The glyph pictures of digits and letters: their file names, and their design heights
// and places on the handwriting ruling, in points of a screen 768 points high.
#pragma once

#include <string>

class GlyphMetrics {
public:
    GlyphMetrics() = delete;

    // Only '0'-'9' and 'a'-'z' have glyphs; capitals are the lower-case letter drawn
    // with the capital flag.
    static bool hasGlyph(char c);
    // Digits and cursive letters are drawn the French or the American way; print
    // letters are the same everywhere. Empty when c has no glyph.
    static std::string imageName(char c, bool capital, bool cursive, bool french);
    static float defaultHeight(char c, bool cursive);
    // A glyph placed on the ruling stands at (LINE_X, lineY - lineOffset): the offset
    // lowers the picture so that its baseline falls on the line.
    static constexpr float LINE_X = 85;
    static float lineY(char c, bool cursive);
    static float lineOffset(char c, bool capital, bool cursive);
    // Whether the device writes the French way (the same test as the string tables).
    static bool isFrenchDevice();
};
