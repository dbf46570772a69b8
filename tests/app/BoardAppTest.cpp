/*
 * Checks how the board app starts and what it does when it leaves and regains the foreground. The
 * choice of a picture set and its search order are tested as direct calls; the other tests boot a
 * whole app through the harness and read the effects from its log, its runner and its files.
 * Building the harness launches the app, so whatever a launch has to find, such as the frame size
 * or leftover files, must be in place before that.
 */
#include "app/BoardApp.h"

#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/NullAudioBackend.h"
#include "support/AppHarness.h"
#include "support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct ResourceCase {
    float frameHeight;
    const tagResource* expected;
};

class ResourceChoice : public ::testing::TestWithParam<ResourceCase> {};

test::HarnessOptions boardAt(float width, float height) {
    test::HarnessOptions o;
    o.frameSize = {width, height};
    o.makeApplication = [] { return std::make_unique<BoardApp>(); };
    return o;
}

} // namespace

TEST_P(ResourceChoice, NearestHeightWinsAndTiesGoToTheLargerSet) {
    // Compares addresses, so chooseResource() has to return a reference to one of the global sets
    // and not to a copy.
    EXPECT_EQ(&BoardApp::chooseResource(GetParam().frameHeight), GetParam().expected);
}

// The borders lie halfway between the set heights 320, 768 and 1536: (320 + 768) / 2 = 544 is a
// tie and goes to the medium set, 543 to the small one; (768 + 1536) / 2 = 1152 goes to the large
// set, 1151 to the medium one. The height also names the case, so no height may appear twice.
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

// The order matters: a picture missing from the chosen set is looked for in the next smaller one
// first, and the plain folder comes last.
TEST(BoardApp, SearchOrderFallsBackFromLargeToMediumBeforeSmall) {
    using Paths = std::vector<std::string>;
    EXPECT_EQ(BoardApp::searchPathsFor(largeResource),
              (Paths{"images-ipadhd", "images-ipad", "images-iphone", "images"}));
    EXPECT_EQ(BoardApp::searchPathsFor(mediumResource),
              (Paths{"images-ipad", "images-iphone", "images"}));
    EXPECT_EQ(BoardApp::searchPathsFor(smallResource), (Paths{"images-iphone", "images"}));
}

struct LaunchCase {
    float width, height;
    const char* logLine;
    float contentScale;
};

class Launch : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(Launch, LogsTheChosenSetAndSetsTheScaleAndPaths) {
    const auto& c = GetParam();
    test::AppHarness h(boardAt(c.width, c.height));
    EXPECT_EQ(h.log().count(c.logLine), 1u);
    EXPECT_FLOAT_EQ(h.runner().getContentScaleFactor(), c.contentScale);
    EXPECT_FLOAT_EQ(h.runner().getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(h.runner().isDisplayStats());
    EXPECT_NE(h.scene(), nullptr);
    EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths().back(), "images/");
}

// The expected scale is the set's height over 768: 1536 / 768 = 2 and 320 / 768 for the small set.
// The 1280x800 frame matches no set; 800 is 32 away from 768 and 736 from 1536, so it gets the
// medium set at scale 1.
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
    auto* calls = backend.get();
    // Installed after the launch, so the list holds only calls made from here on. Ownership moves
    // to the audio engine; the raw pointer is good only while the engine keeps this backend.
    engine::AudioEngine::getInstance().setBackend(std::move(backend));

    h.application().applicationDidEnterBackground();
    EXPECT_FALSE(h.runner().isAnimating());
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
    // The child leaves with _exit() so that it runs none of the exit handlers and flushes none of
    // the buffers it inherited from the test process.
    if (gone == 0) {
        _exit(0);
    }
    // Reaping the child matters: until then it stays a zombie and its process id still counts as
    // taken.
    waitpid(gone, nullptr, 0);
    const std::string leftover =
        data.write(".SETTINGS_SAVE_2.png.tmp." + std::to_string(gone) + ".0", "half a drawing");
    std::filesystem::last_write_time(leftover, std::filesystem::file_time_type::clock::now() -
                                                   std::chrono::hours(1));
    const std::string drawing = data.write("SETTINGS_SAVE_2.png", "kept");

    test::HarnessOptions options = boardAt(1024, 768);
    options.writableDir = data.path();
    test::AppHarness app(options);
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_TRUE(std::filesystem::exists(drawing));
    // The count of 1 also shows that the finished drawing was not taken for a leftover.
    EXPECT_TRUE(app.log().contains("removed 1 unfinished temporary file"));
}
