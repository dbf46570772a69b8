// Scripted sessions on the real board: what a child's taps do, seen through the scene
// dump, the screenshot and the host log, and what survives a restart.
#include "desktop/HeadlessRunner.h"
#include "engine/render/Image.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sstream>
#include <string>
#include <vector>

using desktop::HeadlessRunner;
using desktop::Options;
using desktop::Script;

namespace {

namespace fs = std::filesystem;

struct Point {
    float x, y;
};

class BoardSession : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tabrio-board-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs one session of `steps` (JSON array items) on the board in `dir`/data and
    // returns its final scene dump.
    rapidjson::Document session(const std::string& steps, const std::string& language = "en") {
        Options o;
        o.mode = Options::Mode::Headless;
        o.language = language;
        o.dataDir = (dir / "data").string();
        o.dumpScenePath = (dir / "dump.json").string();
        o.screenshotPath = (dir / "shot.png").string();
        o.hostLogPath = (dir / "host.jsonl").string();
        std::string error;
        auto script = Script::parse("{\"steps\": [" + steps + "]}", error);
        EXPECT_TRUE(script) << error;
        rapidjson::Document dump;
        if (script && HeadlessRunner::run(o, *script) == 0) {
            dump.Parse(read(o.dumpScenePath).c_str());
        }
        return dump;
    }
    std::string hostLog() { return read(dir / "host.jsonl"); }

    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::string tap(Point p) {
        std::string xy = "\"x\":" + std::to_string(p.x) + ",\"y\":" + std::to_string(p.y);
        return "{\"do\":\"down\",\"id\":0," + xy + "},{\"do\":\"up\",\"id\":0," + xy + "}";
    }

    fs::path dir;
};

void collect(const rapidjson::Value& node, const char* type,
             std::vector<const rapidjson::Value*>& out) {
    if (std::string(node["type"].GetString()) == type) {
        out.push_back(&node);
    }
    for (const auto& child : node["children"].GetArray()) {
        collect(child, type, out);
    }
}

std::vector<const rapidjson::Value*> all(const rapidjson::Value& root, const char* type) {
    std::vector<const rapidjson::Value*> out;
    collect(root, type, out);
    return out;
}

// The first node of `type` showing `image` (any image when empty).
const rapidjson::Value* showing(const rapidjson::Value& root, const char* type,
                                const std::string& image) {
    for (const auto* n : all(root, type)) {
        if (image.empty() || (n->HasMember("image") && (*n)["image"].GetString() == image)) {
            return n;
        }
    }
    return nullptr;
}

Point centre(const rapidjson::Value& node) {
    const auto& b = node["box"];
    return {b[0].GetFloat() + b[2].GetFloat() / 2, b[1].GetFloat() + b[3].GetFloat() / 2};
}

size_t countLines(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        ++n;
    }
    return n;
}

} // namespace

TEST_F(BoardSession, FreshBoardShowsItsPicturesFrameAndTitle) {
    auto dump = session(R"({"do":"wait","seconds":0.1})");
    ASSERT_TRUE(dump.IsObject());
    const auto* zoom = showing(dump, "ZoomView", "");
    ASSERT_TRUE(zoom);
    std::string container = (*zoom)["children"][0]["type"].GetString();
    EXPECT_EQ(container, "Node");
    for (const char* picture : {"background_color_black.png", "background_noise_black.png"}) {
        const auto* sprite = showing(*zoom, "Sprite", picture);
        ASSERT_TRUE(sprite) << picture;
        EXPECT_FLOAT_EQ((*sprite)["box"][2].GetFloat(), 1024);
        EXPECT_FLOAT_EQ((*sprite)["box"][3].GetFloat(), 768);
    }
    EXPECT_TRUE(showing(*zoom, "NineSliceSprite", "background_border.png"));
    const auto* title = showing(*zoom, "Label", "");
    ASSERT_TRUE(title);
    EXPECT_STREQ((*title)["text"].GetString(), "Tabrio");
    EXPECT_TRUE(showing(*zoom, "DrawingCanvas", ""));
}

TEST_F(BoardSession, FiveChalkPicksToastTheHintOnceAndClearPlaysItsSound) {
    auto first = session(R"({"do":"wait","seconds":0.1})");
    auto sticks = all(first, "MenuChalks");
    ASSERT_EQ(sticks.size(), 1u);
    std::vector<Point> stickCentres;
    for (const auto& stick : (*sticks[0])["children"].GetArray()) {
        stickCentres.push_back(centre(stick));
    }
    ASSERT_GE(stickCentres.size(), 5u);
    const auto* trash = showing(first, "Button", "actions_trash.png");
    ASSERT_TRUE(trash);

    std::string steps;
    for (int i = 0; i < 5; ++i) {
        steps += tap(stickCentres[(i + 1) % stickCentres.size()]) + ",";
    }
    steps += tap(centre(*trash));
    session(steps);
    std::string log = hostLog();
    EXPECT_EQ(countLines(log, "\"method\":\"fromCPPToast\""), 1u) << log;
    EXPECT_EQ(countLines(log, "hold your finger on it"), 1u) << log;
    EXPECT_EQ(countLines(log, "\"effect\":\"sounds/bin.wav\""), 1u) << log;
}

TEST_F(BoardSession, ARulingPickedInTheMenuShowsAndSurvivesARestart) {
    auto board = session(R"({"do":"wait","seconds":0.1})");
    const auto* settings = showing(board, "Button", "actions_settings.png");
    ASSERT_TRUE(settings);
    std::string open = tap(centre(*settings)) + R"(,{"do":"wait","seconds":0.5})";
    auto menu = session(open);
    const auto* background = showing(menu, "Sprite", "settings_background.png");
    ASSERT_TRUE(background);
    std::string page = open + "," + tap(centre(*background)) + R"(,{"do":"wait","seconds":0.5})";
    auto pageDump = session(page);
    const auto* squares = showing(pageDump, "Sprite", "settings_background_grid_2.png");
    ASSERT_TRUE(squares);
    auto picked = session(page + "," + tap(centre(*squares)) + R"(,{"do":"wait","seconds":0.5})");
    EXPECT_TRUE(showing(picked, "Sprite", "grid_2.png"));

    auto restarted = session(R"({"do":"wait","seconds":0.1})");
    EXPECT_TRUE(showing(restarted, "Sprite", "grid_2.png"));
}
