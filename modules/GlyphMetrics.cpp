/*
 * Maps a character and its writing style to a picture name and to the measures that place it on
 * the ruling.
 */
#include "modules/GlyphMetrics.h"

#include "engine/platform/Device.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool GlyphMetrics::hasGlyph(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z');
}

// A cursive French "a" gives "modules_character_lowercase_cursive_a_fr.png", an American 7
// "modules_character_number_7_us.png".
std::string GlyphMetrics::imageName(char c, bool capital, bool cursive, bool french) {
    if (!hasGlyph(c)) {
        return {};
    }
    std::string name = "modules_character_";
    if (isDigit(c)) {
        name += "number_";
    } else {
        name += capital ? "capital_" : "lowercase_";
        name += cursive ? "cursive_" : "script_";
    }
    name += c;
    if (isDigit(c) || cursive) {
        name += french ? "_fr" : "_us";
    }
    return name + ".png";
}

float GlyphMetrics::defaultHeight(char c, bool cursive) {
    return isDigit(c) ? 105 : cursive ? 265 : 138;
}

float GlyphMetrics::lineY(char c, bool cursive) {
    return isDigit(c) || cursive ? 492 : 280;
}

// Subtracted from lineY(): a cursive letter stands at 492 - 108 = 384, a lower-case print letter
// at 280 - 29 = 251.
float GlyphMetrics::lineOffset(char c, bool capital, bool cursive) {
    return isDigit(c) ? 0 : cursive ? 108 : capital ? 26 : 29;
}

bool GlyphMetrics::isFrenchDevice() {
    return engine::Device::getLanguageCode() == "fr";
}
