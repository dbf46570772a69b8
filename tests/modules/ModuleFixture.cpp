/*
 * Prepares the screen, language and files that the glyph, math and writing tests run on, and turns
 * a node into touches at its centre. SetUp starts the engine first, then sets the frame size and
 * English, and ends by pointing the file search at a directory of generated pictures. That
 * directory is made on first use and shared by the later tests of the run, while the font and
 * string tables are written anew for each test. A test that needs another language switches it
 * before it creates its nodes.
 */
#include "ModuleFixture.h"

#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "settings/LanguageManager.h"
#include "settings/Settings.h"

namespace test {

namespace {

// The content size is in the node's own space, so the conversion to world space also brings in
// scaling and the place of its parents.
engine::Vec2 centreOf(engine::Node* node) {
    const auto& size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

// Path and name are joined without a separator, so path() has to end with one.
void writePicture(const TempDir& dir, const std::string& name, int w, int h) {
    ScratchResources::writePicture(dir.path() + name, w, h);
}

// The pictures are the same for every test: written once per run.
const std::string& pictureDirectory() {
    // A static local is built once and lasts to the end of the run; it stands before the flag
    // because the flag's initializer already writes into it.
    static TempDir dir;
    static bool written = [] {
        // Digits and joined letters have a French and a common "us" picture. Print letters have a
        // single one, so they are written outside this loop.
        for (const char* lang : {"fr", "us"}) {
            for (char d = '0'; d <= '9'; ++d) {
                writePicture(dir,
                             std::string("modules_character_number_") + d + "_" + lang + ".png",
                             DIGIT.w, DIGIT.h);
            }
            for (char c = 'a'; c <= 'z'; ++c) {
                std::string suffix = std::string(1, c) + "_" + lang + ".png";
                writePicture(dir, "modules_character_capital_cursive_" + suffix, CAPITAL_CURSIVE.w,
                             CAPITAL_CURSIVE.h);
                writePicture(dir, "modules_character_lowercase_cursive_" + suffix,
                             LOWERCASE_CURSIVE.w, LOWERCASE_CURSIVE.h);
            }
        }
        for (char c = 'a'; c <= 'z'; ++c) {
            writePicture(dir, std::string("modules_character_capital_script_") + c + ".png",
                         CAPITAL_SCRIPT.w, CAPITAL_SCRIPT.h);
            writePicture(dir, std::string("modules_character_lowercase_script_") + c + ".png",
                         LOWERCASE_SCRIPT.w, LOWERCASE_SCRIPT.h);
        }
        writePicture(dir, "module_math_calculation_bar.png", 400, 5);
        writePicture(dir, "module_math_calculation_div_fr.png", 100, 163);
        writePicture(dir, "module_math_calculation_div_us.png", 120, 65);
        writePicture(dir, "module_math_calculation_plus.png", 47, 47);
        writePicture(dir, "module_math_calculation_minus.png", 47, 10);
        writePicture(dir, "module_math_calculation_multi.png", 40, 40);
        writePicture(dir, "module_math_button_star_off.png", 40, 40);
        writePicture(dir, "module_math_button_star_on.png", 36, 36);
        writePicture(dir, "module_math_button_result.png", 60, 40);
        writePicture(dir, "module_math_button_multiTable.png", 50, 50);
        // The spelling has to match the name the module asks for, letter for letter.
        writePicture(dir, "module_math_mutipliTable.png", 300, 400);
        writePicture(dir, "module_button_next.png", 60, 50);
        return true;
    }();
    (void)written;
    return dir.path();
}

} // namespace

void ModuleFixture::SetUp() {
    EngineFixture::SetUp();
    runner().setFrameSize({1024, 600});
    // Also undoes a switch to French made by the test before.
    useLanguage("en");
    resources.font(Settings::getFontName());
    resources.write("languages/en.json", R"({"modules_math_difficulty": "Difficulty"})");
    resources.write("languages/fr.json", R"({"modules_math_difficulty": "Difficulté"})");
    engine::FileUtils::getInstance().setSearchPaths({pictureDirectory()});
}

void ModuleFixture::useLanguage(const std::string& code) {
    // The override comes before the old table is dropped, so that a table loaded afterwards finds
    // the new code.
    engine::Device::setLanguageOverride(code);
    LanguageManager::destroyInstance();
}

std::string ModuleFixture::imageOf(const engine::Node* node) {
    // A cast of null gives null, so a missing node also yields an empty name.
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite ? sprite->getFileName() : std::string();
}

void ModuleFixture::press(engine::Node* node, int finger) {
    runner().getEventDispatcher().touchBegan(finger, centreOf(node));
}

// The centre is worked out again here, so a node that moved since the press is still hit. The
// finger must be the one that pressed.
void ModuleFixture::release(engine::Node* node, int finger) {
    runner().getEventDispatcher().touchEnded(finger, centreOf(node));
}

} // namespace test
