// Scripted sessions on the real board: what a child's taps do, seen through the scene
// dump, the screenshot and the host log, and what survives a restart.
#include "BoardSessionRun.h"
#include "desktop/HeadlessRunner.h"
#include "engine/render/Image.h"
#include "settings/LanguageManager.h"
#include "support/PixelCompare.h"
#include "support/TempDir.h"
#include "tools/MenuModules.h"

#include <algorithm>
#include <cmath>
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
    void SetUp() override { dir = temp.path(); }

    // Runs one session of `steps` (JSON array items) on the board in `dir`/data and
    // returns its final scene dump.
    rapidjson::Document session(const std::string& steps, const std::string& language = "en") {
        return test::runBoardSession(dir, steps, language);
    }
    // The same on a board that has never run: nothing kept from the sessions before, so
    // a script replayed from the start meets the board it was written for.
    rapidjson::Document freshSession(const std::string& steps) {
        fs::remove_all(dir / "data");
        return session(steps);
    }
    std::string hostLog() { return test::readFile(dir / "host.jsonl"); }

    static std::string tap(Point p) {
        std::string xy = "\"x\":" + std::to_string(p.x) + ",\"y\":" + std::to_string(p.y);
        return "{\"do\":\"down\",\"id\":0," + xy + "},{\"do\":\"up\",\"id\":0," + xy + "}";
    }

    // A directory of its own, so that runs side by side never share one.
    test::TempDir temp;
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
        bool named = n->HasMember("image") && (*n)["image"].IsString();
        if (image.empty() || (named && (*n)["image"].GetString() == image)) {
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

namespace {

std::string imageOf(const rapidjson::Value& node) {
    return node.HasMember("image") && node["image"].IsString() ? node["image"].GetString() : "";
}

const rapidjson::Value* labelled(const rapidjson::Value& root, const std::string& text) {
    for (const auto* n : all(root, "Label")) {
        if (n->HasMember("text") && (*n)["text"].IsString() && (*n)["text"].GetString() == text) {
            return n;
        }
    }
    return nullptr;
}

} // namespace

TEST_F(BoardSession, ADrawingSavedInSlotThreeIsOnDiskAndInTheOpenGrid) {
    auto board = session(R"({"do":"wait","seconds":0.1})");
    const auto* settings = showing(board, "Button", "actions_settings.png");
    ASSERT_TRUE(settings);
    std::string steps =
        R"({"do":"down","id":0,"x":300,"y":400},{"do":"move","id":0,"x":500,"y":450},)"
        R"({"do":"up","id":0,"x":500,"y":450},)" +
        tap(centre(*settings)) + R"(,{"do":"wait","seconds":0.5})";
    auto menu = session(steps);
    const auto* save = showing(menu, "Sprite", "settings_save.png");
    ASSERT_TRUE(save);
    steps += "," + tap(centre(*save)) + R"(,{"do":"wait","seconds":0.5})";
    auto grid = session(steps);
    auto slots = all(grid, "Button");
    std::vector<const rapidjson::Value*> thumbnails;
    for (const auto* b : slots) {
        if (imageOf(*b).find("save_thumbnail") != std::string::npos) {
            thumbnails.push_back(b);
        }
    }
    ASSERT_EQ(thumbnails.size(), 20u);
    // Slot 3: the fourth of the top row, counted from the top left.
    std::sort(thumbnails.begin(), thumbnails.end(), [](const auto* a, const auto* b) {
        Point pa = centre(*a), pb = centre(*b);
        return pa.y != pb.y ? pa.y > pb.y : pa.x < pb.x;
    });
    steps += "," + tap(centre(*thumbnails[3])) + R"(,{"do":"wait","seconds":0.5})";
    auto dialog = session(steps);
    const auto* yes = labelled(dialog, "Yes");
    ASSERT_TRUE(yes);
    steps += "," + tap(centre(*yes)) + R"(,{"do":"wait","seconds":1.5})";
    session(steps);
    auto saved = engine::Image::createFromFile((dir / "data" / "SETTINGS_SAVE_3.png").string());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->getWidth(), 1024);
    std::string log = hostLog();
    EXPECT_EQ(countLines(log, "\"method\":\"fromCPPToast\""), 1u) << log;
    EXPECT_EQ(countLines(log, "\"args\":[\"Your drawing is saved.\",false]"), 1u) << log;

    auto reopened = session(tap(centre(*settings)) + R"(,{"do":"wait","seconds":0.5},)" +
                            tap(centre(*showing(menu, "Sprite", "settings_open.png"))) +
                            R"(,{"do":"wait","seconds":0.5})");
    size_t shown = 0;
    // The slot's button shows the drawing on disk as a picture over its frame.
    for (const auto* b : all(reopened, "Sprite")) {
        shown += imageOf(*b).find("SETTINGS_SAVE_3") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(shown, 1u);
}

TEST_F(BoardSession, AboutLinksAskForTheParentalGateBeforeLeavingTheApp) {
    auto board = session(R"({"do":"wait","seconds":0.1})");
    std::string steps = tap(centre(*showing(board, "Button", "actions_settings.png"))) +
                        R"(,{"do":"wait","seconds":0.5})";
    auto menu = session(steps);
    const auto* about = showing(menu, "Sprite", "settings_about.png");
    ASSERT_TRUE(about);
    steps += "," + tap(centre(*about)) + R"(,{"do":"wait","seconds":0.5})";
    auto page = session(steps);
    // The gate's question is drawn anew in every run, so its answer is the menu test's.
    for (const char* address : {"contact@tabrio.example", "social.tabrio.example/tabrio"}) {
        const auto* link = labelled(page, address);
        ASSERT_TRUE(link) << address;
        auto gated = session(steps + "," + tap(centre(*link)) + R"(,{"do":"wait","seconds":0.5})");
        EXPECT_EQ(all(gated, "ParentView").size(), 1u) << address;
        EXPECT_EQ(countLines(hostLog(), "\"open_url\""), 0u) << hostLog();
    }
}

TEST_F(BoardSession, ShareAsksTheHostThenHandsItAPicture) {
    auto board = session(R"({"do":"wait","seconds":0.1})");
    std::string steps = tap(centre(*showing(board, "Button", "actions_settings.png"))) +
                        R"(,{"do":"wait","seconds":0.5})";
    auto menu = session(steps);
    const auto* share = showing(menu, "Sprite", "settings_share.png");
    ASSERT_TRUE(share);
    session(steps + "," + tap(centre(*share)) + R"(,{"do":"wait","seconds":1})");
    std::string log = hostLog();
    size_t asked = log.find("\"method\":\"fromCPPCanShare\"");
    size_t shared = log.find("\"method\":\"fromCPPShare\"");
    ASSERT_NE(asked, std::string::npos) << log;
    ASSERT_NE(shared, std::string::npos) << log;
    EXPECT_LT(asked, shared);
    std::string path = (dir / "data" / "tempShareImage.png").string();
    EXPECT_NE(log.find("\"args\":[\"" + path + "\"]"), std::string::npos) << log;
    auto picture = engine::Image::createFromFile(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getWidth(), 1024);
}

TEST_F(BoardSession, ALongTouchedChalkTakesTheColourPickedInItsSettings) {
    auto board = session(R"({"do":"wait","seconds":0.1})");
    const auto* tray = showing(board, "MenuChalks", "");
    ASSERT_TRUE(tray);
    Point white = centre((*tray)["children"][0]);
    std::string xy = "\"x\":" + std::to_string(white.x) + ",\"y\":" + std::to_string(white.y);
    std::string steps = "{\"do\":\"down\",\"id\":0," + xy + R"(},{"do":"wait","seconds":1.1},)" +
                        "{\"do\":\"up\",\"id\":0," + xy + R"(},{"do":"wait","seconds":0.5})";
    auto overlay = session(steps);
    const auto* picker = showing(overlay, "ColorPicker", "");
    ASSERT_TRUE(picker) << "the long touch opened no chalk settings";
    // The right of the hue ring is red; the upper right of the square inside it is the
    // full colour (white chalk has none); a tap in the corner closes the overlay.
    const auto& box = (*picker)["box"];
    Point middle = centre(*picker);
    Point ring{box[0].GetFloat() + box[2].GetFloat() * 0.96f, middle.y};
    Point vivid{middle.x + box[2].GetFloat() * 0.2f, middle.y + box[3].GetFloat() * 0.2f};
    steps += "," + tap(ring) + "," + tap(vivid) + "," + tap({8, 760}) +
             R"(,{"do":"wait","seconds":0.5},)" +
             R"({"do":"down","id":0,"x":300,"y":400},{"do":"move","id":0,"x":400,"y":400},)" +
             R"({"do":"move","id":0,"x":500,"y":400},{"do":"up","id":0,"x":500,"y":400})";
    auto after = session(steps);
    EXPECT_FALSE(showing(after, "SettingsChalkMenu", ""));
    auto shot = engine::Image::createFromFile((dir / "shot.png").string());
    ASSERT_TRUE(shot);
    // Board point (400, 400) is frame pixel (400, 768 - 400), rows from the top.
    const uint8_t* px = shot->row(368) + 400 * 4;
    EXPECT_GT(int(px[0]), int(px[1]) + 10)
        << "the stroke is not red: " << int(px[0]) << "," << int(px[1]) << "," << int(px[2]);
}

namespace {

// The brightest red value of the screenshot's pixels within `radius` of board point p.
int brightestNear(const engine::Image& shot, Point p, int radius) {
    int best = 0;
    int cx = static_cast<int>(std::lround(p.x));
    int cy = shot.getHeight() - 1 - static_cast<int>(std::lround(p.y));
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            if (x >= 0 && y >= 0 && x < shot.getWidth() && y < shot.getHeight()) {
                best = std::max(best, int(shot.row(y)[x * 4]));
            }
        }
    }
    return best;
}

std::string touch(const char* what, int id, Point p) {
    return std::string("{\"do\":\"") + what + "\",\"id\":" + std::to_string(id) +
           ",\"x\":" + std::to_string(p.x) + ",\"y\":" + std::to_string(p.y) + "}";
}

// What a grown-up reads on the parent rows of the Settings page, and what a wrong gate
// answer tells them.
struct ParentTexts {
    const char* language;
    const char* parentMode;
    const char* shareRow;
    const char* openSaveRow;
    const char* wrongAnswer;
};

bool ticked(const rapidjson::Value& row) {
    return showing(row, "Sprite", "settings_checkbox_on.png") != nullptr;
}

} // namespace

TEST_F(BoardSession, AQuickLineReachesWhereTheFingerLifted) {
    // Three long moves and the lift: the last stretch, from the last midpoint on, used to
    // stay bare.
    Point from{200, 400}, to{500, 460};
    std::string steps = R"({"do":"wait","seconds":0.1})";
    for (int i = 0; i <= 3; ++i) {
        Point p{from.x + (to.x - from.x) * i / 3, from.y + (to.y - from.y) * i / 3};
        steps += "," + touch(i == 0 ? "down" : "move", 0, p);
    }
    steps += "," + touch("up", 0, to) + R"(,{"do":"wait","seconds":0.1})";
    session(steps);
    auto shot = engine::Image::createFromFile((dir / "shot.png").string());
    ASSERT_TRUE(shot);
    for (float x = 460; x <= 496; x += 4) {
        Point onLine{x, from.y + (to.y - from.y) * (x - from.x) / (to.x - from.x)};
        Point beside{onLine.x, onLine.y - 15};
        EXPECT_GT(brightestNear(*shot, onLine, 2), brightestNear(*shot, beside, 2) + 15)
            << "no chalk at x " << x;
    }
}

TEST_F(BoardSession, TheSettingsMenuOpensAboveTheMultiplicationTable) {
    auto board = freshSession(R"({"do":"wait","seconds":0.1})");
    const auto* times = showing(board, "Button", "module_math_menu_multi.png");
    const auto* settings = showing(board, "Button", "actions_settings.png");
    ASSERT_TRUE(times && settings);
    std::string steps = tap(centre(*times)) + R"(,{"do":"wait","seconds":0.3})";
    auto module = freshSession(steps);
    const auto* tableButton = showing(module, "Button", "module_math_button_multiTable.png");
    ASSERT_TRUE(tableButton);
    steps += "," + tap(centre(*tableButton)) + R"(,{"do":"wait","seconds":0.5},)" +
             tap(centre(*settings)) + R"(,{"do":"wait","seconds":0.5})";
    auto menu = freshSession(steps);
    const auto* background = showing(menu, "Sprite", "settings_background.png");
    ASSERT_TRUE(background) << "the settings menu did not open";
    // The menu's item lies over the table: a tap on it opens the page and leaves the
    // table in place.
    auto page =
        freshSession(steps + "," + tap(centre(*background)) + R"(,{"do":"wait","seconds":0.5})");
    EXPECT_TRUE(showing(page, "Sprite", "settings_background_grid_2.png"));
    EXPECT_TRUE(showing(page, "Button", "module_math_mutipliTable.png"));
}

TEST_F(BoardSession, ShowAnswerOnAZoomedBoardShowsItOverTheExercise) {
    auto board = freshSession(R"({"do":"wait","seconds":0.1})");
    const auto* plus = showing(board, "Button", "module_math_menu_plus.png");
    const auto* zoom = showing(board, "Button", "actions_zoom.png");
    ASSERT_TRUE(plus && zoom);
    // Zoom mode, a pinch that doubles the board about the exercise, zoom mode off.
    std::string steps = tap(centre(*plus)) + R"(,{"do":"wait","seconds":0.3},)" +
                        tap(centre(*zoom)) + "," + touch("down", 0, {660, 560}) + "," +
                        touch("down", 1, {760, 560}) + "," + touch("move", 0, {610, 560}) + "," +
                        touch("move", 1, {810, 560}) + "," + touch("up", 0, {610, 560}) + "," +
                        touch("up", 1, {810, 560}) + "," + tap(centre(*zoom)) +
                        R"(,{"do":"wait","seconds":0.3})";
    auto zoomed = freshSession(steps);
    const auto* result = showing(zoomed, "Button", "module_math_button_result.png");
    ASSERT_TRUE(result);
    // Held down on its part inside the screen: the solution stays on screen when the
    // session ends.
    const auto& button = (*result)["box"];
    Point onButton{
        (button[0].GetFloat() + std::min(button[0].GetFloat() + button[2].GetFloat(), 1024.0f)) / 2,
        (button[1].GetFloat() + std::min(button[1].GetFloat() + button[3].GetFloat(), 768.0f)) / 2};
    auto held =
        freshSession(steps + "," + touch("down", 0, onButton) + R"(,{"do":"wait","seconds":0.5})");
    auto math = all(held, "ModuleMath");
    ASSERT_EQ(math.size(), 1u);
    std::vector<const rapidjson::Value*> exercises;
    for (const auto* layer : all(held, "ColorLayer")) {
        if ((*layer)["children"].Size() == 1 && (*layer)["opacity"].GetInt() == 170) {
            exercises.push_back(&(*layer)["children"][0]);
        }
    }
    ASSERT_EQ(exercises.size(), 1u) << "no solution on screen";
    const auto& solved = (*exercises[0])["box"];
    // The exercise is the module's child anchored at its top-right corner.
    const rapidjson::Value* exercise = nullptr;
    for (const auto& child : (*math[0])["children"].GetArray()) {
        if (std::string(child["type"].GetString()) == "Node" &&
            child["anchor"][0].GetFloat() == 1 && child["anchor"][1].GetFloat() == 1) {
            exercise = &child;
        }
    }
    ASSERT_TRUE(exercise);
    const auto& shown = (*exercise)["box"];
    EXPECT_GT((*math[0])["box"][2].GetFloat(), 1.5f * 1024) << "the board is zoomed";
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(solved[i].GetFloat(), shown[i].GetFloat(), 0.5f) << i;
    }
}

// With undo off (the default) no snapshot holds the drawing, yet nothing of it is lost:
// not to a lost drawing surface, nor to the end of the program.
TEST_F(BoardSession, ADrawingOutlivesALostSurfaceAndARestart) {
    std::string before = (dir / "before.png").string();
    session(R"({"do":"focus","value":true},)"
            R"({"do":"down","id":0,"x":300,"y":400},{"do":"move","id":0,"x":400,"y":400},)"
            R"({"do":"move","id":0,"x":500,"y":400},{"do":"up","id":0,"x":500,"y":400},)"
            R"({"do":"wait","seconds":0.1},{"do":"screenshot","path":")" +
            before +
            R"("},)"
            R"({"do":"focus","value":false},{"do":"background","value":true},)"
            R"({"do":"lose_context"},{"do":"background","value":false},)"
            R"({"do":"focus","value":true},{"do":"wait","seconds":0.1})");
    auto drawn = engine::Image::createFromFile(before);
    auto repaired = engine::Image::createFromFile((dir / "shot.png").string());
    ASSERT_TRUE(drawn && repaired);
    auto brightness = [&](int x, int y) {
        const uint8_t* p = drawn->row(768 - y) + x * 4;
        return p[0] + p[1] + p[2];
    };
    ASSERT_GT(brightness(400, 400), brightness(400, 600) + 90) << "the stroke was drawn";
    EXPECT_TRUE(test::samePixels(*repaired, *drawn))
        << "the repaired board differs from the drawn one";

    session(R"({"do":"wait","seconds":0.1})");
    auto restarted = engine::Image::createFromFile((dir / "shot.png").string());
    ASSERT_TRUE(restarted);
    EXPECT_TRUE(test::samePixels(*restarted, *drawn)) << "the next start shows another board";
}

// On a fresh board both parent rows are ticked: the share row's text says a tick asks
// first and sharing does ask; the open and save row's says a tick lets them through and
// saving does not ask. A wrong key closes the gate with a word to the grown-up.
TEST_F(BoardSession, TheParentRowsSayWhatTheirTickDoesAndAWrongAnswerIsTold) {
    const std::string indent = "       ";
    const ParentTexts languages[] = {
        {"en", "Parent mode", "Ask before sharing", "Open / save without asking",
         "That was not the right number."},
        {"fr", "Mode parent", "Demander avant de partager", "Ouvrir / enregistrer sans demander",
         "Ce n’est pas le bon nombre."},
    };
    for (const ParentTexts& l : languages) {
        // Every run starts on a fresh store: the steps replay from the first tap.
        // and the string table is read again in the session's language.
        auto run = [&](const std::string& steps) {
            fs::remove_all(dir / "data");
            LanguageManager::destroyInstance();
            return session(steps, l.language);
        };
        auto board = run(R"({"do":"wait","seconds":0.1})");
        const auto* settings = showing(board, "Button", "actions_settings.png");
        ASSERT_TRUE(settings) << l.language;
        std::string steps = tap(centre(*settings)) + R"(,{"do":"wait","seconds":0.5})";
        auto menu = run(steps);
        const auto* page = showing(menu, "Sprite", "settings_settings.png");
        ASSERT_TRUE(page) << l.language;
        steps += "," + tap(centre(*page)) + R"(,{"do":"wait","seconds":0.5})";
        auto rows = run(steps);
        const auto* parentMode = labelled(rows, l.parentMode);
        ASSERT_TRUE(parentMode) << l.language;
        steps += "," + tap(centre(*parentMode)) + R"(,{"do":"wait","seconds":0.5})";
        auto parentRows = run(steps);
        size_t tickedRows = 0;
        for (const char* row : {l.shareRow, l.openSaveRow}) {
            EXPECT_TRUE(labelled(parentRows, indent + row))
                << l.language << ": no row reads \"" << row << "\"";
            for (const auto* button : all(parentRows, "SettingsButton")) {
                tickedRows += labelled(*button, indent + row) && ticked(*button);
            }
        }
        EXPECT_EQ(tickedRows, 2u) << l.language;

        auto saving = run(steps + "," + tap(centre(*showing(menu, "Sprite", "settings_save.png"))) +
                          R"(,{"do":"wait","seconds":0.5})");
        EXPECT_TRUE(showing(saving, "SettingsSaveMenu", "")) << l.language;
        EXPECT_FALSE(showing(saving, "ParentView", "")) << l.language;

        steps += "," + tap(centre(*showing(menu, "Sprite", "settings_share.png"))) +
                 R"(,{"do":"wait","seconds":0.5})";
        auto gate = run(steps);
        ASSERT_TRUE(showing(gate, "ParentView", "")) << l.language;
        // The square shown is at least 9: the key 0 is never the answer.
        const auto* zero = showing(gate, "Button", "parent_keyboard_0.png");
        ASSERT_TRUE(zero) << l.language;
        auto after = run(steps + "," + tap(centre(*zero)) + R"(,{"do":"wait","seconds":0.5})");
        EXPECT_FALSE(showing(after, "ParentView", "")) << l.language;
        std::string log = hostLog();
        EXPECT_EQ(countLines(log, "\"method\":\"fromCPPToast\""), 1u) << log;
        EXPECT_EQ(countLines(log, std::string("\"args\":[\"") + l.wrongAnswer + "\",false]"), 1u)
            << log;
        EXPECT_EQ(countLines(log, "fromCPPCanShare"), 0u) << log;
    }
    LanguageManager::destroyInstance();
}

// With the stored chalk as a fresh board has it (white, faintest), each of the three
// previews of the chalk overlay shows a stroke several chalk widths long, not a dot; also
// once the drawing surfaces were lost and came back while the overlay stayed open.
TEST_F(BoardSession, TheChalkOverlayPreviewsAStrokeAtEveryAngle) {
    auto board = session(R"({"do":"wait","seconds":0.1})");
    const auto* tray = showing(board, "MenuChalks", "");
    ASSERT_TRUE(tray);
    Point white = centre((*tray)["children"][0]);
    std::string xy = "\"x\":" + std::to_string(white.x) + ",\"y\":" + std::to_string(white.y);
    const std::string open = "{\"do\":\"down\",\"id\":0," + xy +
                             R"(},{"do":"wait","seconds":1.1},)" + "{\"do\":\"up\",\"id\":0," + xy +
                             R"(},{"do":"wait","seconds":0.5})";
    for (const std::string& steps :
         {open, open + R"(,{"do":"lose_context"},{"do":"wait","seconds":0.1})"}) {
        fs::remove_all(dir / "data");
        auto overlay = session(steps);
        auto shot = engine::Image::createFromFile((dir / "shot.png").string());
        ASSERT_TRUE(shot);
        auto previews = all(overlay, "ChalkPreview");
        ASSERT_EQ(previews.size(), 3u);
        for (const auto* preview : previews) {
            const auto& b = (*preview)["box"];
            // Chalk-white pixels over the dark veil, in board points (frame rows from the
            // top).
            int left = 1024, right = -1;
            for (int y = int(b[1].GetFloat()); y < int(b[1].GetFloat() + b[3].GetFloat()); ++y) {
                const uint8_t* row = shot->row(767 - y);
                for (int x = int(b[0].GetFloat()); x < int(b[0].GetFloat() + b[2].GetFloat());
                     ++x) {
                    const uint8_t* px = row + x * 4;
                    int lo = std::min({px[0], px[1], px[2]}), hi = std::max({px[0], px[1], px[2]});
                    if (lo > 40 && hi - lo < 12) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
                }
            }
            EXPECT_GE(right - left, 30) << steps << "\nat y " << b[1].GetFloat();
        }
    }
}

namespace {

// The node of `type` under `root` carrying `tag`.
const rapidjson::Value* tagged(const rapidjson::Value& root, const char* type, int tag) {
    for (const auto* n : all(root, type)) {
        if ((*n)["tag"].GetInt() == tag) {
            return n;
        }
    }
    return nullptr;
}

} // namespace

// The child copies an exercise, the program ends, and the next start shows that same
// exercise over the drawing: a level-3 product (one of some 900,000) and the capital f.
TEST_F(BoardSession, TheExerciseBeingCopiedIsStillThereAfterARestart) {
    auto board = session(R"({"do":"wait","seconds":0.1})");
    auto icon = [&](MenuModules::ModuleType kind) {
        const auto* found = tagged(board, "Button", MenuModules::tagForType(kind));
        EXPECT_TRUE(found) << static_cast<int>(kind);
        return found ? centre(*found) : Point{0, 0};
    };
    const std::string copy = R"({"do":"down","id":0,"x":150,"y":200},)"
                             R"({"do":"move","id":0,"x":300,"y":260},)"
                             R"({"do":"up","id":0,"x":300,"y":260},{"do":"wait","seconds":0.2})";
    struct Case {
        const char* what;
        MenuModules::ModuleType kind;
        // Taps on the module once it is open: the third star, or the next arrow.
        const char* image;
        int tag, taps;
    } cases[] = {
        {"product", MenuModules::ModuleType::MathMultiplication, "module_math_button_star_off.png",
         3, 1},
        {"capital", MenuModules::ModuleType::WritingCapitals, "module_button_next.png", 0, 5},
    };
    for (const Case& c : cases) {
        std::string open = tap(icon(c.kind)) + R"(,{"do":"wait","seconds":0.2})";
        auto opened = session(open);
        const rapidjson::Value* target = nullptr;
        for (const auto* b : all(opened, "Button")) {
            // The next arrow comes before its mirror image.
            if (!target && imageOf(*b) == c.image &&
                (c.tag == 0 || (*b)["tag"].GetInt() == c.tag)) {
                target = b;
            }
        }
        ASSERT_TRUE(target) << c.what;
        std::string steps;
        for (int i = 0; i < c.taps; ++i) {
            steps += tap(centre(*target)) + ",";
        }
        // The module is open from the last session: the taps act on it.
        session(steps + copy);
        std::string before = (dir / (std::string(c.what) + "-before.png")).string();
        fs::copy_file(dir / "shot.png", before, fs::copy_options::overwrite_existing);

        session(R"({"do":"wait","seconds":0.2})");
        auto copied = engine::Image::createFromFile(before);
        auto restarted = engine::Image::createFromFile((dir / "shot.png").string());
        ASSERT_TRUE(copied && restarted) << c.what;
        EXPECT_TRUE(test::samePixels(*restarted, *copied))
            << c.what << ": another exercise after the restart";
        // Closed again for the next case: the picker's icon takes the selection back.
        session(tap(icon(c.kind)) + R"(,{"do":"wait","seconds":0.2})");
    }
}
