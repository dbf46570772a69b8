// Runs tabrio in a window under Xvfb and drags with xdotool's mouse: the demo chalk
// follows, and on the board the drag leaves chalk along its path, as the scene dump and
// the screenshot the app writes show. In the kiosk, closing the window asks the parental
// gate first.
#include "X11Window.h"
#include "engine/render/Image.h"
#include "support/TempDir.h"

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <rapidjson/document.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every wait polls: at most this many attempts, this far apart.
constexpr int ATTEMPTS = 300;
constexpr auto PAUSE = std::chrono::milliseconds(50);

std::string output(const std::string& command) {
    std::string out;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        std::array<char, 256> buf;
        while (std::fgets(buf.data(), buf.size(), p)) {
            out += buf.data();
        }
        ::pclose(p);
    }
    return out;
}

template <typename F> bool poll(F done) {
    for (int i = 0; i < ATTEMPTS; ++i) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(PAUSE);
    }
    return false;
}

class Window : public ::testing::Test {
protected:
    // Starts the app showing the demo scene or the board, and waits for its window.
    void start(bool demo, const std::vector<std::string>& extra = {}) {
        const char* binary = std::getenv("TABRIO_BINARY");
        ASSERT_TRUE(binary) << "TABRIO_BINARY names the tabrio program";
        shot = dir.path() + "shot.png";
        dump = dir.path() + "scene.json";
        std::vector<std::string> args = {binary,       "--size",       "800x600",
                                         "--data-dir", data,           "--screenshot",
                                         shot,         "--dump-scene", dump};
        if (demo) {
            args.push_back("--demo");
        }
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        // The virtual display answers before the app is asked to open a window on it.
        ASSERT_TRUE(poll([] {
            return std::system("xdotool getdisplaygeometry >/dev/null 2>&1") == 0;
        })) << "the virtual display never answered";
        // A display that answers xdotool may still refuse SDL for a moment on a loaded
        // machine: the app then leaves at once with NO_DISPLAY, and is started again.
        constexpr int NO_DISPLAY = 3;
        for (int starts = 1;; ++starts) {
            app = ::fork();
            ASSERT_GE(app, 0);
            if (app == 0) {
                ::execv(binary, argv.data());
                std::_Exit(127);
            }
            bool gone = false;
            int status = 0;
            ASSERT_TRUE(poll([&] {
                window = output("xdotool search --name '^Tabrio$' 2>/dev/null");
                window = window.substr(0, window.find('\n'));
                gone = window.empty() && ::waitpid(app, &status, WNOHANG) == app;
                return !window.empty() || gone;
            })) << "no Tabrio window appeared";
            if (!gone) {
                return;
            }
            app = -1;
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == NO_DISPLAY && starts < 3)
                << "the app left before its window appeared";
        }
    }

    // Presses at window pixel (200, 150), moves in ten steps to (600, 450) and lets go.
    void drag() {
        std::string w = " --window " + window + " ";
        std::string command = "xdotool mousemove" + w + "--sync 200 150 mousedown 1";
        for (int i = 1; i <= 10; ++i) {
            command += " mousemove" + w + std::to_string(200 + 40 * i) + " " +
                       std::to_string(150 + 30 * i);
        }
        command += " mouseup 1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    void TearDown() override {
        if (app > 0) {
            ::kill(app, SIGKILL);
            ::waitpid(app, nullptr, 0);
        }
    }

    // Asks the running app for its scene dump and screenshot, and reads the dump.
    std::optional<rapidjson::Document> snapshot() {
        fs::remove(dump);
        ::kill(app, SIGUSR1);
        if (!poll([&] { return fs::exists(dump); })) {
            return std::nullopt;
        }
        std::ifstream in(dump);
        std::stringstream s;
        s << in.rdbuf();
        rapidjson::Document doc;
        doc.Parse(s.str().c_str());
        if (!doc.IsObject()) {
            return std::nullopt;
        }
        return doc;
    }

    // The centre of the demo chalk (the node tagged 1 under the demo layer), board points.
    static std::optional<std::pair<float, float>> chalkCentre(const rapidjson::Value& node) {
        if (std::string(node["type"].GetString()) == "DemoLayer") {
            for (const auto& c : node["children"].GetArray()) {
                if (c["tag"].GetInt() == 1) {
                    const auto& b = c["box"];
                    return std::make_pair(b[0].GetFloat() + b[2].GetFloat() / 2,
                                          b[1].GetFloat() + b[3].GetFloat() / 2);
                }
            }
        }
        for (const auto& c : node["children"].GetArray()) {
            if (auto hit = chalkCentre(c)) {
                return hit;
            }
        }
        return std::nullopt;
    }

    // Touches a node of the scene dump at its centre: board points become window pixels
    // as the no-border fit of the 1024 x 768 design area into the screenshot's frame.
    void click(const rapidjson::Value& node) {
        auto frame = engine::Image::createFromFile(shot);
        ASSERT_TRUE(frame);
        float w = static_cast<float>(frame->getWidth()), h = static_cast<float>(frame->getHeight());
        float scale = std::max(w / 1024, h / 768);
        const auto& b = node["box"];
        int x = static_cast<int>((b[0].GetFloat() + b[2].GetFloat() / 2) * scale);
        int y = static_cast<int>(h - (b[1].GetFloat() + b[3].GetFloat() / 2) * scale);
        std::string command = "xdotool mousemove --window " + window + " --sync " +
                              std::to_string(x) + " " + std::to_string(y) + " click 1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    bool running() { return ::waitpid(app, nullptr, WNOHANG) == 0; }

    int exitCode() {
        int status = 0;
        bool ended = poll([&] { return ::waitpid(app, &status, WNOHANG) == app; });
        app = -1;
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    test::TempDir dir;
    std::string data = dir.path() + "data";
    std::string shot, dump, window;
    pid_t app = -1;
};

TEST_F(Window, DraggingWithTheMouseMovesTheDemoChalk) {
    start(true);
    // The first snapshot also says that the app's loop is running.
    auto before = snapshot();
    ASSERT_TRUE(before) << "the app wrote no scene dump";
    auto start = chalkCentre(*before);
    ASSERT_TRUE(start);
    // An 800 x 600 window shows the whole 1024 x 768 design area at 0.78125 pixels a point.
    EXPECT_FLOAT_EQ(start->first, 512);
    EXPECT_FLOAT_EQ(start->second, 384);

    drag();

    // Window pixel (600, 450), y down, is board point (768, 192).
    std::pair<float, float> end{-1, -1};
    EXPECT_TRUE(poll([&] {
        auto after = snapshot();
        if (auto centre = after ? chalkCentre(*after) : std::nullopt) {
            end = *centre;
        }
        return std::abs(end.first - 768) < 1 && std::abs(end.second - 192) < 1;
    })) << "the chalk is at "
        << end.first << ", " << end.second;

    auto image = engine::Image::createFromFile(shot);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->getWidth(), 800);
    ASSERT_EQ(image->getHeight(), 600);
    const uint8_t* chalk = image->row(450) + 600 * 4;
    EXPECT_EQ(chalk[0], 255);
    EXPECT_EQ(chalk[1], 236);
    EXPECT_EQ(chalk[2], 64);
    const uint8_t* board = image->row(300) + 400 * 4;
    EXPECT_EQ(board[0], 24);
    EXPECT_EQ(board[1], 58);

    ::kill(app, SIGTERM);
    EXPECT_EQ(exitCode(), 0);
}

// The first node of `type` in the dump, or null.
const rapidjson::Value* find(const rapidjson::Value& node, const std::string& type) {
    if (node["type"].GetString() == type) {
        return &node;
    }
    for (const auto& c : node["children"].GetArray()) {
        if (const auto* hit = find(c, type)) {
            return hit;
        }
    }
    return nullptr;
}

// The gate's key whose tag says it is the right answer (2) or a wrong one (1).
const rapidjson::Value* gateKey(const rapidjson::Value& gate, int tag) {
    for (const auto& c : gate["children"].GetArray()) {
        if (c["type"].GetString() == std::string("Button") && c["tag"].GetInt() == tag) {
            return &c;
        }
        if (const auto* hit = gateKey(c, tag)) {
            return hit;
        }
    }
    return nullptr;
}

// Brightness of a window pixel of the screenshot, y down.
int brightness(const engine::Image& image, int x, int y) {
    const uint8_t* p = image.row(y) + x * 4;
    return p[0] + p[1] + p[2];
}

// Along the drag the chalk has whitened the board; beside it the board is unchanged.
bool chalkedAlongTheDrag(const engine::Image& now, const engine::Image& blank) {
    bool chalked = true;
    for (int i = 1; i < 10; ++i) {
        int x = 200 + 40 * i, y = 150 + 30 * i;
        chalked = chalked && brightness(now, x, y) > brightness(blank, x, y) + 30;
    }
    return chalked && brightness(now, 560, 200) == brightness(blank, 560, 200);
}

TEST_F(Window, DraggingOnTheBoardLeavesChalkAlongThePath) {
    start(false);
    ASSERT_TRUE(snapshot()) << "the app wrote no scene dump";
    auto blank = engine::Image::createFromFile(shot);
    ASSERT_TRUE(blank);
    drag();
    EXPECT_TRUE(poll([&] {
        auto now = snapshot() ? engine::Image::createFromFile(shot) : nullptr;
        return now && chalkedAlongTheDrag(*now, *blank);
    })) << "no chalk along the drag";
    ::kill(app, SIGTERM);
    EXPECT_EQ(exitCode(), 0);
}

TEST_F(Window, InTheKioskClosingTheWindowAsksTheParentalGate) {
    start(false, {"--kiosk"});
    EXPECT_EQ(output("xdotool search --class '^tabrio$' 2>/dev/null").substr(0, window.size()),
              window)
        << "the window's class names the desktop entry";
    ASSERT_TRUE(snapshot()) << "the app wrote no scene dump";
    EXPECT_EQ(test::windowIconSize(std::stoul(window)), std::make_pair(128L, 128L))
        << "the window shows the program's icon";

    // The gate comes up, and a wrong answer takes it away with the board still open.
    for (int answer : {1, 2}) {
        ASSERT_TRUE(test::askWindowToClose(std::stoul(window)));
        std::optional<rapidjson::Document> dump;
        const rapidjson::Value* gate = nullptr;
        ASSERT_TRUE(poll([&] {
            dump = snapshot();
            gate = dump ? find(*dump, "ParentView") : nullptr;
            return gate != nullptr;
        })) << "closing the window brought up no gate";
        EXPECT_TRUE(running()) << "the window closed without asking";
        const rapidjson::Value* key = gateKey(*gate, answer);
        ASSERT_TRUE(key);
        click(*key);
        if (answer == 1) {
            EXPECT_TRUE(poll([&] {
                auto after = snapshot();
                return after && !find(*after, "ParentView");
            })) << "a wrong answer left the gate up";
            EXPECT_TRUE(running()) << "a wrong answer closed the window";
        }
    }
    EXPECT_EQ(exitCode(), 0) << "the right answer did not close the window";
}

TEST_F(Window, ASecondStartOnTheSameDrawingsSaysSoAndLeaves) {
    start(false);
    ASSERT_TRUE(snapshot()) << "the app wrote no scene dump";
    std::string second = output(std::string(std::getenv("TABRIO_BINARY")) + " --data-dir '" + data +
                                "' 2>&1; echo \"exit $?\"");
    EXPECT_NE(second.find("already open in another Tabrio"), std::string::npos) << second;
    EXPECT_NE(second.find("exit 4"), std::string::npos) << second;
    EXPECT_EQ(output("xdotool search --name '^Tabrio$' 2>/dev/null"), window + "\n")
        << "the second start opened a window";
    ::kill(app, SIGTERM);
    EXPECT_EQ(exitCode(), 0);
}

// SIGTERM reaches the app as the same quit event as the window's close button.
TEST_F(Window, ADrawingIsThereAgainWhenTheClosedWindowIsOpenedAgain) {
    start(false);
    ASSERT_TRUE(snapshot()) << "the app wrote no scene dump";
    auto blank = engine::Image::createFromFile(shot);
    ASSERT_TRUE(blank);
    drag();
    ASSERT_TRUE(poll([&] {
        auto now = snapshot() ? engine::Image::createFromFile(shot) : nullptr;
        return now && chalkedAlongTheDrag(*now, *blank);
    })) << "no chalk along the drag";
    ::kill(app, SIGTERM);
    ASSERT_EQ(exitCode(), 0);

    start(false);
    ASSERT_TRUE(snapshot()) << "the app wrote no scene dump after the restart";
    auto again = engine::Image::createFromFile(shot);
    ASSERT_TRUE(again);
    EXPECT_TRUE(chalkedAlongTheDrag(*again, *blank)) << "the drawing did not come back";
    ::kill(app, SIGTERM);
    EXPECT_EQ(exitCode(), 0);
}

} // namespace
