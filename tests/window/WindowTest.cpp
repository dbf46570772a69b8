// Runs tabrio in a window under Xvfb and drags with xdotool's mouse: the demo chalk
// follows, and on the board the drag leaves chalk along its path, as the scene dump and
// the screenshot the app writes show; the window shows the screenshot's pixels. In the
// kiosk, closing the window asks the parental gate first. Under a window manager, the
// window is resized under a drawing and keys act on the board.
#include "X11Window.h"
#include "engine/render/Image.h"
#include "support/TempDir.h"

#include <algorithm>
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

class Window : public ::testing::Test {
protected:
    // Starts the app showing the demo scene or the board, and waits for its window.
    void start(bool demo, const std::vector<std::string>& extra = {}) {
        const char* binary = std::getenv("TABRIO_BINARY");
        ASSERT_TRUE(binary) << "TABRIO_BINARY names the tabrio program";
        shot = dir.path() + "shot.png";
        dump = dir.path() + "scene.json";
        std::vector<std::string> args = {
            binary, "--size", size, "--data-dir", data, "--screenshot", shot, "--dump-scene", dump};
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

    // Presses at window pixel (200, 150), moves in ten steps to (600, 450) and lets go
    // unless told to hold on.
    void drag(bool release = true) {
        std::string w = " --window " + window + " ";
        std::string command = "xdotool mousemove" + w + "--sync 200 150 mousedown 1";
        for (int i = 1; i <= 10; ++i) {
            command += " mousemove" + w + std::to_string(200 + 40 * i) + " " +
                       std::to_string(150 + 30 * i);
        }
        command += release ? " mouseup 1" : "";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // Drags, and waits until the app's screenshot shows chalk along the drag.
    bool dragLeavesChalk(const engine::Image& blank, bool release = true) {
        drag(release);
        return poll([&] {
            auto now = snapshot() ? engine::Image::createFromFile(shot) : nullptr;
            return now && chalkedAlongTheDrag(*now, blank);
        });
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

    // Whether the window shows the frame the app drew: the screenshot, pixel for pixel.
    // Otherwise `mismatch` says how they differ.
    bool showsTheScreenshot() {
        auto frame = snapshot() ? engine::Image::createFromFile(shot) : nullptr;
        if (!frame) {
            mismatch = "no screenshot";
            return false;
        }
        test::WindowPixels shown = test::windowPixels(std::stoul(window));
        if (shown.width != frame->getWidth() || shown.height != frame->getHeight()) {
            mismatch = "the window is " + std::to_string(shown.width) + " x " +
                       std::to_string(shown.height);
            return false;
        }
        int differ = 0;
        for (int y = 0; y < shown.height; ++y) {
            for (int x = 0; x < shown.width; ++x) {
                const uint8_t* a = frame->row(y) + x * 4;
                const uint8_t* b = shown.rgb.data() + (size_t(y) * shown.width + x) * 3;
                differ += a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
            }
        }
        mismatch = std::to_string(differ) + " pixels differ";
        return differ == 0;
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
    std::string shot, dump, window, mismatch;
    // The frame size the app is started with.
    std::string size = "800x600";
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

TEST_F(Window, DraggingOnTheBoardLeavesChalkAlongThePath) {
    start(false);
    ASSERT_TRUE(snapshot()) << "the app wrote no scene dump";
    auto blank = engine::Image::createFromFile(shot);
    ASSERT_TRUE(blank);
    EXPECT_TRUE(dragLeavesChalk(*blank)) << "no chalk along the drag";
    ::kill(app, SIGTERM);
    EXPECT_EQ(exitCode(), 0);
}

// The window is updated where a frame changed, and shown whole again where another
// window had covered it.
TEST_F(Window, TheWindowShowsEachFrameTheAppDraws) {
    start(false);
    EXPECT_TRUE(poll([&] { return showsTheScreenshot(); })) << "the first frame: " << mismatch;
    auto blank = engine::Image::createFromFile(shot);
    ASSERT_TRUE(blank);
    ASSERT_TRUE(dragLeavesChalk(*blank)) << "no chalk along the drag";
    EXPECT_TRUE(poll([&] { return showsTheScreenshot(); })) << "after the drag: " << mismatch;
    ASSERT_TRUE(test::coverAndUncover(std::stoul(window)));
    EXPECT_TRUE(poll([&] { return showsTheScreenshot(); })) << "uncovered: " << mismatch;
    ::kill(app, SIGTERM);
    EXPECT_EQ(exitCode(), 0);
}

// The board in a window managed by a window manager (openbox): the window is resized
// under a drawing and made fullscreen with F11 and back, Escape closes an open menu and
// Ctrl+Z undoes a stroke.
class ManagedWindow : public Window {
protected:
    void SetUp() override {
        std::string ready = dir.path() + "wm-ready";
        std::string startup = "touch " + ready;
        manager = ::fork();
        ASSERT_GE(manager, 0);
        if (manager == 0) {
            ::execlp("openbox", "openbox", "--sm-disable", "--startup", startup.c_str(),
                     static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        ASSERT_TRUE(poll([&] { return fs::exists(ready); })) << "openbox did not start";
    }
    void TearDown() override {
        Window::TearDown();
        if (manager > 0) {
            ::kill(manager, SIGTERM);
            ::waitpid(manager, nullptr, 0);
        }
    }

    void command(const std::string& c) { ASSERT_EQ(std::system(c.c_str()), 0) << c; }
    // Keys go to the focused window, as a user's do.
    void key(const std::string& keys) {
        command("xdotool windowactivate --sync " + window + " key --clearmodifiers " + keys);
    }
    void resize(int w, int h) {
        width = w;
        height = h;
        command("xdotool windowsize --sync " + window + " " + std::to_string(w) + " " +
                std::to_string(h));
    }

    // The board screen's size in the dump: the visible area in points.
    static std::optional<std::pair<float, float>> boardSize(const rapidjson::Value& node) {
        if (std::string(node["type"].GetString()) == "TabrioLayer") {
            return std::make_pair(node["size"][0].GetFloat(), node["size"][1].GetFloat());
        }
        for (const auto& c : node["children"].GetArray()) {
            if (auto found = boardSize(c)) {
                return found;
            }
        }
        return std::nullopt;
    }
    // The centre (board points) of the first visible node that `match` accepts.
    template <typename F>
    static std::optional<std::pair<float, float>> centreOf(const rapidjson::Value& node, F match) {
        if (!node["visible"].GetBool()) {
            return std::nullopt;
        }
        if (match(node)) {
            const auto& b = node["box"];
            return std::make_pair(b[0].GetFloat() + b[2].GetFloat() / 2,
                                  b[1].GetFloat() + b[3].GetFloat() / 2);
        }
        for (const auto& c : node["children"].GetArray()) {
            if (auto found = centreOf(c, match)) {
                return found;
            }
        }
        return std::nullopt;
    }
    static bool has(const rapidjson::Value& node, const char* key, const char* value) {
        return node.HasMember(key) && std::string(node[key].GetString()) == value;
    }

    // A board point (y up) to a window pixel (y down) on the current window.
    std::pair<int, int> toWindow(float x, float y) const {
        float scale = width / visible.first;
        return {static_cast<int>(x * scale), static_cast<int>((visible.second - y) * scale)};
    }
    void clickBoard(std::pair<float, float> at) {
        auto [x, y] = toWindow(at.first, at.second);
        command("xdotool mousemove --window " + window + " --sync " + std::to_string(x) + " " +
                std::to_string(y) + " click 1");
    }
    // Waits for a dump whose board has the visible size of the current window.
    rapidjson::Document settledDump(float visibleWidth, float visibleHeight) {
        rapidjson::Document found;
        EXPECT_TRUE(poll([&] {
            auto doc = snapshot();
            auto size = doc ? boardSize(*doc) : std::nullopt;
            if (!size || std::abs(size->first - visibleWidth) > 0.5f ||
                std::abs(size->second - visibleHeight) > 0.5f) {
                return false;
            }
            visible = *size;
            found = std::move(*doc);
            return true;
        })) << "the board never took "
            << visibleWidth << " x " << visibleHeight;
        return found;
    }
    // A horizontal line drawn with the mouse along board y, from x0 to x1.
    void line(float y, float x0, float x1) {
        auto [ax, ay] = toWindow(x0, y);
        auto [bx, by] = toWindow(x1, y);
        std::string w = " --window " + window + " ";
        std::string c = "xdotool mousemove" + w + "--sync " + std::to_string(ax) + " " +
                        std::to_string(ay) + " mousedown 1";
        for (int i = 1; i <= 30; ++i) {
            c += " mousemove" + w + std::to_string(ax + (bx - ax) * i / 30) + " " +
                 std::to_string(ay);
        }
        command(c + " mouseup 1");
    }
    // Whether the screenshot shows chalk at a board point drawn at 1024 x 768 and shrunk
    // to fit the current board whole.
    bool chalkAt(const engine::Image& image, float x, float y) const {
        float fit = std::min(visible.first / 1024, visible.second / 768);
        float bx = (visible.first - 1024 * fit) / 2 + x * fit;
        float by = (visible.second - 768 * fit) / 2 + y * fit;
        std::pair<int, int> at = toWindow(bx, by);
        int px = at.first, py = at.second;
        // A thin, shrunk line of chalk is faint: along 40 pixels of it, the brightest
        // pixel of each column near the line outshines the bare board a little above.
        auto along = [&](int cy) {
            int sum = 0;
            for (int dx = -20; dx <= 20; ++dx) {
                int best = 0;
                for (int dy = -3; dy <= 3; ++dy) {
                    best = std::max(best, brightness(image, px + dx, cy + dy));
                }
                sum += best;
            }
            return sum / 41;
        };
        return along(py) > along(py - 15) + 15;
    }

    pid_t manager = -1;
    float width = 1024, height = 768;
    std::pair<float, float> visible{1024, 768};
};

TEST_F(ManagedWindow, ResizingKeepsTheDrawingAndItsHistoryAndKeysActOnTheBoard) {
    size = "1024x768";
    start(false);
    settledDump(1024, 768);

    // Undo is switched on through the settings page, and Escape closes the menu.
    auto doc = snapshot();
    ASSERT_TRUE(doc);
    auto gear = centreOf(*doc, [](const rapidjson::Value& n) {
        return has(n, "image", "actions_settings.png") && has(n, "type", "Button");
    });
    ASSERT_TRUE(gear);
    clickBoard(*gear);
    auto labelled = [](const char* text) {
        return [text](const rapidjson::Value& n) { return has(n, "text", text); };
    };
    std::optional<std::pair<float, float>> entry;
    ASSERT_TRUE(poll([&] {
        auto d = snapshot();
        entry = d ? centreOf(*d, labelled("Settings")) : std::nullopt;
        return entry.has_value();
    })) << "the settings menu did not open";
    clickBoard(*entry);
    std::optional<std::pair<float, float>> row;
    ASSERT_TRUE(poll([&] {
        auto d = snapshot();
        row = d ? centreOf(*d, labelled("Undo / Redo")) : std::nullopt;
        return row.has_value();
    })) << "the settings page did not open";
    clickBoard(*row);
    key("Escape");
    EXPECT_TRUE(poll([&] {
        auto d = snapshot();
        return d && !centreOf(*d, [](const rapidjson::Value& n) {
                   return has(n, "type", "SettingsMenu");
               });
    })) << "Escape left the menu open";

    // Two lines, each seen on the board before the next step, then the window is made
    // wide and low, then narrow and tall.
    for (float y : {600.0f, 300.0f}) {
        line(y, 200, 800);
        EXPECT_TRUE(poll([&] {
            auto image = snapshot() ? engine::Image::createFromFile(shot) : nullptr;
            return image && chalkAt(*image, 350, y) && chalkAt(*image, 500, y) &&
                   chalkAt(*image, 700, y);
        })) << "the line at "
            << y << " was not drawn";
    }
    struct Shape {
        int w, h;
        float visibleWidth, visibleHeight;
    };
    for (Shape shape : {Shape{1366, 700, 1024, 524.8f}, Shape{800, 1000, 614.4f, 768}}) {
        resize(shape.w, shape.h);
        settledDump(shape.visibleWidth, shape.visibleHeight);
        auto image = engine::Image::createFromFile(shot);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getWidth(), shape.w) << "the frame is the window's, not stretched";
        EXPECT_EQ(image->getHeight(), shape.h);
        EXPECT_TRUE(poll([&] { return showsTheScreenshot(); }))
            << shape.w << "x" << shape.h << ": " << mismatch;
        for (float x : {350.0f, 500.0f, 700.0f}) {
            EXPECT_TRUE(chalkAt(*image, x, 600)) << shape.w << "x" << shape.h << " at " << x;
            EXPECT_TRUE(chalkAt(*image, x, 300)) << shape.w << "x" << shape.h << " at " << x;
        }
    }

    // F11 fills the screen, of the design's shape, and gives the window back.
    key("F11");
    width = 1600;
    height = 1200;
    settledDump(1024, 768);
    EXPECT_TRUE(poll([&] { return showsTheScreenshot(); })) << "fullscreen: " << mismatch;
    key("F11");
    width = 800;
    height = 1000;
    settledDump(614.4f, 768);
    EXPECT_TRUE(poll([&] { return showsTheScreenshot(); })) << "after fullscreen: " << mismatch;

    // Ctrl+Z takes the second line away and leaves the first.
    key("ctrl+z");
    EXPECT_TRUE(poll([&] {
        if (!snapshot()) {
            return false;
        }
        auto image = engine::Image::createFromFile(shot);
        return image && !chalkAt(*image, 500, 300) && chalkAt(*image, 500, 600);
    })) << "Ctrl+Z did not undo the last line";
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

// SIGTERM reaches the app as the same quit event as the window's close button. A line
// still being drawn when the window closes is on the board: it is kept as well.
TEST_F(Window, ADrawingIsThereAgainWhenTheClosedWindowIsOpenedAgain) {
    for (bool released : {true, false}) {
        fs::remove_all(data);
        start(false);
        ASSERT_TRUE(snapshot()) << "the app wrote no scene dump";
        auto blank = engine::Image::createFromFile(shot);
        ASSERT_TRUE(blank);
        ASSERT_TRUE(dragLeavesChalk(*blank, released)) << "no chalk along the drag";
        ::kill(app, SIGTERM);
        ASSERT_EQ(exitCode(), 0);
        if (!released) {
            ASSERT_EQ(std::system("xdotool mouseup 1"), 0);
        }

        start(false);
        ASSERT_TRUE(snapshot()) << "the app wrote no scene dump after the restart";
        auto again = engine::Image::createFromFile(shot);
        ASSERT_TRUE(again);
        EXPECT_TRUE(chalkedAlongTheDrag(*again, *blank))
            << "the drawing did not come back; the button was " << (released ? "" : "not ")
            << "released";
        ::kill(app, SIGTERM);
        EXPECT_EQ(exitCode(), 0);
    }
}

} // namespace
