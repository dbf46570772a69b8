/*
 * Runs whole scripted sessions without a window and judges them by what they leave behind: the
 * exit code, the screenshot, the scene dumps and the host log. Each test fills in the shared
 * options first, then run() parses a JSON script and hands both to the runner; the test of a
 * malformed script gives a file path instead. The dumps are read back as JSON and searched by node
 * type and tag. The last test checks how seconds become frames, which the frame numbers expected
 * in the host log depend on.
 */
#include "desktop/HeadlessRunner.h"

#include "desktop/DemoApp.h"
#include "engine/render/Image.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sstream>

using desktop::HeadlessRunner;
using desktop::Options;
using desktop::Script;

namespace {

namespace fs = std::filesystem;

class Headless : public ::testing::Test {
protected:
    void SetUp() override {
        // The seed and the test's name make the folder, so tests running side by side do not share
        // one.
        dir = fs::temp_directory_path() /
              ("tabrio-headless-" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The seed can repeat from run to run, so an earlier run that was cut short may have left
        // this folder behind.
        fs::remove_all(dir);
        fs::create_directories(dir);
        options.mode = Options::Mode::Headless;
        options.demo = true;
        options.dataDir = (dir / "data").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // A script that does not parse is reported with its error and gives -1, so a test that expects
    // 0 fails as well.
    int run(const std::string& json) {
        std::string error;
        auto script = Script::parse(json, error);
        EXPECT_TRUE(script) << error;
        return script ? HeadlessRunner::run(options, *script) : -1;
    }

    // A missing file reads as an empty string, which then fails to parse as JSON and is caught by
    // the IsObject() checks.
    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
    Options options;
};

// Finds the first node of a type in a dump, depth first.
const rapidjson::Value* find(const rapidjson::Value& node, const char* type, int tag = -2) {
    // The default tag of -2 stands for any tag. A node is tested before its children, so the
    // outermost match on the first branch wins.
    if (std::string(node["type"].GetString()) == type &&
        (tag == -2 || node["tag"].GetInt() == tag)) {
        return &node;
    }
    for (const auto& child : node["children"].GetArray()) {
        if (const auto* hit = find(child, type, tag)) {
            return hit;
        }
    }
    return nullptr;
}

TEST_F(Headless, ADemoSessionWritesItsScreenshotAndSceneDump) {
    options.width = 1280;
    options.height = 800;
    options.screenshotPath = (dir / "final.png").string();
    options.dumpScenePath = (dir / "final.json").string();
    options.hostLogPath = (dir / "host.jsonl").string();
    std::string early = (dir / "early.json").string();
    // The colour button (lower right) is tapped twice: yellow becomes white, then pink.
    // After the lost context everything is drawn again.
    std::string script = R"({"steps": [
        {"do":"dump_scene","path":"EARLY"},
        {"do":"down","id":0,"x":100,"y":100},
        {"do":"move","id":0,"x":200,"y":150},
        {"do":"move","id":0,"x":300,"y":200},
        {"do":"up","id":0,"x":300,"y":200},
        {"do":"down","id":0,"x":930,"y":52},
        {"do":"up","id":0,"x":930,"y":52},
        {"do":"wait","seconds":0.5},
        {"do":"down","id":0,"x":930,"y":52},
        {"do":"up","id":0,"x":930,"y":52},
        {"do":"lose_context"},
        {"do":"wait","seconds":0.5}
    ]})";
    // A raw string cannot take in the test's own path, so the word EARLY is swapped for it
    // afterwards.
    script.replace(script.find("EARLY"), 5, early);
    ASSERT_EQ(run(script), 0);
    // Launch and one frame (frame 1), then one frame after each step and 30 for a wait:
    // the fingers lift after frames 7 and 40.
    EXPECT_EQ(read(options.hostLogPath), "{\"frame\":7,\"effect\":\"sounds/bin.wav\"}\n"
                                         "{\"frame\":40,\"effect\":\"sounds/bin.wav\"}\n");

    rapidjson::Document dump;
    dump.Parse(read(options.dumpScenePath).c_str());
    ASSERT_TRUE(dump.IsObject());
    EXPECT_STREQ(dump["type"].GetString(), "Scene");
    const auto* layer = find(dump, "DemoLayer");
    ASSERT_TRUE(layer);
    // At 1280 x 800 the visible area starts 64 points up the design area.
    EXPECT_FLOAT_EQ((*layer)["position"][1].GetFloat(), 64);
    // The box is x, y, width and height. The width sets the scale, 1280 / 1024 = 1.25, so 800 /
    // 1.25 = 640 points of height are visible. The 128 that do not fit are split evenly, hence the
    // 64 above. The box starts at 0 because it is measured from the visible corner.
    const auto& box = (*layer)["box"];
    EXPECT_FLOAT_EQ(box[0].GetFloat(), 0);
    EXPECT_FLOAT_EQ(box[1].GetFloat(), 0);
    EXPECT_FLOAT_EQ(box[2].GetFloat(), 1024);
    EXPECT_FLOAT_EQ(box[3].GetFloat(), 640);

    const auto* chalk = find(dump, "ColorLayer", desktop::DemoLayer::FOLLOWER_TAG);
    ASSERT_TRUE(chalk);
    const auto& cb = (*chalk)["box"];
    // Corner plus half the size is the chalk's centre, which must be where the finger lifted.
    EXPECT_FLOAT_EQ(cb[0].GetFloat() + cb[2].GetFloat() / 2, 300);
    EXPECT_FLOAT_EQ(cb[1].GetFloat() + cb[3].GetFloat() / 2, 200);
    for (const char* key : {"tag", "z", "visible", "position", "anchor", "size", "scale",
                            "rotation", "opacity", "color", "box", "children"}) {
        EXPECT_TRUE(chalk->HasMember(key)) << key;
    }
    const auto* button = find(dump, "Button", desktop::DemoLayer::BUTTON_TAG);
    ASSERT_TRUE(button);
    EXPECT_STREQ((*button)["image"].GetString(), "tools_chalk.png");

    // The dump taken at the start still has the chalk in the middle.
    rapidjson::Document before;
    before.Parse(read(early).c_str());
    const auto& eb = (*find(before, "ColorLayer", desktop::DemoLayer::FOLLOWER_TAG))["box"];
    EXPECT_FLOAT_EQ(eb[0].GetFloat() + eb[2].GetFloat() / 2, 512);

    // The screenshot has the frame's pixels, the chalk where the finger lifted:
    // board point (300, 200) is frame pixel (375, 800 - 250).
    auto shot = engine::Image::createFromFile(options.screenshotPath);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->getWidth(), 1280);
    EXPECT_EQ(shot->getHeight(), 800);
    // Board points are scaled by 1.25: 300 becomes 375 and 200 becomes 250, counted from the
    // bottom while rows count from the top. Each pixel is four bytes, red first.
    const uint8_t* px = shot->row(800 - 250) + 375 * 4;
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 120);
    EXPECT_EQ(px[2], 160);
    // This pixel lies away from the chalk, so its green byte shows the bare board.
    const uint8_t* board = shot->row(100) + 100 * 4;
    EXPECT_EQ(board[1], 58);
}

TEST_F(Headless, WithoutTheDemoTheSessionShowsTheBoard) {
    options.demo = false;
    options.dumpScenePath = (dir / "board.json").string();
    ASSERT_EQ(run(R"({"steps": [{"do":"wait","seconds":0.1}]})"), 0);
    rapidjson::Document dump;
    dump.Parse(read(options.dumpScenePath).c_str());
    ASSERT_TRUE(dump.IsObject());
    EXPECT_TRUE(find(dump, "TabrioLayer"));
    EXPECT_FALSE(find(dump, "DemoLayer"));
}

TEST_F(Headless, AMalformedScriptFileRunsNothingAndExitsWith2) {
    std::string path = (dir / "bad.json").string();
    // The first step is valid and the second lifts a finger that was never put down. The whole
    // script is checked before anything runs, so not even the wait takes place.
    std::ofstream(path)
        << R"({"steps": [{"do":"wait","seconds":1},{"do":"up","id":0,"x":1,"y":1}]})";
    options.scriptPath = path;
    options.screenshotPath = (dir / "never.png").string();
    ::testing::internal::CaptureStderr();
    // This form of run() reads the script from options.scriptPath itself; the error names the file
    // and counts steps from 1.
    EXPECT_EQ(HeadlessRunner::run(options), 2);
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("bad.json: step 2: finger 0 is not down"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(options.screenshotPath));
}

TEST_F(Headless, WaitsRoundUpToWholeFrames) {
    EXPECT_EQ(HeadlessRunner::framesFor(1.5), 90);
    // At 60 frames a second 0.01 seconds is 0.6 of a frame, and any part of a frame costs a whole
    // one.
    EXPECT_EQ(HeadlessRunner::framesFor(0.01), 1);
    EXPECT_EQ(HeadlessRunner::framesFor(0), 0);
    // One sixtieth has no exact binary value; rounding up must not turn its tiny error into a
    // second frame.
    EXPECT_EQ(HeadlessRunner::framesFor(1.0 / 60), 1);
}

} // namespace
