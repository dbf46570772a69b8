// The engine loop as the phone's renderer thread drives it, without a Java VM: when the
// app launches and draws, how pause, resume and a new surface reach it, touches from
// surface pixels and the fingers a lost surface ends, the frame handed to a software
// surface, and the hooks start-up installs.
#include "host/PhoneEngine.h"

#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderTarget.h"
#include "engine/runner/ProcessState.h"
#include "engine/runner/SceneRunner.h"
#include "engine/scene/Scene.h"
#include "host/RecordingHost.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include <zip.h>

using host::PhoneEngine;
using host::TouchPhase;

namespace {

// Shows a red render target filling the design area, and counts its call-backs.
class TestApp : public engine::Application {
public:
    // Runs inside the first surfaceChanged() that has a size. The target is as large as the design
    // area and is centred on it, so a frame of the same 4:3 shape is red right to its corners; the
    // readFrame() test depends on that.
    bool applicationDidFinishLaunching() override {
        ++launches;
        auto& runner = engine::SceneRunner::instance();
        runner.setDesignResolutionSize(1024, 768);
        auto scene = engine::Scene::create();
        target = engine::RenderTarget::create(1024, 768);
        target->setPosition({512, 384});
        target->clear({255, 0, 0, 255});
        scene->addChild(target);
        runner.runWithScene(scene);
        return true;
    }
    // Counts the call and stops the animation, with applicationWillEnterForeground() as its
    // counterpart. The counters show whether a repeated pause or resume was passed on to the app.
    void applicationDidEnterBackground() override {
        ++backgrounds;
        engine::SceneRunner::instance().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        engine::SceneRunner::instance().startAnimation();
    }

    // Running totals over the whole test, never set back between steps. The target is kept so that
    // a test can ask it about its lost context after the surface is replaced.
    int launches = 0, backgrounds = 0, foregrounds = 0;
    engine::Ptr<engine::RenderTarget> target;
};

// PhoneEngine and SceneRunner are both single instances shared by the whole process, so each test
// starts with a new runner and a new app and takes them down again afterwards.
class PhoneEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SceneRunner::destroyInstance();
        auto owned = std::make_unique<TestApp>();
        // The plain pointer has to be taken before the move, since the engine owns the app from
        // then on. It serves only to read the counters and the target.
        app = owned.get();
        phone().setApplication(std::move(owned));
    }
    void TearDown() override {
        engine::SceneRunner::destroyInstance();
        phone().reset();
        // start() installs a hook that passes log lines to the test's engine side. Clearing it
        // here keeps later tests from logging into a host that belonged to this one.
        engine::setLogHook({});
        engine::resetProcessState();
    }
    static PhoneEngine& phone() { return PhoneEngine::instance(); }

    TestApp* app = nullptr;
};

constexpr float kFrame = 1.0f / 60;

TEST_F(PhoneEngineTest, LaunchesOnTheFirstSizedSurfaceAndDrawsOnlyWhileItShows) {
    EXPECT_FALSE(phone().drawFrame(kFrame)) << "nothing before a surface";
    phone().surfaceCreated();
    // The size, not the surface itself, triggers the launch: 0 x 0 leaves the count at 0, and of
    // the two equal sizes that follow only the first launches.
    phone().surfaceChanged(0, 0);
    EXPECT_EQ(app->launches, 0) << "a surface without a size launches nothing";
    phone().surfaceChanged(1024, 768);
    phone().surfaceChanged(1024, 768);
    EXPECT_EQ(app->launches, 1);
    EXPECT_TRUE(phone().drawFrame(kFrame));
    EXPECT_FALSE(phone().drawFrame(kFrame)) << "nothing changed";

    // The counts are totals expected after the step, not changes made by it. The steps are plain
    // function pointers, which cannot capture, so they reach the engine through instance().
    struct Case {
        const char* what;
        void (*act)();
        int backgrounds, foregrounds;
        bool draws;
    };
    // One continuous sequence, so the order of the rows matters. Losing the surface while paused
    // adds no second background call, and resuming without a surface brings the app forward (1, 1)
    // but draws nothing. The last row draws after surfaceCreated() alone, with no new size
    // reported.
    const Case cases[] = {
        {"pause", [] { PhoneEngine::instance().pause(); }, 1, 0, false},
        {"pause again", [] { PhoneEngine::instance().pause(); }, 1, 0, false},
        {"surface lost", [] { PhoneEngine::instance().surfaceLost(); }, 1, 0, false},
        {"resume without a surface", [] { PhoneEngine::instance().resume(); }, 1, 1, false},
        {"resume again", [] { PhoneEngine::instance().resume(); }, 1, 1, false},
        {"new surface", [] { PhoneEngine::instance().surfaceCreated(); }, 1, 1, true},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(app->backgrounds, c.backgrounds) << c.what;
        EXPECT_EQ(app->foregrounds, c.foregrounds) << c.what;
        EXPECT_EQ(phone().drawFrame(kFrame), c.draws) << c.what;
    }
    // The new surface came with a new graphics context: the target lost its pixels.
    EXPECT_TRUE(app->target->isContextLost());
}

// A pause that arrives before there is an app is remembered: launching is followed by one
// background call, and the first frame waits for resume().
TEST_F(PhoneEngineTest, PausedBeforeLaunchTheAppStartsInTheBackground) {
    phone().pause();
    phone().surfaceCreated();
    phone().surfaceChanged(1024, 768);
    EXPECT_EQ(app->launches, 1);
    EXPECT_EQ(app->backgrounds, 1);
    EXPECT_FALSE(phone().drawFrame(kFrame));
    phone().resume();
    EXPECT_TRUE(phone().drawFrame(kFrame));
}

using TouchesSeen = std::vector<std::pair<char, engine::Vec2>>;

// Every touch the app hears of, as d(own), m(ove), u(p) or c(ancel) at its design point.
void recordTouches(TouchesSeen& seen) {
    // The call-backs hold a reference to the caller's vector, so it must stay alive for as long as
    // touches are being sent.
    auto listener = engine::TouchListener::create();
    listener->onTouchBegan = [&](engine::Touch* t) {
        seen.push_back({'d', t->getLocation()});
        return true;
    };
    listener->onTouchMoved = [&](engine::Touch* t) { seen.push_back({'m', t->getLocation()}); };
    listener->onTouchEnded = [&](engine::Touch* t) { seen.push_back({'u', t->getLocation()}); };
    listener->onTouchCancelled = [&](engine::Touch* t) { seen.push_back({'c', t->getLocation()}); };
    engine::SceneRunner::instance().getEventDispatcher().addEventListenerWithFixedPriority(listener,
                                                                                           -1);
}

TEST_F(PhoneEngineTest, TouchesGoFromSurfacePixelsToDesignPoints) {
    phone().surfaceCreated();
    phone().surfaceChanged(2048, 1536); // two pixels a point
    TouchesSeen seen;
    recordTouches(seen);
    // Surface y counts down from the top and design y up from the bottom. The bottom left pixel
    // (0, 1536) becomes (0, 0), and (200, 1036) becomes (200 / 2, (1536 - 1036) / 2) = (100, 250).
    phone().touch(TouchPhase::Down, 3, 0, 1536);
    phone().touch(TouchPhase::Move, 3, 200, 1036);
    phone().touch(TouchPhase::Up, 3, 2048, 0);
    phone().touch(TouchPhase::Down, 4, 100, 100);
    phone().touch(TouchPhase::Cancel, 4, 100, 100);
    const std::vector<std::pair<char, engine::Vec2>> expected = {
        {'d', {0, 0}}, {'m', {100, 250}}, {'u', {1024, 768}}, {'d', {50, 718}}, {'c', {50, 718}},
    };
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, expected[i].first) << i;
        // Exact comparison works because halving these whole numbers loses nothing in a float.
        EXPECT_EQ(seen[i].second.x, expected[i].second.x) << i;
        EXPECT_EQ(seen[i].second.y, expected[i].second.y) << i;
    }
}

// A view that is gone reports no ends for the fingers on it: they end with it, once, and
// whatever the host still says of them is ignored until a finger comes down again.
TEST_F(PhoneEngineTest, ALostSurfaceCancelsTheFingersStillDownOnce) {
    // beforeLoss holds what the host reports between the finger's move and the loss of the
    // surface.
    struct Case {
        const char* what;
        std::vector<TouchPhase> beforeLoss;
    };
    const Case cases[] = {
        {"no cancel from the host", {}},
        {"the host's cancel first", {TouchPhase::Cancel}},
    };
    phone().surfaceCreated();
    phone().surfaceChanged(1024, 768);
    TouchesSeen seen;
    recordTouches(seen);
    // Both rounds use the same engine and finger number. The second starts on the surface created
    // at the end of the first, so the closing Up must leave no finger down.
    for (const Case& c : cases) {
        seen.clear();
        phone().touch(TouchPhase::Down, 3, 100, 668);
        phone().touch(TouchPhase::Move, 3, 200, 568);
        // If the host has already cancelled the finger, surfaceLost() must not add a second
        // cancel.
        for (TouchPhase phase : c.beforeLoss) {
            phone().touch(phase, 3, 200, 568);
        }
        phone().surfaceLost();
        for (TouchPhase late : {TouchPhase::Move, TouchPhase::Up, TouchPhase::Cancel}) {
            phone().touch(late, 3, 300, 468);
        }
        phone().surfaceCreated();
        // The finger did not come down on this surface, so its move is dropped; the Down after it
        // starts a new touch under the same number.
        phone().touch(TouchPhase::Move, 3, 400, 368);
        phone().touch(TouchPhase::Down, 3, 500, 268);
        phone().touch(TouchPhase::Up, 3, 500, 268);
        // Down, move, one cancel, then the new down and up. The three late phases and the stray
        // move leave no letter, so both rounds give the same five.
        const std::string expected = "dmcdu";
        ASSERT_EQ(seen.size(), expected.size()) << c.what;
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].first, expected[i]) << c.what << " " << i;
        }
        // surfaceLost() is given no position, so the cancel repeats the last one: (200, 568) on a
        // 768-pixel-high surface is y = 768 - 568 = 200.
        EXPECT_EQ(seen[2].second.x, 200) << c.what << ": cancelled where it was last";
        EXPECT_EQ(seen[2].second.y, 200) << c.what;
    }
}

TEST_F(PhoneEngineTest, SoftwareSurfaceReadsTheFrameAsBitmapPixels) {
    std::vector<uint32_t> pixels(64 * 48);
    EXPECT_FALSE(phone().readFrame(pixels.data(), pixels.size())) << "before launch";
    phone().surfaceCreated();
    phone().surfaceChanged(64, 48);
    ASSERT_TRUE(phone().drawFrame(kFrame));
    // The count is in pixels, not bytes: 64 x 48 = 3072 are needed, and 3071 are refused.
    EXPECT_FALSE(phone().readFrame(pixels.data(), pixels.size() - 1));
    ASSERT_TRUE(phone().readFrame(pixels.data(), pixels.size()));
    // The red target covers the frame.
    EXPECT_EQ(pixels.front(), 0xFFFF0000u);
    // Alpha is in the top byte, then red, green and blue, so this is opaque red. The first and
    // last pixels are opposite corners of the frame.
    EXPECT_EQ(pixels.back(), 0xFFFF0000u);
}

// Packs one file as "assets/<name>" into a new archive.
std::string packOne(const test::TempDir& dir, const std::string& name, const std::string& text) {
    std::string path = dir.path() + "base.apk";
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // The final 0 leaves the buffer with the caller: libzip neither copies nor frees it and reads
    // it only in zip_close(), so the text must live until then.
    zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
    zip_file_add(archive, ("assets/" + name).c_str(), source, 0);
    zip_close(archive);
    return path;
}

TEST_F(PhoneEngineTest, StartInstallsFilesLanguageResourcesAndTheEngineSide) {
    test::TempDir dir;
    // The same path exists in the tree and in the archive with different text, so the text read
    // back tells which source was installed.
    dir.write("tree/languages/en.json", "from the tree");
    std::string archive = packOne(dir, "languages/en.json", "from the archive");
    auto& files = engine::FileUtils::getInstance();
    struct Case {
        std::string assetSource;
        std::string language;
        std::string expectedText;
        std::string expectedLanguage;
    };
    // A folder and a place inside an archive are both accepted, with or without a closing slash.
    // "fr" is kept although no such file exists, while an empty language and "12" fall back to
    // "en".
    const Case cases[] = {
        {dir.path() + "tree", "fr", "from the tree", "fr"},
        {archive + "!/assets", "en", "from the archive", "en"},
        {archive + "!/assets/", "", "from the archive", "en"},
        {dir.path() + "tree/", "12", "from the tree", "en"},
    };
    for (const Case& c : cases) {
        auto engineSide = std::make_shared<host::RecordingHost>();
        ASSERT_TRUE(phone().start({dir.path() + "files", c.language, c.assetSource}, engineSide))
            << c.assetSource;
        EXPECT_EQ(files.getStringFromFile("languages/en.json"), c.expectedText) << c.assetSource;
        EXPECT_EQ(engine::Device::getLanguageCode(), c.expectedLanguage) << c.language;
        EXPECT_EQ(files.getWritablePath(), dir.path() + "files/");
        // The next round brings its own host, so the hook leading to this one is removed first.
        engine::setLogHook({});
    }

    auto engineSide = std::make_shared<host::RecordingHost>();
    engineSide->setAnswer(PhoneEngine::kOpenURLMethod, true);
    ASSERT_TRUE(phone().start({dir.path() + "files", "en", dir.path() + "tree"}, engineSide));
    engine::log("hello %d", 1);
    EXPECT_TRUE(engine::Device::openURL("mailto:parents@tabrio.example"));
    // Exactly two calls also shows that start() itself recorded none. The log line arrives already
    // formatted, as a single string.
    ASSERT_EQ(engineSide->calls().size(), 2u);
    EXPECT_EQ(engineSide->calls()[0].method, PhoneEngine::kLogMethod);
    EXPECT_EQ(engineSide->calls()[0].descriptor, PhoneEngine::kLogDescriptor);
    EXPECT_EQ(std::get<std::string>(engineSide->calls()[0].args.at(0)), "hello 1");
    EXPECT_EQ(engineSide->calls()[1].method, PhoneEngine::kOpenURLMethod);
    EXPECT_EQ(engineSide->calls()[1].descriptor, PhoneEngine::kOpenURLDescriptor);
    EXPECT_EQ(std::get<std::string>(engineSide->calls()[1].args.at(0)),
              "mailto:parents@tabrio.example");
}

TEST_F(PhoneEngineTest, StartRefusesWhatCannotBeUsedAndKeepsTheFormerSetUp) {
    test::TempDir dir;
    dir.write("tree/a.txt", "kept");
    // A valid start gives the refused ones something to preserve. It also shows that the engine
    // side may be null.
    ASSERT_TRUE(phone().start({dir.path() + "files", "en", dir.path() + "tree"}, nullptr));
    std::string notArchive = dir.write("broken.apk", "not a zip");
    // The first three rows have a relative or empty path; the last two have absolute paths that
    // lead to a file that is no zip and to nothing at all. A missing folder is reported as an
    // archive that cannot be opened.
    const std::pair<host::PhoneStart, const char*> cases[] = {
        {{"files", "en", dir.path() + "tree"}, "is not an absolute path"},
        {{"", "en", dir.path() + "tree"}, "is not an absolute path"},
        {{dir.path() + "other", "en", "tree"}, "is not an absolute path"},
        {{dir.path() + "other", "en", notArchive + "!/assets"}, "cannot open the archive"},
        {{dir.path() + "other", "en", dir.path() + "missing"}, "cannot open the archive"},
    };
    for (const auto& [start, reason] : cases) {
        // A new capture for each row, so a message logged by an earlier row cannot satisfy this
        // one.
        test::LogCapture log;
        EXPECT_FALSE(phone().start(start, nullptr)) << start.filesDir << " " << start.assetSource;
        EXPECT_TRUE(log.contains(reason)) << start.filesDir << " " << start.assetSource;
        // Most rows name "other" as the files directory, so a start that failed halfway would show
        // up in the writable path or in the text read.
        EXPECT_EQ(engine::FileUtils::getInstance().getStringFromFile("a.txt"), "kept");
        EXPECT_EQ(engine::FileUtils::getInstance().getWritablePath(), dir.path() + "files/");
    }
}

} // namespace
