// The chalk sounds: the synth heard through the host's calls, silent when it should be.
#include "DesktopHostFixture.h"
#include "desktop/ChalkSynth.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using desktop::ChalkSynth;

namespace {

constexpr int RATE = 48000;
constexpr int CHUNK = 480; // 10 ms, about as often as a finger reports moves

// Renders `seconds` in chunks, calling `beforeChunk` before each; the samples rendered.
template <typename F> std::vector<float> render(ChalkSynth& synth, double seconds, F beforeChunk) {
    std::vector<float> out;
    // Two floats for each frame, one per channel, so a chunk holds 960 values for its 480 frames.
    std::vector<float> chunk(2 * CHUNK);
    // Half a second gives 0.5 * 48000 / 480 = 50 chunks. A part of a chunk at the end is dropped.
    for (int n = static_cast<int>(seconds * RATE / CHUNK); n > 0; --n) {
        beforeChunk();
        synth.render(chunk.data(), CHUNK);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}
std::vector<float> render(ChalkSynth& synth, double seconds) {
    return render(synth, seconds, [] {});
}

double rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) {
        sum += double(v) * v;
    }
    return s.empty() ? 0 : std::sqrt(sum / double(s.size()));
}

// Silence means samples of exactly zero, not just very quiet ones.
bool silent(const std::vector<float>& s) {
    for (float v : s) {
        if (v != 0) {
            return false;
        }
    }
    return true;
}

TEST(ChalkSynth, IsSilentUntilAskedAndAfterStop) {
    ChalkSynth synth(RATE);
    EXPECT_TRUE(silent(render(synth, 0.1)));
    // Calling play before every chunk imitates a finger that keeps moving; a single call would die
    // away.
    std::vector<float> playing = render(synth, 0.3, [&] { synth.play(0.8f); });
    EXPECT_GT(rms(playing), 0.01);
    synth.stop();
    render(synth, 0.1); // the fade that keeps the stop from clicking
    EXPECT_TRUE(silent(render(synth, 0.2)));
}

TEST(ChalkSynth, LoudnessRisesWithTheLevel) {
    // Starting below zero lets level 0 pass with a loudness of exactly 0.
    double previous = -1;
    for (float level : {0.0f, 0.1f, 0.3f, 0.6f, 1.0f}) {
        // A new synth for each level keeps the sound of the level before out of the measurement.
        ChalkSynth synth(RATE);
        render(synth, 0.1, [&] { synth.play(level); }); // settle
        double loudness = rms(render(synth, 0.5, [&] { synth.play(level); }));
        EXPECT_GT(loudness, previous) << "level " << level;
        previous = loudness;
    }
}

TEST(ChalkSynth, AFingerRestingOnTheBoardFallsQuiet) {
    ChalkSynth synth(RATE);
    // Only one call, as when the finger stops moving but stays down. Of the 50 chunks the first 5
    // (50 ms) must be heard and the last 10 (100 ms) be silent, so the sound has died away by 0.4
    // seconds without a stop().
    synth.play(1);
    std::vector<float> all = render(synth, 0.5);
    EXPECT_GT(rms({all.begin(), all.begin() + 2 * CHUNK * 5}), 0.01);
    EXPECT_TRUE(silent({all.end() - 2 * CHUNK * 10, all.end()}));
}

TEST(ChalkSynth, ATapIsABriefSound) {
    ChalkSynth synth(RATE);
    synth.tap();
    std::vector<float> all = render(synth, 0.3);
    EXPECT_GT(rms({all.begin(), all.begin() + 2 * CHUNK}), 0.01);
    // The last 10 of 30 chunks are silent, so a tap is over within 0.2 seconds.
    EXPECT_TRUE(silent({all.end() - 2 * CHUNK * 10, all.end()}));
}

using ChalkLevel = test::DesktopHostFixture;

// The level is read back right after each call, with nothing rendered between. NaN needs its own
// row because every ordering comparison with it is false, so a plain clamp could let it through;
// here it must become 0.
TEST_F(ChalkLevel, TheHostClampsTheLevelToZeroToOne) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float asked, used;
    } cases[] = {{-0.5f, 0}, {0, 0},   {0.25f, 0.25f}, {1, 1},
                 {2.7f, 1},  {inf, 1}, {-inf, 0},      {std::nanf(""), 0}};
    for (const auto& c : cases) {
        host::HostActivity::fromCPPSoundMovingChalkPlay(c.asked);
        EXPECT_EQ(host->chalk().synth().level(), c.used) << "asked " << c.asked;
    }
    host::HostActivity::fromCPPSoundMovingChalkStop();
    EXPECT_EQ(host->chalk().synth().level(), 0);
}

} // namespace
