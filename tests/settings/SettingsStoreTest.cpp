// Every preference: its key, its default on a fresh store, and its value kept across a
// restart of the key-value store.
#include "engine/platform/KeyValueStore.h"
#include "host/HostActivity.h"
#include "host/RecordingHost.h"
#include "settings/Settings.h"
#include "support/StoreFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <variant>
#include <vector>

using engine::KeyValueStore;

namespace {

using Value = std::variant<bool, int, float>;

// One row of the table the tests loop over. Accessors of different types fit in one row because
// their values travel as a variant. Two variants are equal only if they hold the same type, so an
// int 1 never passes for a bool true.
struct Preference {
    std::string name; // the key's text, spelled out independently of the constant
    const char* key;
    std::function<Value()> get;
    std::function<void(Value)> set;
    Value defaultValue;
    Value changed; // a value other than the default
};

// T comes from the setter's parameter. A row whose value has another type makes std::get throw, so
// the test fails instead of storing a converted value.
template <typename T> std::function<void(Value)> setter(void (*set)(T)) {
    return [set](Value v) { set(std::get<T>(v)); };
}
// The accessor's own return type decides what the variant holds, so a bool getter gives a bool and
// a float getter a float.
template <typename T> std::function<Value()> getter(T (*get)()) {
    return [get]() -> Value { return get(); };
}

// #KEY turns the constant's name into text just as it is spelled in the row, while the plain KEY
// gives the constant's value; the two can therefore be compared. Float values need their f: 6.0 is
// a double, which the variant does not take, and would not compile.
#define PREFERENCE(KEY, GET, SET, DEFAULT, CHANGED)                                                \
    Preference {                                                                                   \
#KEY, KEY, getter(&Settings::GET), setter(&Settings::SET), Value(DEFAULT), Value(CHANGED)  \
    }

// Built on the first call and shared by all tests. A new preference needs only a row here to be
// covered by each loop below. The chalk colours are a list, which the variant cannot hold, so they
// have a test of their own.
const std::vector<Preference>& preferences() {
    static const std::vector<Preference> table = {
        PREFERENCE(SETTINGS_BACKGROUND_DARK, isBackgroundDark, setBackgroundDark, true, false),
        PREFERENCE(SETTINGS_SOUND_ENABLED, isSoundEnabled, setSoundEnabled, true, false),
        PREFERENCE(SETTINGS_UNDOREDO_ENABLED, isUndoRedoEnabled, setUndoRedoEnabled, false, true),
        PREFERENCE(SETTINGS_FRAME_TYPE, getFrameType, setFrameType, Settings::FRAME_LARGE,
                   Settings::FRAME_NONE),
        PREFERENCE(SETTINGS_WET_SPONGE, isWetSpongeEnabled, setWetSpongeEnabled, false, true),
        PREFERENCE(SETTINGS_MOVING_SPONGE, isSpongeMovingEnabled, setSpongeMovingEnabled, true,
                   false),
        PREFERENCE(SETTINGS_BACKGROUND_TYPE, getBackgroundType, setBackgroundType,
                   Settings::RULING_PLAIN, Settings::RULING_HANDWRITING),
        PREFERENCE(SETTINGS_PARENT_MODE_ENABLED, isParentModeEnabled, setParentModeEnabled, false,
                   true),
        PREFERENCE(SETTINGS_SHARING_ENABLED, isSharingEnabled, setSharingEnabled, true, false),
        PREFERENCE(SETTINGS_OPENSAVE_ENABLED, isOpenSaveEnabled, setOpenSaveEnabled, true, false),
        PREFERENCE(SETTINGS_TRACE_STARS_ENABLED, isTraceStarsEnabled, setTraceStarsEnabled, true,
                   false),
        PREFERENCE(SETTINGS_CHALK_STROKE_WIDTH, chalkGetStrokeWidth, chalkSetStrokeWidth, 6.0f,
                   8.5f),
        PREFERENCE(SETTINGS_CHALK_STROKE_OPACITY, chalkGetStrokeOpacity, chalkSetStrokeOpacity,
                   0.1f, 0.75f),
        PREFERENCE(SETTINGS_CHALK_ERASER_STROKE_WIDTH, chalkGetEraserStrokeWidth,
                   chalkSetEraserStrokeWidth, 75.0f, 40.25f),
        PREFERENCE(SETTINGS_CHALK_ANGLE, chalkGetAngle, chalkSetAngle, 0.0f, -30.5f),
        PREFERENCE(SETTINGS_MODULES_SHOWN, modulesAreShown, modulesSetShown, true, false),
        PREFERENCE(SETTINGS_MODULES_CHANGE_BACKGROUND, modulesDidChangeBackground,
                   modulesSetChangeBackground, true, false),
        PREFERENCE(SETTINGS_MODULES_MATH_DIFFICULTY, modulesMathGetDifficulty,
                   modulesMathSetDifficulty, 1, 3),
        PREFERENCE(SETTINGS_MODULES_MATH_DIFFICULTY_ENABLED, modulesMathIsDifficultyEnabled,
                   modulesMathSetDifficultyEnabled, true, false),
        PREFERENCE(SETTINGS_MODULES_MATH_RESULTS_ENABLED, modulesMathIsResultsEnabled,
                   modulesMathSetResultsEnabled, true, false),
        PREFERENCE(SETTINGS_MODULES_MATH_MULTITABLE_ENABLED, modulesMathIsMultiTableEnabled,
                   modulesMathSetMultiTableEnabled, true, false),
    };
    return table;
}

// What the store itself holds under `key`, read with the type of `like`.
Value stored(const std::string& key, const Value& like) {
    KeyValueStore& store = KeyValueStore::getInstance();
    return std::visit(
        [&](auto v) -> Value {
            using T = decltype(v);
            // The fallback is always different from the value asked about: the opposite bool, or
            // 1000 more, such as 1003 for 3. A key missing from the store therefore shows as a
            // mismatch and cannot pass by luck.
            if constexpr (std::is_same_v<T, bool>) {
                return store.getBoolForKey(key, !v);
            } else if constexpr (std::is_same_v<T, int>) {
                return store.getIntegerForKey(key, v + 1000);
            } else {
                return store.getFloatForKey(key, v + 1000);
            }
        },
        like);
}

using SettingsStore = test::StoreFixture;

} // namespace

TEST_F(SettingsStore, KeyConstantsHoldTheirOwnNames) {
    for (const Preference& p : preferences()) {
        // One side is a std::string, so this compares the text and not the pointers. A changed
        // text would leave values already stored under the old key unread.
        EXPECT_EQ(p.key, p.name);
    }
    EXPECT_STREQ(SETTINGS_CHALK_COLORS, "SETTINGS_CHALK_COLORS");
    // The separator is part of the stored text of the colours, so changing it would change how
    // lists already kept are split.
    EXPECT_STREQ(SETTINGS_CHALK_COLORS_SEPARATOR, ";");
}

TEST_F(SettingsStore, TypesKeepTheNumbersStoredSettingsHold) {
    struct StoredType {
        const char* name;
        int constant;
        int stored; // the number settings already written hold for it
    };
    // The numbers are written out because they are what a store contains. Inserting a type in the
    // middle would shift the later ones, and a stored 4, now the handwriting ruling, would mean
    // another one.
    const StoredType types[] = {
        {"FRAME_NONE", Settings::FRAME_NONE, 0},
        {"FRAME_SMALL", Settings::FRAME_SMALL, 1},
        {"FRAME_LARGE", Settings::FRAME_LARGE, 2},
        {"RULING_NONE", Settings::RULING_NONE, 0},
        {"RULING_PLAIN", Settings::RULING_PLAIN, 1},
        {"RULING_SMALL_GRID", Settings::RULING_SMALL_GRID, 2},
        {"RULING_LARGE_GRID", Settings::RULING_LARGE_GRID, 3},
        {"RULING_HANDWRITING", Settings::RULING_HANDWRITING, 4},
        {"RULING_LINES", Settings::RULING_LINES, 5},
    };
    for (const StoredType& t : types) {
        EXPECT_EQ(t.constant, t.stored) << t.name;
    }
}

TEST_F(SettingsStore, FreshStoreGivesEveryDefault) {
    for (const Preference& p : preferences()) {
        EXPECT_EQ(p.get(), p.defaultValue) << p.name;
    }
    // The default opacity of 0.1 gives 0.1 * 255 = 25.5, and the fraction is dropped.
    EXPECT_EQ(Settings::chalkGetStrokeOpacityHex(), 25);
}

TEST_F(SettingsStore, GettersReadTheStoreEveryTime) {
    for (const Preference& p : preferences()) {
        std::visit(
            [&](auto v) {
                // Writes to the store directly, past the setters and under the spelled-out key. A
                // getter that kept an earlier value, or read another key, would not return the new
                // one.
                KeyValueStore& store = KeyValueStore::getInstance();
                using T = decltype(v);
                if constexpr (std::is_same_v<T, bool>) {
                    store.setBoolForKey(p.name, v);
                } else if constexpr (std::is_same_v<T, int>) {
                    store.setIntegerForKey(p.name, v);
                } else {
                    store.setFloatForKey(p.name, v);
                }
            },
            p.changed);
        EXPECT_EQ(p.get(), p.changed) << p.name;
    }
}

TEST_F(SettingsStore, EverySetterIsReadBackAtOnceAndAfterARestart) {
    for (const Preference& p : preferences()) {
        p.set(p.changed);
        EXPECT_EQ(p.get(), p.changed) << p.name;
        // The getter alone could agree with a setter that uses the same wrong key, so the store is
        // also asked under the spelled-out name.
        EXPECT_EQ(stored(p.name, p.changed), p.changed) << p.name;
    }
    restart();
    // Read only after every setter ran, so a setter writing another's key shows here.
    for (const Preference& p : preferences()) {
        EXPECT_EQ(p.get(), p.changed) << p.name;
    }
    // The way back matters too: a default must be written over the changed value. A setter that
    // skipped defaults would leave the old value to reappear after the restart.
    for (const Preference& p : preferences()) {
        p.set(p.defaultValue);
    }
    restart();
    for (const Preference& p : preferences()) {
        EXPECT_EQ(p.get(), p.defaultValue) << p.name;
    }
}

TEST_F(SettingsStore, ChalkColorsAreKeptAcrossARestart) {
    std::vector<engine::Color3B> colors = {{1, 2, 3}, {250, 128, 0}};
    Settings::chalkSetColors(colors);
    restart();
    EXPECT_EQ(Settings::chalkGetColors(), colors);
    // Each colour is six uppercase hex digits in the order red, green, blue, with leading zeros
    // kept: 1, 2, 3 becomes 010203 and 250, 128, 0 becomes FA8000. The separator stands between
    // colours and not after the last.
    EXPECT_EQ(KeyValueStore::getInstance().getStringForKey("SETTINGS_CHALK_COLORS", ""),
              "010203;FA8000");
}

// These values do not depend on what is stored, so the test runs without the store fixture. The
// default width of 6 lies inside the limits, and the default opacity of 0.1 is the lower limit
// itself.
TEST(SettingsConstants, ChalkLimitsAndFont) {
    EXPECT_FLOAT_EQ(Settings::chalkGetMinStrokeWidth(), 2.0f);
    EXPECT_FLOAT_EQ(Settings::chalkGetMaxStrokeWidth(), 10.0f);
    EXPECT_FLOAT_EQ(Settings::chalkGetMinStrokeOpacity(), 0.1f);
    EXPECT_FLOAT_EQ(Settings::chalkGetMaxStrokeOpacity(), 1.0f);
    EXPECT_EQ(Settings::getFontName(), "fonts/Chocolate Covered Raindrops.ttf");
}

TEST_F(SettingsStore, OpacityBecomesTheStampAlpha) {
    struct Case {
        float opacity;
        int alpha;
    };
    const Case cases[] = {
        {0.1f, 25},  {1.0f, 255},
        {0.5f, 127}, {0.0f, 0},
        {2.0f, 254}, // the low 8 bits of 510
        {-0.5f, 0},  {std::numeric_limits<float>::infinity(), 255},
    };
    // The opacity is multiplied by 255 and the fraction dropped, so 0.5 gives 127.5 and then 127.
    // The slider limits are not applied on this path: 0 gives alpha 0 though the minimum is 0.1.
    // Out-of-range values differ in their result: 2.0 keeps the low byte of 510, a negative one
    // gives 0 and infinity 255.
    for (const Case& c : cases) {
        Settings::chalkSetStrokeOpacity(c.opacity);
        EXPECT_EQ(Settings::chalkGetStrokeOpacityHex(), c.alpha) << c.opacity;
    }
}

TEST(SettingsHost, ToastAndLoadingGoToTheHostActivity) {
    auto recorder = std::make_shared<host::RecordingHost>();
    // The backend is shared by the whole process, so it is taken out again after the three calls
    // and before the checks. The local pointer keeps the recorder alive to be read.
    host::HostActivity::setBackend(recorder);
    Settings::showToast("Hold a chalk to change its colour", false);
    Settings::showLoading();
    Settings::hideLoading();
    host::HostActivity::setBackend(nullptr);

    using host::HostCall;
    // Comparing the whole list also checks the order and that no further call was made. The
    // descriptors are in JNI form: the toast takes a string and a boolean and returns nothing, the
    // other two take no arguments.
    EXPECT_EQ(recorder->calls(),
              (std::vector<HostCall>{{"fromCPPToast",
                                      "(Ljava/lang/String;Z)V",
                                      {std::string("Hold a chalk to change its colour"), false}},
                                     {"fromCPPShowLoading", "()V", {}},
                                     {"fromCPPHideLoading", "()V", {}}}));
}
