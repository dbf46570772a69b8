// Scripted sessions of watching a drawing again: a drawing made with chalk changes, the
// sponge and the bin replays to the very frame it ended on, a touch stops a replay and
// leaves the board as it was, and a saved slot keeps its log beside its picture.
#include "BoardSessionRun.h"
#include "desktop/HeadlessRunner.h"
#include "desktop/PicturesFolder.h"
#include "engine/render/Image.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstring>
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

const rapidjson::Value* find(const rapidjson::Value& node, const char* type,
                             const std::string& image) {
    bool named = node.HasMember("image") && node["image"].IsString() &&
                 (image.empty() || node["image"].GetString() == image);
    if (std::string(node["type"].GetString()) == type && (image.empty() || named)) {
        return &node;
    }
    for (const auto& child : node["children"].GetArray()) {
        if (const auto* found = find(child, type, image)) {
            return found;
        }
    }
    return nullptr;
}

Point centre(const rapidjson::Value& node) {
    const auto& b = node["box"];
    return {b[0].GetFloat() + b[2].GetFloat() / 2, b[1].GetFloat() + b[3].GetFloat() / 2};
}

std::string at(const char* what, Point p) {
    return std::string("{\"do\":\"") + what + "\",\"id\":0,\"x\":" + std::to_string(p.x) +
           ",\"y\":" + std::to_string(p.y) + "}";
}

std::string tap(Point p) {
    return at("down", p) + "," + at("up", p);
}

std::string wait(double seconds) {
    return "{\"do\":\"wait\",\"seconds\":" + std::to_string(seconds) + "}";
}

std::string screenshot(const fs::path& path) {
    return "{\"do\":\"screenshot\",\"path\":\"" + path.string() + "\"}";
}

// A finger drawn from `a` to `b` a frame at a time.
std::string stroke(Point a, Point b) {
    std::string steps = at("down", a);
    for (int i = 1; i <= 16; ++i) {
        steps += "," + at("move", {a.x + (b.x - a.x) * i / 16, a.y + (b.y - a.y) * i / 16}) + "," +
                 wait(1.0 / 60);
    }
    return steps + "," + at("up", b);
}

// Equal pixels but for those right of `skipX` and above `skipBelowTop` rows from the top
// (where a replay shows its export button).
bool samePixels(const fs::path& a, const fs::path& b, int skipX = 1 << 20, int skipBelowTop = 0) {
    auto x = engine::Image::createFromFile(a.string());
    auto y = engine::Image::createFromFile(b.string());
    if (!x || !y || x->getWidth() != y->getWidth() || x->getHeight() != y->getHeight()) {
        return false;
    }
    const int w = x->getWidth();
    for (int row = 0; row < x->getHeight(); ++row) {
        size_t at = static_cast<size_t>(row) * w * 4;
        size_t length = static_cast<size_t>(row < skipBelowTop ? std::min(skipX, w) : w) * 4;
        if (std::memcmp(x->getData() + at, y->getData() + at, length) != 0) {
            return false;
        }
    }
    return true;
}

class BoardReplaySession : public ::testing::Test {
protected:
    rapidjson::Document session(const std::string& steps) {
        return test::runBoardSession(dir, steps);
    }
    Point button(const rapidjson::Value& dump, const char* image) {
        const auto* node = find(dump, "Button", image);
        EXPECT_TRUE(node) << image;
        return node ? centre(*node) : Point{};
    }

    test::TempDir temp;
    fs::path dir = temp.path();
};

} // namespace

TEST_F(BoardReplaySession, TheReplayEndsOnTheDrawingAndATouchGivesTheBoardBack) {
    auto board = session(wait(0.1));
    const auto* tray = find(board, "MenuChalks", "");
    ASSERT_TRUE(tray);
    const auto& sticks = (*tray)["children"];
    ASSERT_GE(sticks.Size(), 3u);
    Point red = centre(sticks[1]), blue = centre(sticks[2]);
    Point sponge = centre(*find(board, "MenuEraser", ""));
    Point bin = button(board, "actions_trash.png"), replay = button(board, "actions_replay.png");
    fs::remove_all(dir / "data");

    const fs::path drawn = dir / "drawn.png", mid = dir / "mid.png", last = dir / "last.png",
                   after = dir / "after.png";
    std::string steps =
        stroke({200, 300}, {600, 500}) + "," + tap(bin) + "," + wait(1.5) + "," +
        stroke({150, 250}, {700, 600}) + "," + tap(red) + "," + stroke({200, 600}, {800, 300}) +
        "," + tap(sponge) + "," + stroke({300, 420}, {650, 430}) + "," + tap(blue) + "," +
        stroke({400, 200}, {420, 650}) + "," + wait(0.5) + "," + screenshot(drawn) + ",";
    // Watched to its last frame, then left to end by itself.
    steps += tap(replay) + "," + wait(0.1) + "," + screenshot(mid) + "," + wait(1.2) + "," +
             screenshot(last) + "," + wait(2) + ",";
    // Watched again and stopped by a touch halfway.
    steps += tap(replay) + "," + wait(0.15) + "," + tap({512, 380}) + "," + wait(0.5) + "," +
             screenshot(after);
    session(steps);

    EXPECT_FALSE(samePixels(mid, drawn)) << "the replay starts from a blank board";
    // Its last frame is the drawing; only the button that keeps it as a film is new.
    EXPECT_TRUE(samePixels(last, drawn, 1024 - 40 - 80, 70 + 80))
        << "its last frame is the drawing";
    EXPECT_TRUE(samePixels(after, drawn)) << "a touch gives the board back as it was";
    EXPECT_NE(test::readFile(dir / "data" / "BoardState.tabrio").find("tabrio drawing log 1"),
              std::string::npos)
        << "the log is kept with the board";
}

TEST(PicturesFolderFilm, AReplayIsKeptAsAWebPAndEveryOtherPictureAsAPng) {
    test::TempDir folder;
    const std::vector<char> riff = {'R', 'I', 'F', 'F', 16, 0, 0, 0, 'W', 'E', 'B', 'P', 'V'};
    std::string film = desktop::PicturesFolder::writeCopy(folder.path(), riff, 0);
    EXPECT_EQ(fs::path(film).extension(), ".webp");
    std::string picture =
        desktop::PicturesFolder::writeCopy(folder.path(), {'\x89', 'P', 'N', 'G'}, 0);
    EXPECT_EQ(fs::path(picture).extension(), ".png");
}
