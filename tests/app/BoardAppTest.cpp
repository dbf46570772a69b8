/*
 * Checks how the board application picks its picture set for a screen height, launches, cleans up
 * after an earlier run, and keeps a drawing across a trip to the background. The earlier tests
 * call BoardApp's static functions or launch it in an AppHarness; the last drives it through the
 * process-wide PhoneEngine, with surface, touch and pause calls in the orders a host may make
 * them. Because that engine outlives a test, PhoneBoard resets it at both ends. What was saved is
 * judged by decoding the file in a temporary folder once background work is done.
 */
#include "app/BoardApp.h"

#include "app/BoardAutosave.h"
#include "app/BoardStateFile.h"
#include "app/TabrioLayer.h"
#include "canvas/DrawingCanvas.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/NullAudioBackend.h"
#include "engine/runner/ProcessState.h"
#include "host/PhoneEngine.h"
#include "support/AppHarness.h"
#include "support/PixelCompare.h"
#include "support/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct ResourceCase {
    float frameHeight;
    const tagResource* expected;
};

class ResourceChoice : public ::testing::TestWithParam<ResourceCase> {};

// The factory lets the harness build the application itself, after it has set up the frame size
// given here.
test::HarnessOptions boardAt(float width, float height) {
    test::HarnessOptions o;
    o.frameSize = {width, height};
    o.makeApplication = [] { return std::make_unique<BoardApp>(); };
    return o;
}

} // namespace

// Addresses are compared, so chooseResource has to return one of the shared sets and not a copy.
// The sets are 320, 768 and 1536 high: 543 is 223 from the small one and 225 from the medium, so
// small wins; 544 is 224 from both and goes to medium, as 1152, 384 from both, goes to large.
TEST_P(ResourceChoice, NearestHeightWinsAndTiesGoToTheLargerSet) {
    EXPECT_EQ(&BoardApp::chooseResource(GetParam().frameHeight), GetParam().expected);
}

// The height is also the test's name, so two cases may not share one.
INSTANTIATE_TEST_SUITE_P(
    Heights, ResourceChoice,
    ::testing::Values(ResourceCase{320, &smallResource}, ResourceCase{768, &mediumResource},
                      ResourceCase{1536, &largeResource}, ResourceCase{543, &smallResource},
                      ResourceCase{544, &mediumResource}, ResourceCase{1151, &mediumResource},
                      ResourceCase{1152, &largeResource}, ResourceCase{800, &mediumResource},
                      ResourceCase{1080, &mediumResource}, ResourceCase{720, &mediumResource},
                      ResourceCase{1200, &largeResource}, ResourceCase{1600, &largeResource},
                      ResourceCase{480, &smallResource}, ResourceCase{200, &smallResource}),
    [](const auto& info) { return std::to_string(int(info.param.frameHeight)); });

TEST(BoardApp, SearchOrderFallsBackFromLargeToMediumBeforeSmall) {
    using Paths = std::vector<std::string>;
    EXPECT_EQ(BoardApp::searchPathsFor(largeResource),
              (Paths{"images-ipadhd", "images-ipad", "images-iphone", "images"}));
    EXPECT_EQ(BoardApp::searchPathsFor(mediumResource),
              (Paths{"images-ipad", "images-iphone", "images"}));
    EXPECT_EQ(BoardApp::searchPathsFor(smallResource), (Paths{"images-iphone", "images"}));
}

// contentScale is the height of the chosen set over 768, not that of the frame: an 800 high frame
// takes the 768 set and gets 1, a 320 high one gets 320/768.
struct LaunchCase {
    float width, height;
    const char* logLine;
    float contentScale;
};

class Launch : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(Launch, LogsTheChosenSetAndSetsTheScaleAndPaths) {
    const auto& c = GetParam();
    test::AppHarness h(boardAt(c.width, c.height));
    // Exactly one such line: a launch that chose its set twice would fail here.
    EXPECT_EQ(h.log().count(c.logLine), 1u);
    EXPECT_FLOAT_EQ(h.runner().getContentScaleFactor(), c.contentScale);
    EXPECT_FLOAT_EQ(h.runner().getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(h.runner().isDisplayStats());
    EXPECT_NE(h.scene(), nullptr);
    // FileUtils gives the path back with a closing slash, which searchPathsFor leaves out.
    EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths().back(), "images/");
}

INSTANTIATE_TEST_SUITE_P(
    Frames, Launch,
    ::testing::Values(
        LaunchCase{1024, 768, "Used resolution for ressources images-ipad is 1024x768", 1},
        LaunchCase{2048, 1536, "Used resolution for ressources images-ipadhd is 2048x1536", 2},
        LaunchCase{480, 320, "Used resolution for ressources images-iphone is 480x320",
                   320.0f / 768},
        LaunchCase{1280, 800, "Used resolution for ressources images-ipad is 1024x768", 1}),
    [](const auto& info) {
        return std::to_string(int(info.param.width)) + "x" + std::to_string(int(info.param.height));
    });

TEST(BoardApp, BackgroundStopsTheLoopAndMusicAndForegroundRestartsOnlyTheLoop) {
    test::AppHarness h(boardAt(1024, 768));
    auto backend = std::make_unique<engine::NullAudioBackend>();
    // The audio engine takes ownership below; this plain pointer stays usable only while that
    // backend remains installed. It is installed after the launch, so sounds or stops from
    // starting up are not counted.
    auto* calls = backend.get();
    engine::AudioEngine::getInstance().setBackend(std::move(backend));

    h.application().applicationDidEnterBackground();
    EXPECT_FALSE(h.runner().isAnimating());
    // Fatal on failure, because the next lines index the first call.
    ASSERT_EQ(calls->calls().size(), 1u);
    EXPECT_EQ(calls->calls()[0].kind, engine::NullAudioBackend::Call::Kind::StopBackgroundMusic);
    EXPECT_FALSE(calls->calls()[0].releaseData);

    h.application().applicationWillEnterForeground();
    EXPECT_TRUE(h.runner().isAnimating());
    EXPECT_EQ(calls->calls().size(), 1u) << "music is not resumed";
}

TEST(BoardApp, StartingRemovesWhatAnInterruptedSaveLeftBehind) {
    test::TempDir data;
    // Left by a run that no longer exists, before this one started.
    pid_t gone = fork();
    // The child leaves with _exit so that it runs none of the test program's exit handlers and
    // flushes none of its copied buffers.
    if (gone == 0) {
        _exit(0);
    }
    // Until it is waited for, an ended child remains as a zombie and its process number still
    // counts as existing.
    waitpid(gone, nullptr, 0);
    const std::string leftover =
        data.write(".SETTINGS_SAVE_2.png.tmp." + std::to_string(gone) + ".0", "half a drawing");
    std::filesystem::last_write_time(leftover, std::filesystem::file_time_type::clock::now() -
                                                   std::chrono::hours(1));
    // A finished file of the same base name, which the clean-up must leave alone.
    const std::string drawing = data.write("SETTINGS_SAVE_2.png", "kept");

    test::HarnessOptions options = boardAt(1024, 768);
    options.writableDir = data.path();
    test::AppHarness app(options);
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_TRUE(std::filesystem::exists(drawing));
    EXPECT_TRUE(app.log().contains("removed 1 unfinished temporary file"));
}

namespace {

// The board app as the phone's renderer thread runs it, on a fresh files folder, with a
// 1024 × 768 surface: one surface pixel a board point, y down.
class PhoneBoard {
public:
    // The application has to be set before start, and the surface comes only after it. The result
    // of start is kept for the test to assert on.
    PhoneBoard() {
        engine::resetProcessState();
        phone().setApplication(std::make_unique<BoardApp>());
        const char* resources = std::getenv("TABRIO_RESOURCES");
        started = phone().start({dir.path(), "en", resources ? resources : ""}, nullptr);
        showSurface();
    }
    ~PhoneBoard() {
        phone().reset();
        engine::resetProcessState();
    }
    PhoneBoard(const PhoneBoard&) = delete;
    PhoneBoard& operator=(const PhoneBoard&) = delete;

    static host::PhoneEngine& phone() { return host::PhoneEngine::instance(); }
    // Serves both the first surface and the one that replaces a lost one; the single frame lets
    // the board draw on it.
    void showSurface() {
        phone().surfaceCreated();
        phone().surfaceChanged(1024, 768);
        phone().drawFrame(1.0f / 60);
    }
    // Board points have y up, the surface y down: a board y of 300 is sent as 468.
    void touch(host::TouchPhase phase, int id, engine::Vec2 board) {
        phone().touch(phase, id, board.x, 768 - board.y);
    }
    TabrioLayer* board() const { return BoardApp::runningBoard(); }
    // Waits for the writer first, or an older file or none could be read. Empty when the file is
    // missing or decode refuses it.
    std::optional<BoardStateFile::Contents> saved() const {
        engine::SceneRunner::instance().waitForBackgroundWork();
        auto bytes = engine::FileUtils::getInstance().getDataFromFile(dir.path() +
                                                                      BoardStateFile::FILE_NAME);
        std::string error;
        return bytes ? BoardStateFile::decode(*bytes, error) : std::nullopt;
    }

    // Declared members exist before the constructor's body and go after the destructor's, so the
    // log covers the start and the folder outlasts the engine's shutdown.
    test::LogCapture log;
    test::TempDir dir;
    bool started = false;
};

} // namespace

// A finger still down when the app leaves the screen: the host may cancel it before
// pausing, after, or never, and may lift it late. Whichever, the line is settled once, is
// in the board written at the pause, and is there after the trip to the background; the
// same finger moving again draws nothing until it comes down again.
TEST(BoardOnThePhone, ALineStillBeingDrawnAtAPauseIsSavedOnceAndComesBack) {
    using host::TouchPhase;
    enum class Host { Cancel, Up, SurfaceLost };
    struct Case {
        const char* what;
        std::vector<Host> beforePause, afterPause;
    };
    // Each case loses the surface once, before or after the pause, so the line always has to come
    // back on a new one.
    const Case cases[] = {
        {"cancel, then pause", {Host::Cancel}, {Host::SurfaceLost}},
        {"pause with no cancel", {}, {Host::SurfaceLost}},
        {"pause, then a late cancel", {}, {Host::Cancel, Host::SurfaceLost}},
        {"pause, then a late up", {}, {Host::SurfaceLost, Host::Up}},
        {"the surface lost before the pause", {Host::SurfaceLost}, {}},
    };
    const engine::Vec2 from{100, 300}, to{400, 360};
    // Filled by the first case, where the host cancels properly, and compared with in the later
    // ones; it therefore lives outside the loop.
    engine::Ptr<engine::Image> settled;
    for (const Case& c : cases) {
        PhoneBoard p;
        ASSERT_TRUE(p.started && p.board()) << c.what;
        auto host = [&](const std::vector<Host>& steps) {
            for (Host step : steps) {
                if (step == Host::SurfaceLost) {
                    p.phone().surfaceLost();
                } else {
                    p.touch(step == Host::Cancel ? TouchPhase::Cancel : TouchPhase::Up, 3, to);
                }
            }
        };
        p.touch(TouchPhase::Down, 3, from);
        // Eight even steps that end on the target: the fourth is at (250, 330).
        for (int i = 1; i <= 8; ++i) {
            p.touch(TouchPhase::Move, 3, from + (to - from) * (i / 8.0f));
        }
        host(c.beforePause);
        p.phone().pause();
        // Read before the late steps run, so a late cancel or up cannot be what got the line
        // saved.
        auto contents = p.saved();
        ASSERT_TRUE(contents) << c.what;
        // Two blank drawings would also compare equal, so ink is asked for first.
        EXPECT_GT(test::inkPixels(*contents->drawing), 0) << c.what;
        if (!settled) {
            settled = contents->drawing;
        }
        EXPECT_TRUE(test::samePixels(*contents->drawing, *settled))
            << c.what << ": the line as a cancel from the host settles it";
        host(c.afterPause);
        EXPECT_EQ(p.board()->autosave->getDrawingChanges(), 1) << c.what << ": settled once";

        p.showSurface();
        p.phone().resume();
        p.phone().drawFrame(1.0f / 60);
        EXPECT_TRUE(test::samePixels(*p.board()->canvas->newImage(), *settled))
            << c.what << ": the line is back on the new surface";
        // The finger was last at (400, 360). If the board still followed it, this move would draw
        // a line from there.
        p.touch(TouchPhase::Move, 3, {600, 300});
        p.touch(TouchPhase::Up, 3, {600, 300});
        EXPECT_TRUE(test::samePixels(*p.board()->canvas->newImage(), *settled))
            << c.what << ": no line from where the finger was";
        EXPECT_EQ(p.board()->autosave->getDrawingChanges(), 1) << c.what;
        // The same finger id must work again after a fresh down, which shows the interrupted touch
        // left nothing blocked.
        p.touch(TouchPhase::Down, 3, {600, 300});
        p.touch(TouchPhase::Move, 3, {700, 320});
        p.touch(TouchPhase::Up, 3, {700, 320});
        EXPECT_EQ(p.board()->autosave->getDrawingChanges(), 2) << c.what << ": a new line";
    }
}
