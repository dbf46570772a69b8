// Sound effects: names found through the search paths, ids, the recording null
// backend and a plugged-in backend.
#include "engine/platform/AudioEngine.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/NullAudioBackend.h"
#include "engine/runner/ProcessState.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using engine::AudioEngine;
using engine::NullAudioBackend;
using Kind = NullAudioBackend::Call::Kind;

namespace {

// Runs each test on freshly reset process state, with a temporary directory as resource root and
// "hd" as the search path below it.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first because the lines after it configure the shared FileUtils
        // instance.
        engine::resetProcessState();
        engine::FileUtils::getInstance().setResourceRoot(dir.path());
        engine::FileUtils::getInstance().setSearchPaths({"hd"});
    }
    void TearDown() override { engine::resetProcessState(); }
    static AudioEngine& audio() { return AudioEngine::getInstance(); }
    // The cast is to a reference, so it throws std::bad_cast while another backend is plugged in.
    // Call this only when the null backend is in place.
    static const std::vector<NullAudioBackend::Call>& calls() {
        return dynamic_cast<NullAudioBackend&>(audio().getBackend()).calls();
    }

    // As a fixture member it is created before SetUp and deleted after TearDown, so the files
    // outlast the engine state that refers to them.
    test::TempDir dir;
};

TEST_F(AudioEngineTest, EffectsAreFoundThroughTheSearchPathsAndRecorded) {
    // bin.wav exists in both places and the hd copy must win. tap.wav exists only under the root,
    // so its lookup has to fall back there.
    std::string hd = dir.write("hd/sounds/bin.wav", "RIFF");
    dir.write("sounds/bin.wav", "RIFF");
    std::string plain = dir.write("sounds/tap.wav", "RIFF");

    EXPECT_TRUE(audio().preloadEffect("sounds/bin.wav"));
    int first = audio().playEffect("sounds/bin.wav", false, 1.0f, 0.0f, 1.0f);
    // The arguments after the name are loop, pitch, pan and gain; distinct values reveal any that
    // get swapped on the way to the backend.
    int second = audio().playEffect("sounds/tap.wav", true, 1.5f, -0.5f, 0.25f);
    EXPECT_GT(first, 0);
    EXPECT_NE(first, second);
    audio().stopEffect(second);
    audio().stopBackgroundMusic();
    audio().stopBackgroundMusic(true);

    const auto& c = calls();
    // The record keeps call order: one preload, two plays, one effect stop and two music stops.
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c[0].kind, Kind::Preload);
    EXPECT_EQ(c[0].path, hd);
    EXPECT_EQ(c[1].kind, Kind::Play);
    EXPECT_EQ(c[1].path, hd);
    EXPECT_EQ(c[1].id, first);
    EXPECT_EQ(c[2].path, plain);
    EXPECT_TRUE(c[2].params.loop);
    EXPECT_EQ(c[2].params.pitch, 1.5f);
    EXPECT_EQ(c[2].params.pan, -0.5f);
    EXPECT_EQ(c[2].params.gain, 0.25f);
    EXPECT_EQ(c[3].kind, Kind::Stop);
    EXPECT_EQ(c[3].id, second);
    EXPECT_EQ(c[4].kind, Kind::StopBackgroundMusic);
    EXPECT_FALSE(c[4].releaseData); // the music keeps its data unless asked
    EXPECT_TRUE(c[5].releaseData);
}

TEST_F(AudioEngineTest, AMissingEffectIsRefusedBeforeTheBackend) {
    test::LogCapture log;
    EXPECT_FALSE(audio().preloadEffect("sounds/none.wav"));
    // An id of 0 means that nothing plays. The preload and the play each log the missing name,
    // hence the count of 2.
    EXPECT_EQ(audio().playEffect("sounds/none.wav"), 0);
    EXPECT_EQ(log.count("no sound named sounds/none.wav"), 2u);
    EXPECT_TRUE(calls().empty());
}

// Refuses each preload and play while counting the plays. The counter lives in the test because
// the engine takes ownership of the backend, so it must outlive the backend.
class RefusingBackend : public engine::AudioBackend {
public:
    explicit RefusingBackend(int* plays) : plays_(plays) {}
    bool preloadEffect(const std::string&) override { return false; }
    bool playEffect(int, const std::string&, const engine::EffectParams&) override {
        ++*plays_;
        return false;
    }
    void stopEffect(int) override {}
    void stopBackgroundMusic(bool) override {}

private:
    int* plays_;
};

TEST_F(AudioEngineTest, APluggedBackendTakesTheCallsAndEmptyRestoresTheNullOne) {
    dir.write("sounds/bin.wav", "RIFF");
    int plays = 0;
    audio().setBackend(std::make_unique<RefusingBackend>(&plays));

    test::LogCapture log;
    EXPECT_FALSE(audio().preloadEffect("sounds/bin.wav"));
    // The file exists, so the request reaches the backend once, and its refusal comes back to the
    // caller as id 0.
    EXPECT_EQ(audio().playEffect("sounds/bin.wav"), 0);
    EXPECT_EQ(plays, 1);
    // Only the backend knows whether the file or its output is at fault.
    EXPECT_TRUE(log.lines().empty());

    audio().setBackend(nullptr);
    EXPECT_GT(audio().playEffect("sounds/bin.wav"), 0);
    // Just the play after the switch is recorded, since the earlier requests went to the other
    // backend. Reading calls() also shows that the null backend is back, or its cast would throw.
    EXPECT_EQ(calls().size(), 1u);
}

} // namespace
