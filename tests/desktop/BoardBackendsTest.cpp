// The real board through both renderers: a drawing session (chalk, the sponge and its
// wet trace, a module, an overlay) and one that loses the graphics context in the middle
// of a stroke end with the same picture on the GPU as on the CPU.
#include "desktop/HeadlessRunner.h"
#include "engine/render/Image.h"
#include "engine/render/gles2/Gles2Backend.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// Left to right, a move every 50 points.
std::string stroke(float x0, float x1, float y) {
    std::string s;
    auto at = [&](const char* kind, float x) {
        // Each step ends in a comma so that pieces can be strung together; a session therefore
        // closes with a wait written without one.
        s += std::string("{\"do\":\"") + kind + "\",\"id\":0,\"x\":" + std::to_string(x) +
             ",\"y\":" + std::to_string(y) + "},";
    };
    at("down", x0);
    // The end point is left to the lift: stroke(200, 700, 450) moves at 250 to 650, nine times,
    // and goes up at 700.
    for (float x = x0 + 50; x < x1; x += 50) {
        at("move", x);
    }
    at("up", x1);
    return s;
}

std::string tap(float x, float y) {
    std::string xy = "\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y);
    return "{\"do\":\"down\",\"id\":0," + xy + "},{\"do\":\"up\",\"id\":0," + xy + "},";
}

struct Session {
    const char* name;
    std::string steps;
};

// The taps are fixed board points, y up, so they hit their buttons only while the layout keeps
// them there.
const Session SESSIONS[] = {
    {"drawing", tap(401, 742) + // a sum to write
                    R"({"do":"wait","seconds":1},)" + stroke(200, 700, 450) +
                    R"({"do":"wait","seconds":0.2},)" + tap(512, 30) + // the sponge
                    stroke(250, 600, 250) + R"({"do":"wait","seconds":0.5},)" +
                    tap(957, 32) + // the settings overlay
                    R"({"do":"wait","seconds":0.6})"},
    {"contextLostMidStroke", R"({"do":"down","id":0,"x":300,"y":400},)"
                             R"({"do":"move","id":0,"x":360,"y":420},)"
                             R"({"do":"move","id":0,"x":420,"y":400},)"
                             R"({"do":"lose_context"},)"
                             R"({"do":"move","id":0,"x":480,"y":380},)"
                             R"({"do":"move","id":0,"x":540,"y":400},)"
                             R"({"do":"up","id":0,"x":540,"y":400},)"
                             R"({"do":"wait","seconds":0.3})"},
};

// GoogleTest finds this through the argument's namespace and prints a session by its name instead
// of its raw bytes.
void PrintTo(const Session& s, std::ostream* os) {
    *os << s.name;
}

// In board points, y up.
struct Box {
    float x, y, w, h;
    bool contains(int px, int py) const {
        // Tests the pixel's centre, with a margin of 2 on each side: a box at x 100, 20 wide,
        // takes in pixels 98 to 121.
        return float(px) + 0.5f >= x - 2 && float(px) + 0.5f <= x + w + 2 &&
               float(py) + 0.5f >= y - 2 && float(py) + 0.5f <= y + h + 2;
    }
};

class BoardBackends : public ::testing::TestWithParam<Session> {
protected:
    // The session's last frame with that renderer, on a board of its own; the boxes of
    // the module's characters (drawn at random) are added to `random`.
    engine::Ptr<engine::Image> run(Options::Renderer renderer, const std::string& name,
                                   std::vector<Box>& random) {
        Options o;
        o.mode = Options::Mode::Headless;
        o.language = "en";
        o.renderer = renderer;
        // The paths carry the renderer's name, so the second run neither restores the first one's
        // saved board nor overwrites its picture.
        o.dataDir = (dir / name).string();
        o.screenshotPath = (dir / (name + ".png")).string();
        o.dumpScenePath = (dir / (name + ".json")).string();
        std::string error;
        auto script = Script::parse("{\"steps\": [" + GetParam().steps + "]}", error);
        EXPECT_TRUE(script) << error;
        // Null tells the test that this run gave no picture; its assertion on both pointers then
        // ends it.
        if (!script || HeadlessRunner::run(o, *script) != 0) {
            return nullptr;
        }
        std::ifstream in(o.dumpScenePath);
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document dump;
        dump.Parse(text.str().c_str());
        if (dump.IsObject()) {
            collectCharacters(dump, random);
        }
        return engine::Image::createFromFile(o.screenshotPath);
    }

    static void collectCharacters(const rapidjson::Value& node, std::vector<Box>& out) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (node.HasMember("image") && node["image"].IsString() &&
            std::string(node["image"].GetString()).rfind("modules_character_", 0) == 0) {
            const auto& b = node["box"];
            out.push_back({b[0].GetFloat(), b[1].GetFloat(), b[2].GetFloat(), b[3].GetFloat()});
        }
        for (const auto& child : node["children"].GetArray()) {
            collectCharacters(child, out);
        }
    }

    // Declared before `dir`, which is initialised from its path.
    test::TempDir temp;
    fs::path dir{temp.path()};
};

TEST_P(BoardBackends, TheSessionEndsWithTheSamePictureOnBothRenderers) {
    if (!engine::Gles2Backend::create()) {
        GTEST_SKIP() << "no EGL device with OpenGL ES 2 here";
    }
    // A module's sums are drawn at random: the pixels of its characters are left out.
    std::vector<Box> random;
    // Both runs add to one list: each draws its own sums, so a pixel is left out when either run
    // has a character there.
    auto gpu = run(Options::Renderer::Gles2, "gles2", random);
    auto cpu = run(Options::Renderer::Software, "software", random);
    ASSERT_TRUE(gpu && cpu);
    ASSERT_EQ(gpu->getDataSize(), cpu->getDataSize());
    int largest = 0;
    size_t beyond = 0, compared = 0;
    for (size_t i = 0; i < cpu->getDataSize(); i += 4) {
        // Rows are stored from the top while boxes count y upwards. In a picture 1024 by 768, i =
        // 4096 is pixel 1024, which gives x 0 and y 766.
        int x = int(i / 4) % cpu->getWidth(),
            y = cpu->getHeight() - 1 - int(i / 4) / cpu->getWidth();
        if (std::any_of(random.begin(), random.end(),
                        [&](const Box& b) { return b.contains(x, y); })) {
            continue;
        }
        ++compared;
        int pixel = 0;
        for (size_t c = 0; c < 4; ++c) {
            // The worst of the four channels stands for the pixel, so it counts once in `beyond`
            // however many of them differ.
            pixel = std::max(pixel, std::abs(gpu->getData()[i + c] - cpu->getData()[i + c]));
        }
        largest = std::max(largest, pixel);
        beyond += pixel > 1 ? 1 : 0;
    }
    // Keeps the excluded boxes from hollowing out the test: at 1024 by 768, more than 707788 of
    // the 786432 pixels must be compared.
    EXPECT_GT(compared, cpu->getDataSize() / 4 * 9 / 10) << "most of the board is compared";
    double share = double(beyond) / double(compared);
    std::printf("%-22s largest difference %d, beyond 1 on %.3f %% of pixels\n", GetParam().name,
                largest, share * 100);
    // `beyond` counts differences above 1, so the share is 0 whenever this check holds; when it
    // fails, the next one tells whether more than one pixel in a hundred is off.
    EXPECT_LE(largest, 1);
    EXPECT_LE(share, 0.01);
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Board, BoardBackends, ::testing::ValuesIn(SESSIONS),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
