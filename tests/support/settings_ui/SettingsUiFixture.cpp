#include "support/settings_ui/SettingsUiFixture.h"

#include "engine/platform/Device.h"
#include "settings/LanguageManager.h"

#include <string>
#include <vector>

namespace test {

namespace {

void picture(const ScratchResources& resources, const std::string& name, float w, float h) {
    resources.picture(name, static_cast<int>(w), static_cast<int>(h));
}

const char* const KEYS[] = {
    "app_name",
    "settings_open",
    "settings_save",
    "settings_settings",
    "settings_background",
    "settings_share",
    "settings_about",
    "settings_settings_soundeffects",
    "settings_settings_modulesshown",
    "settings_settings_wetsponge",
    "settings_settings_undoredo",
    "settings_parent_title",
    "settings_parent_multiplication_tables",
    "settings_parent_solutions",
    "settings_parent_difficulty",
    "settings_parent_trace_stars",
    "settings_background_size_small",
    "settings_background_size_big",
    "settings_background_size_none",
    "settings_background_size_title",
    "settings_background_color_black",
    "settings_background_color_green",
    "settings_background_color_title",
    "settings_background_grid_1",
    "settings_background_grid_2",
    "settings_background_grid_3",
    "settings_background_grid_4",
    "settings_background_grid_5",
    "settings_about_development",
    "settings_about_translations",
    "settings_about_suggestions",
    "settings_about_facebook",
    "settings_about_rate",
    "commun_cancel",
    "commun_yes",
};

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
    for (const char* key : KEYS) {
        table[key] = text(key);
    }
    table["parent_label"] = "Press the number whose square is %d";
    strings(table);
}

void SettingsUiFixture::TearDown() {
    LanguageManager::destroyInstance();
    engine::Device::reset();
    EngineFixture::TearDown();
    resources.reset();
}

std::string SettingsUiFixture::text(const std::string& key) {
    return "<" + key + ">";
}

void SettingsUiFixture::strings(const std::map<std::string, std::string>& table) {
    std::string json = "{";
    for (const auto& [key, value] : table) {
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
