// The app's persistent preferences: every key of the key-value store with its default,
// the numbers the frame and background types are stored as, the chalk limits, the
// chalk-colour list codec and the font name. Nothing is cached: every getter reads the
// store, every setter writes and flushes it at once.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr char SETTINGS_BACKGROUND_DARK[] = "SETTINGS_BACKGROUND_DARK";
inline constexpr char SETTINGS_SOUND_ENABLED[] = "SETTINGS_SOUND_ENABLED";
inline constexpr char SETTINGS_UNDOREDO_ENABLED[] = "SETTINGS_UNDOREDO_ENABLED";
inline constexpr char SETTINGS_FRAME_TYPE[] = "SETTINGS_FRAME_TYPE";
inline constexpr char SETTINGS_WET_SPONGE[] = "SETTINGS_WET_SPONGE";
inline constexpr char SETTINGS_MOVING_SPONGE[] = "SETTINGS_MOVING_SPONGE";
inline constexpr char SETTINGS_BACKGROUND_TYPE[] = "SETTINGS_BACKGROUND_TYPE";
inline constexpr char SETTINGS_PARENT_MODE_ENABLED[] = "SETTINGS_PARENT_MODE_ENABLED";
inline constexpr char SETTINGS_SHARING_ENABLED[] = "SETTINGS_SHARING_ENABLED";
inline constexpr char SETTINGS_OPENSAVE_ENABLED[] = "SETTINGS_OPENSAVE_ENABLED";
inline constexpr char SETTINGS_TRACE_STARS_ENABLED[] = "SETTINGS_TRACE_STARS_ENABLED";
inline constexpr char SETTINGS_CHALK_COLORS[] = "SETTINGS_CHALK_COLORS";
inline constexpr char SETTINGS_CHALK_COLORS_SEPARATOR[] = ";";
inline constexpr char SETTINGS_CHALK_STROKE_WIDTH[] = "SETTINGS_CHALK_STROKE_WIDTH";
inline constexpr char SETTINGS_CHALK_STROKE_OPACITY[] = "SETTINGS_CHALK_STROKE_OPACITY";
inline constexpr char SETTINGS_CHALK_ERASER_STROKE_WIDTH[] = "SETTINGS_CHALK_ERASER_STROKE_WIDTH";
inline constexpr char SETTINGS_CHALK_ANGLE[] = "SETTINGS_CHALK_ANGLE";
inline constexpr char SETTINGS_MODULES_SHOWN[] = "SETTINGS_MODULES_SHOWN";
inline constexpr char SETTINGS_MODULES_CHANGE_BACKGROUND[] = "SETTINGS_MODULES_CHANGE_BACKGROUND";
inline constexpr char SETTINGS_MODULES_MATH_DIFFICULTY[] = "SETTINGS_MODULES_MATH_DIFFICULTY";
inline constexpr char SETTINGS_MODULES_MATH_DIFFICULTY_ENABLED[] =
    "SETTINGS_MODULES_MATH_DIFFICULTY_ENABLED";
inline constexpr char SETTINGS_MODULES_MATH_RESULTS_ENABLED[] =
    "SETTINGS_MODULES_MATH_RESULTS_ENABLED";
inline constexpr char SETTINGS_MODULES_MATH_MULTITABLE_ENABLED[] =
    "SETTINGS_MODULES_MATH_MULTITABLE_ENABLED";

// Saved drawings: "SETTINGS_SAVE_<slot>.png" and its framed thumbnail
// "SETTINGS_SAVE_THUMBNAIL_<slot>.png", directly in the writable directory.
inline constexpr char SETTINGS_SAVE_FILE_PREFIX[] = "SETTINGS_SAVE_";
inline constexpr char SETTINGS_SAVE_FILE_THUMBNAIL_PREFIX[] = "SETTINGS_SAVE_THUMBNAIL_";
// The slot frame picture; its size is every thumbnail's.
inline constexpr char SETTINGS_SAVE_THUMBNAIL_FRAME[] = "save_thumbnail.png";

class DrawingCanvas;
namespace engine {
class Button;
class Image;
class Sprite;
} // namespace engine

class Settings {
public:
    Settings() = delete;

    // --- board ------------------------------------------------------------------------
    static bool isBackgroundDark();
    static void setBackgroundDark(bool dark);
    // Frame types as stored; settings already written rely on these numbers.
    static constexpr int FRAME_NONE = 0;
    static constexpr int FRAME_SMALL = 1;
    // The large frame carries the title.
    static constexpr int FRAME_LARGE = 2;
    static int getFrameType();
    static void setFrameType(int type);
    // Background types as stored, as fixed: the board's ruling. NONE and PLAIN both
    // show the plain board; NONE is what taking a module's ruling away leaves, and the
    // settings page shows no ruling chosen for it.
    static constexpr int RULING_NONE = 0;
    static constexpr int RULING_PLAIN = 1;
    static constexpr int RULING_SMALL_GRID = 2;
    static constexpr int RULING_LARGE_GRID = 3;
    // Lines to trace letters on, drawn the way the device's language writes them.
    static constexpr int RULING_HANDWRITING = 4;
    static constexpr int RULING_LINES = 5;
    static int getBackgroundType();
    static void setBackgroundType(int type);

    // --- tools ------------------------------------------------------------------------
    static bool isSoundEnabled();
    static void setSoundEnabled(bool enabled);
    static bool isUndoRedoEnabled();
    static void setUndoRedoEnabled(bool enabled);
    static bool isWetSpongeEnabled();
    static void setWetSpongeEnabled(bool enabled);
    static bool isSpongeMovingEnabled();
    static void setSpongeMovingEnabled(bool enabled);

    // --- parent mode ------------------------------------------------------------------
    // Where stored values could not all be read (a damaged or unreadable store), a
    // missing value keeps the parental gate closed: parent mode counts as on, and opening
    // and saving pass the gate.
    static bool isParentModeEnabled();
    static void setParentModeEnabled(bool enabled);
    // With parent mode on, true puts sharing behind the parental gate...
    static bool isSharingEnabled();
    static void setSharingEnabled(bool enabled);
    // ...whereas true lets opening and saving go without it.
    static bool isOpenSaveEnabled();
    static void setOpenSaveEnabled(bool enabled);
    // Stars for how well a writing model was traced.
    static bool isTraceStarsEnabled();
    static void setTraceStarsEnabled(bool enabled);

    // --- chalk ------------------------------------------------------------------------
    // The tray's colours in tray order.
    static std::vector<engine::Color3B> chalkGetColors();
    static void chalkSetColors(const std::vector<engine::Color3B>& colors);
    // Replaces the colour at `index`, or appends it when the index is negative or past
    // the end.
    static void chalkSetColor(engine::Color3B color, int index);

    // Setters do not clamp; the chalk settings overlay keeps values within the limits.
    static float chalkGetStrokeWidth();
    static void chalkSetStrokeWidth(float width);
    static float chalkGetMinStrokeWidth() { return 2.0f; }
    static float chalkGetMaxStrokeWidth() { return 10.0f; }
    static float chalkGetStrokeOpacity();
    static void chalkSetStrokeOpacity(float opacity);
    static float chalkGetMinStrokeOpacity() { return 0.1f; }
    static float chalkGetMaxStrokeOpacity() { return 1.0f; }
    // The opacity as the alpha of a chalk stamp: opacity × 255 truncated, low 8 bits.
    static uint8_t chalkGetStrokeOpacityHex();
    static float chalkGetEraserStrokeWidth();
    static void chalkSetEraserStrokeWidth(float width);
    static float chalkGetAngle();
    static void chalkSetAngle(float angle);

    // --- learning modules -------------------------------------------------------------
    static bool modulesAreShown();
    static void modulesSetShown(bool shown);
    // Set when a module changed the board's ruling, which is then reset.
    static bool modulesDidChangeBackground();
    static void modulesSetChangeBackground(bool changed);
    static int modulesMathGetDifficulty();
    static void modulesMathSetDifficulty(int difficulty);
    static bool modulesMathIsDifficultyEnabled();
    static void modulesMathSetDifficultyEnabled(bool enabled);
    static bool modulesMathIsResultsEnabled();
    static void modulesMathSetResultsEnabled(bool enabled);
    static bool modulesMathIsMultiTableEnabled();
    static void modulesMathSetMultiTableEnabled(bool enabled);

    // The TrueType font of every label.
    static std::string getFontName();

    // --- host activity ----------------------------------------------------------------
    static void showToast(const std::string& text, bool flag);
    static void showLoading();
    static void hideLoading();

    // --- drawing slots ----------------------------------------------------------------
    // Defined in settings/slots (library settings_slots, above canvas): they take the
    // canvas and make widgets.
    //
    // The thumbnail's name when `thumbnail`, else the drawing's; the full path in the
    // writable directory when `fullPath`, else the bare name; "" when `mustExist` and
    // there is no such file.
    static std::string saveGetImageFileName(int slot, bool fullPath, bool thumbnail,
                                            bool mustExist);
    static bool saveExists(int slot);
    // Replaces the canvas's drawing (and empties its history) with the slot's. False, with
    // the canvas untouched, when the slot has no file or the file cannot be decoded.
    static bool load(DrawingCanvas* canvas, int slot);
    // A push button tagged with the slot, built by updateThumbnailButton.
    static engine::Ptr<engine::Button> createThumbnail(int slot, bool save);
    // The frame picture with the slot's drawing stretched over it. In open mode (`save`
    // false) a slot without a drawing it can show is disabled and dimmed.
    static void updateThumbnailButton(engine::Button* button, bool save);
    // Writes the slot's thumbnail (the drawing shrunk into the frame) and returns a sprite
    // showing the same. Empty when the frame picture or the drawing cannot be shown.
    static engine::Ptr<engine::Sprite> save(const engine::Image& image, int slot);
    // Forgets the cached pictures of the slot's files, for when they are rewritten.
    static void saveForgetCachedImages(int slot);
    // Keeps the small picture the save and open menu shows of the slot, from the drawing
    // just written into it, so that the next opening need not decode the file.
    static void saveKeepThumbnail(int slot, const engine::Image& drawing);

    // --- chalk colour list codec ------------------------------------------------------
    // Six upper-case hexadecimal digits, red first.
    static std::string convertColorToHexString(engine::Color3B color);
    // Reads the first six characters as three hexadecimal pairs (either case); a text
    // of five characters or fewer is black, and a pair that is not hexadecimal gives 0.
    static engine::Color3B convertHexStringToColor(const std::string& text);
    static std::string convertStringArrayToString(const std::vector<std::string>& items,
                                                  const std::string& separator);
    // Empty pieces between separators are kept; a separator at the very end adds none.
    static std::vector<std::string> convertStringToStringArray(const std::string& text,
                                                               const std::string& separator);
};
