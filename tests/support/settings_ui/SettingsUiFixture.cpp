/*
 * Fills a scratch resource folder with the pictures, font and English strings of the settings
 * interface, on top of the base fixture's engine set-up. The strings are written out as a JSON
 * language file, and the language manager is destroyed after each write so that no table it holds
 * outlives the change. Taps become a touch-down and a touch-up on the runner's dispatcher, at a
 * world point worked out from a node's content size.
 */
#include "support/settings_ui/SettingsUiFixture.h"

#include "engine/platform/Device.h"
#include "settings/LanguageManager.h"
#include "support/StringKeys.h"

#include <string>
#include <vector>

namespace test {

namespace {

void picture(const ScratchResources& resources, const std::string& name, float w, float h) {
    resources.picture(name, static_cast<int>(w), static_cast<int>(h));
}

} // namespace

void SettingsUiFixture::SetUp() {
    EngineFixture::SetUp();
    resources.emplace();
    resources->font("fonts/Chocolate Covered Raindrops.ttf");
    picture(*resources, "frame_h.png", EDGE_LENGTH, EDGE);
    picture(*resources, "frame_v.png", EDGE, EDGE_LENGTH);
    picture(*resources, "frame_arrow.png", ARROW_W, ARROW_H);
    picture(*resources, "settings_selection.png", SELECTION, SELECTION);
    picture(*resources, "settings_checkbox_off.png", ICON, ICON);
    picture(*resources, "settings_checkbox_on.png", ICON, ICON);
    picture(*resources, "settings_point.png", POINT, POINT);
    picture(*resources, "settings_about_stars.png", 5 * ICON, ICON);
    for (const char* entry : {"open", "save", "settings", "background", "share", "about"}) {
        picture(*resources, std::string("settings_") + entry + ".png", ICON, ICON);
    }
    for (int i = 0; i < 5; ++i) {
        picture(*resources, "settings_background_grid_" + std::to_string(i) + ".png", 1.5f * ICON,
                ICON);
    }
    for (int d = 0; d <= 9; ++d) {
        picture(*resources, "parent_keyboard_" + std::to_string(d) + ".png", KEY, KEY);
    }
    std::map<std::string, std::string> table;
    for (const std::string& key : stringKeys()) {
        table[key] = text(key);
    }
    // Replaces the key-named text set by the loop, because this one has to carry a %d.
    table["parent_label"] = "Press the number whose square is %d";
    strings(table);
}

// The base teardown runs first, so the scratch folder outlasts whatever that takes down.
void SettingsUiFixture::TearDown() {
    EngineFixture::TearDown();
    resources.reset();
}

std::string SettingsUiFixture::text(const std::string& key) {
    return "<" + key + ">";
}

// Keys and texts go in unescaped, so they must hold no quotes or backslashes. Call it only once
// SetUp has made the resources.
void SettingsUiFixture::strings(const std::map<std::string, std::string>& table) {
    std::string json = "{";
    for (const auto& [key, value] : table) {
        // The size is 1 only while the opening brace stands alone, so each entry but the first
        // gets a comma before it.
        json += (json.size() > 1 ? ",\n\"" : "\n\"") + key + "\": \"" + value + "\"";
    }
    resources->write("languages/en.json", json + "\n}\n");
    engine::Device::setLanguageOverride("en");
    LanguageManager::destroyInstance();
}

engine::Vec2 SettingsUiFixture::centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

void SettingsUiFixture::tap(engine::Vec2 world) {
    auto& dispatcher = runner().getEventDispatcher();
    dispatcher.touchBegan(0, world);
    dispatcher.touchEnded(0, world);
}

void SettingsUiFixture::tapOn(const engine::Node* node) {
    tap(centreOf(node));
}

} // namespace test
