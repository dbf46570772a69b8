// The scripted sessions the contact sheet is photographed from tap the board's own tools
// where they stand: each must still reach the scene its caption promises, or moving a
// tool would leave the sheet showing a board nobody set up.
#include "BoardSessionRun.h"
#include "support/TempDir.h"
#include "tools/MenuModules.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <rapidjson/document.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// How many nodes show each picture, counting only what is drawn.
void countShown(const rapidjson::Value& node, std::map<std::string, int>& shown) {
    if (!node["visible"].GetBool()) {
        return;
    }
    if (node.HasMember("image") && node["image"].IsString()) {
        ++shown[node["image"].GetString()];
    }
    for (const auto& child : node["children"].GetArray()) {
        countShown(child, shown);
    }
}

const rapidjson::Value* findType(const rapidjson::Value& node, const std::string& type) {
    if (node["type"].GetString() == type) {
        return &node;
    }
    for (const auto& child : node["children"].GetArray()) {
        if (const auto* found = findType(child, type)) {
            return found;
        }
    }
    return nullptr;
}

// The picker's icons whose colour is the selection's.
std::vector<std::string> selectedIcons(const rapidjson::Value& picker) {
    std::vector<std::string> out;
    const engine::Color3B green = MenuModules::SELECTED_COLOR;
    for (const auto& item : picker["children"].GetArray()) {
        const auto& c = item["color"];
        if (item.HasMember("image") && c[0].GetInt() == green.r && c[1].GetInt() == green.g &&
            c[2].GetInt() == green.b) {
            out.push_back(item["image"].GetString());
        }
    }
    return out;
}

// The tray stick standing up, the one in the hand: it stands highest.
int standingChalk(const rapidjson::Value& tray) {
    const auto& sticks = tray["children"].GetArray();
    int standing = -1;
    float highest = 0;
    for (rapidjson::SizeType i = 0; i < sticks.Size(); ++i) {
        const float y = sticks[i]["box"][1].GetFloat();
        if (standing < 0 || y > highest) {
            standing = static_cast<int>(i);
            highest = y;
        }
    }
    return standing;
}

struct Scene {
    std::string session;              // desktop/sessions/<session>.json, named NAME-LANGUAGE
    const char* pickedModule;         // the picker's icon shown selected
    std::map<std::string, int> shown; // pictures drawn, each with how many times
    int chalk;                        // the tray stick in the hand
};

const Scene scenes[] = {
    {"words-fr",
     "module_writing_menu_txt.png",
     {{"background_color_black.png", 1}, {"grid_3_fr.png", 1}, {"background_border.png", 1}},
     0},
    {"capitals-en",
     "module_writing_menu_maj.png",
     {{"background_color_green.png", 1},
      {"grid_3_us.png", 1},
      {"background_border_small.png", 1},
      {"modules_character_capital_cursive_b_us.png", 1},
      {"modules_character_capital_script_b.png", 1}},
     0},
    {"multiplication-fr",
     "module_math_menu_multi.png",
     {{"background_color_black.png", 1},
      {"background_border.png", 1},
      {"module_math_calculation_multi.png", 1},
      {"module_math_button_star_on.png", 2}},
     4},
};

} // namespace

TEST(BoardSceneSessions, EachReachesTheSceneItIsNamedFor) {
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.session);
        test::TempDir temp;
        std::string error;
        const auto script = desktop::Script::load(
            (fs::path(TABRIO_SESSIONS_DIR) / (scene.session + ".json")).string(), error);
        ASSERT_TRUE(script) << error;
        const std::string language = scene.session.substr(scene.session.rfind('-') + 1);
        const auto dump = test::runBoardSession(temp.path(), *script, language);
        ASSERT_TRUE(dump.IsObject() && dump.HasMember("children"));

        std::map<std::string, int> shown;
        countShown(dump, shown);
        for (const auto& [image, count] : scene.shown) {
            EXPECT_EQ(shown[image], count) << image;
        }
        const auto* picker = findType(dump, "MenuModules");
        ASSERT_TRUE(picker);
        EXPECT_EQ(selectedIcons(*picker), std::vector<std::string>{scene.pickedModule});
        const auto* tray = findType(dump, "MenuChalks");
        ASSERT_TRUE(tray);
        EXPECT_EQ(standingChalk(*tray), scene.chalk);
    }
}
