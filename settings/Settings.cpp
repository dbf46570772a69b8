// Reads and writes each preference straight through the engine's key-value store, and
// converts the chalk tray's colour list to and from its stored text.
#include "settings/Settings.h"

#include "engine/platform/KeyValueStore.h"
#include "settings/SettingsStoreEvents.h"

#include <cmath>
#include <cstdio>

namespace {

// Six digits a colour, joined by the character that SETTINGS_CHALK_COLORS_SEPARATOR holds;
// chalkGetColors parses this text exactly as it parses a stored list, so both must keep the same
// format.
constexpr char DEFAULT_CHALK_COLORS[] = "FFFFFF;FF6E6E;89B1FF;84B184;FDFF83;9F6FCF";

// Every read and write in this file goes through here, so whichever preference is touched first
// opens the store with the event handler already in place.
engine::KeyValueStore& store() {
    // Before the store opens (again after a reset of the process), so that damage found
    // there is reported too.
    if (!engine::KeyValueStore::existingInstance()) {
        engine::KeyValueStore::setOnEvent(&settingsStoreEvent);
    }
    return engine::KeyValueStore::getInstance();
}

// Where stored values could not all be read, a missing gate setting may have closed the
// parental gate: its default then keeps the gate closed.
bool valuesMayBeLost() {
    return store().mayHaveLostValues();
}

bool getBool(const char* key, bool defaultValue) {
    return store().getBoolForKey(key, defaultValue);
}
int getInt(const char* key, int defaultValue) {
    return store().getIntegerForKey(key, defaultValue);
}
float getFloat(const char* key, float defaultValue) {
    return store().getFloatForKey(key, defaultValue);
}

// Every change is flushed at once: there is no orderly shutdown to save it later.
void setBool(const char* key, bool value) {
    store().setBoolForKey(key, value);
    store().flush();
}
void setInt(const char* key, int value) {
    store().setIntegerForKey(key, value);
    store().flush();
}
void setFloat(const char* key, float value) {
    store().setFloatForKey(key, value);
    store().flush();
}

// -1 when `c` is not a hexadecimal digit.
int hexDigit(char c) {
    // Each range is shifted to its value: 'b' gives 1 + 10 = 11, and 'B' gives the same.
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads text[at] and text[at + 1] without a bounds check, so the caller must make sure that both
// exist. One bad digit zeroes the whole pair: "G5" gives 0, not 5.
uint8_t hexPair(const std::string& text, size_t at) {
    int high = hexDigit(text[at]);
    int low = hexDigit(text[at + 1]);
    if (high < 0 || low < 0) {
        return 0;
    }
    // "6E" gives 6 * 16 + 14 = 110; the largest pair, "FF", gives 255, so the result always fits
    // the byte.
    return static_cast<uint8_t>(high * 16 + low);
}

} // namespace

bool Settings::isBackgroundDark() {
    return getBool(SETTINGS_BACKGROUND_DARK, true);
}
void Settings::setBackgroundDark(bool dark) {
    setBool(SETTINGS_BACKGROUND_DARK, dark);
}
// The stored number is returned as it is, without a check against the FRAME_ constants, so a
// caller that switches on it must cope with other values.
int Settings::getFrameType() {
    return getInt(SETTINGS_FRAME_TYPE, FRAME_LARGE);
}
void Settings::setFrameType(int type) {
    setInt(SETTINGS_FRAME_TYPE, type);
}
int Settings::getBackgroundType() {
    // The default is RULING_PLAIN rather than RULING_NONE: the board looks the same, but the
    // settings page then shows a ruling as chosen.
    return getInt(SETTINGS_BACKGROUND_TYPE, RULING_PLAIN);
}
void Settings::setBackgroundType(int type) {
    setInt(SETTINGS_BACKGROUND_TYPE, type);
}

bool Settings::isSoundEnabled() {
    return getBool(SETTINGS_SOUND_ENABLED, true);
}
void Settings::setSoundEnabled(bool enabled) {
    setBool(SETTINGS_SOUND_ENABLED, enabled);
}
bool Settings::isUndoRedoEnabled() {
    return getBool(SETTINGS_UNDOREDO_ENABLED, false);
}
void Settings::setUndoRedoEnabled(bool enabled) {
    setBool(SETTINGS_UNDOREDO_ENABLED, enabled);
}
bool Settings::isWetSpongeEnabled() {
    return getBool(SETTINGS_WET_SPONGE, false);
}
void Settings::setWetSpongeEnabled(bool enabled) {
    setBool(SETTINGS_WET_SPONGE, enabled);
}
bool Settings::isSpongeMovingEnabled() {
    return getBool(SETTINGS_MOVING_SPONGE, true);
}
void Settings::setSpongeMovingEnabled(bool enabled) {
    setBool(SETTINGS_MOVING_SPONGE, enabled);
}

bool Settings::isParentModeEnabled() {
    // The default is worked out at each call: a missing value reads false from an intact store and
    // true from one that may have lost values.
    return getBool(SETTINGS_PARENT_MODE_ENABLED, valuesMayBeLost());
}
void Settings::setParentModeEnabled(bool enabled) {
    setBool(SETTINGS_PARENT_MODE_ENABLED, enabled);
}
bool Settings::isSharingEnabled() {
    // True is already the gated answer here, so this default needs no check for lost values.
    return getBool(SETTINGS_SHARING_ENABLED, true);
}
void Settings::setSharingEnabled(bool enabled) {
    setBool(SETTINGS_SHARING_ENABLED, enabled);
}
bool Settings::isOpenSaveEnabled() {
    // Negated because true means passing without the gate here: when values may be lost, a missing
    // setting must read false to keep the gate closed.
    return getBool(SETTINGS_OPENSAVE_ENABLED, !valuesMayBeLost());
}
void Settings::setOpenSaveEnabled(bool enabled) {
    setBool(SETTINGS_OPENSAVE_ENABLED, enabled);
}
bool Settings::isTraceStarsEnabled() {
    return getBool(SETTINGS_TRACE_STARS_ENABLED, true);
}
void Settings::setTraceStarsEnabled(bool enabled) {
    setBool(SETTINGS_TRACE_STARS_ENABLED, enabled);
}

// Parses the stored text at each call. A malformed piece becomes black instead of being dropped,
// so later colours keep their index: "FFFFFF;zz;89B1FF" gives white, black and blue. The result
// has at least one colour, since a non-empty text yields at least one piece.
std::vector<engine::Color3B> Settings::chalkGetColors() {
    std::string text = store().getStringForKey(SETTINGS_CHALK_COLORS, "");
    if (text.empty()) {
        // An empty text means either that nothing was stored or that an empty list was saved; both
        // bring the default colours back.
        text = DEFAULT_CHALK_COLORS;
    }
    std::vector<engine::Color3B> colors;
    for (const std::string& piece :
         convertStringToStringArray(text, SETTINGS_CHALK_COLORS_SEPARATOR)) {
        colors.push_back(convertHexStringToColor(piece));
    }
    return colors;
}

// Replaces the whole list, held as one string under one key, so the order of `colors` becomes the
// tray order. An empty vector is stored as "", which reads back as the defaults.
void Settings::chalkSetColors(const std::vector<engine::Color3B>& colors) {
    std::vector<std::string> pieces;
    pieces.reserve(colors.size());
    for (engine::Color3B color : colors) {
        pieces.push_back(convertColorToHexString(color));
    }
    store().setStringForKey(SETTINGS_CHALK_COLORS,
                            convertStringArrayToString(pieces, SETTINGS_CHALK_COLORS_SEPARATOR));
    store().flush();
}

// Reads the whole list, changes one entry and writes everything back. With nothing stored yet,
// this also stores the five untouched defaults.
void Settings::chalkSetColor(engine::Color3B color, int index) {
    std::vector<engine::Color3B> colors = chalkGetColors();
    // A negative index, taken as unsigned, is past the end as well.
    if (static_cast<size_t>(static_cast<unsigned>(index)) < colors.size()) {
        colors[static_cast<size_t>(index)] = color;
    } else {
        // The new colour lands at the end, whatever the index was: index 9 on a list of six puts
        // it at position 6.
        colors.push_back(color);
    }
    chalkSetColors(colors);
}

float Settings::chalkGetStrokeWidth() {
    // The default is the middle of the limits: 2 + (10 - 2) / 2 = 6.
    return getFloat(SETTINGS_CHALK_STROKE_WIDTH,
                    chalkGetMinStrokeWidth() +
                        (chalkGetMaxStrokeWidth() - chalkGetMinStrokeWidth()) / 2);
}
void Settings::chalkSetStrokeWidth(float width) {
    setFloat(SETTINGS_CHALK_STROKE_WIDTH, width);
}
float Settings::chalkGetStrokeOpacity() {
    return getFloat(SETTINGS_CHALK_STROKE_OPACITY, chalkGetMinStrokeOpacity());
}
void Settings::chalkSetStrokeOpacity(float opacity) {
    setFloat(SETTINGS_CHALK_STROKE_OPACITY, opacity);
}

uint8_t Settings::chalkGetStrokeOpacityHex() {
    // The default opacity 0.1 gives 25.5, truncated to 25; 1.0 gives exactly 255.
    float alpha = std::trunc(chalkGetStrokeOpacity() * 255);
    // Converting a negative, non-finite or huge value to an unsigned integer is
    // undefined; a stored value that far out of range reads as transparent or opaque.
    if (!(alpha > 0)) {
        // The negated test also catches NaN, for which every ordering comparison is false.
        return 0;
    }
    // 4294967296 is 2^32, the first value a uint32_t cannot hold; infinity is caught here too, so
    // the cast below only sees values it can represent.
    if (alpha >= 4294967296.0f) {
        return 255;
    }
    // Values from 256 up to that bound keep their low 8 bits and are not capped at 255: an opacity
    // of 1.5 gives 382, which becomes 126.
    return static_cast<uint8_t>(static_cast<uint32_t>(alpha) & 0xFF);
}

float Settings::chalkGetEraserStrokeWidth() {
    // The eraser has its own key and default; the chalk width limits of 2 to 10 do not apply to
    // it.
    return getFloat(SETTINGS_CHALK_ERASER_STROKE_WIDTH, 75.0f);
}
void Settings::chalkSetEraserStrokeWidth(float width) {
    setFloat(SETTINGS_CHALK_ERASER_STROKE_WIDTH, width);
}
float Settings::chalkGetAngle() {
    return getFloat(SETTINGS_CHALK_ANGLE, 0.0f);
}
void Settings::chalkSetAngle(float angle) {
    setFloat(SETTINGS_CHALK_ANGLE, angle);
}

bool Settings::modulesAreShown() {
    return getBool(SETTINGS_MODULES_SHOWN, true);
}
void Settings::modulesSetShown(bool shown) {
    setBool(SETTINGS_MODULES_SHOWN, shown);
}
bool Settings::modulesDidChangeBackground() {
    return getBool(SETTINGS_MODULES_CHANGE_BACKGROUND, true);
}
void Settings::modulesSetChangeBackground(bool changed) {
    setBool(SETTINGS_MODULES_CHANGE_BACKGROUND, changed);
}
// As with the frame type, the stored number comes back unchecked.
int Settings::modulesMathGetDifficulty() {
    return getInt(SETTINGS_MODULES_MATH_DIFFICULTY, 1);
}
void Settings::modulesMathSetDifficulty(int difficulty) {
    setInt(SETTINGS_MODULES_MATH_DIFFICULTY, difficulty);
}
bool Settings::modulesMathIsDifficultyEnabled() {
    return getBool(SETTINGS_MODULES_MATH_DIFFICULTY_ENABLED, true);
}
void Settings::modulesMathSetDifficultyEnabled(bool enabled) {
    setBool(SETTINGS_MODULES_MATH_DIFFICULTY_ENABLED, enabled);
}
bool Settings::modulesMathIsResultsEnabled() {
    return getBool(SETTINGS_MODULES_MATH_RESULTS_ENABLED, true);
}
void Settings::modulesMathSetResultsEnabled(bool enabled) {
    setBool(SETTINGS_MODULES_MATH_RESULTS_ENABLED, enabled);
}
bool Settings::modulesMathIsMultiTableEnabled() {
    return getBool(SETTINGS_MODULES_MATH_MULTITABLE_ENABLED, true);
}
void Settings::modulesMathSetMultiTableEnabled(bool enabled) {
    setBool(SETTINGS_MODULES_MATH_MULTITABLE_ENABLED, enabled);
}

std::string Settings::getFontName() {
    return "fonts/Chocolate Covered Raindrops.ttf";
}

std::string Settings::convertColorToHexString(engine::Color3B color) {
    // Six digits and the terminating zero.
    char text[7];
    // The zero padding keeps each component two digits wide, which the fixed offsets 0, 2 and 4 in
    // convertHexStringToColor rely on: 5 is written "05", and (255, 110, 110) becomes "FF6E6E".
    std::snprintf(text, sizeof text, "%02X%02X%02X", color.r, color.g, color.b);
    return text;
}

engine::Color3B Settings::convertHexStringToColor(const std::string& text) {
    // This length check is what lets hexPair read up to index 5 below.
    if (text.size() <= 5) {
        return engine::Color3B::black();
    }
    // "84B184" gives 132, 177, 132; characters after the sixth are ignored.
    return {hexPair(text, 0), hexPair(text, 2), hexPair(text, 4)};
}

// Items are not escaped, so one that contains the separator would come back as several pieces;
// colours written as hexadecimal digits never contain ";".
std::string Settings::convertStringArrayToString(const std::vector<std::string>& items,
                                                 const std::string& separator) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            text += separator;
        }
        text += items[i];
    }
    return text;
}

// With ";" as separator, "a;;b;" gives "a", "" and "b".
std::vector<std::string> Settings::convertStringToStringArray(const std::string& text,
                                                              const std::string& separator) {
    std::vector<std::string> pieces;
    // An empty separator would never advance; there is nothing to split on.
    if (separator.empty()) {
        if (!text.empty()) {
            pieces.push_back(text);
        }
        return pieces;
    }
    size_t start = 0;
    // A separator at the very end leaves `start` equal to the size, so the loop stops without
    // adding an empty piece.
    while (start < text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            // No separator is left, so the rest of the text is the last piece; the step below then
            // moves `start` past the end and ends the loop.
            end = text.size();
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + separator.size();
    }
    return pieces;
}
