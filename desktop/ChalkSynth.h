// The chalk sounds, synthesised: a short tap, and a soft scratch (filtered noise with a
// grainy texture) whose loudness follows the stroke's level. The controls are called on
// the main thread and render() on the audio thread; they meet only in atomics.
#pragma once

#include <atomic>
#include <cstdint>

namespace desktop {

class ChalkSynth {
public:
    // A scratch falls quiet when no move has kept it going for this long (a finger
    // resting on the board makes no sound).
    static constexpr float HOLD_SECONDS = 0.15f;

    explicit ChalkSynth(int sampleRate);

    void tap();
    // The level is clamped to 0–1; NaN counts as 0.
    void play(float level);
    void stop();
    // The level last asked for, after clamping.
    float level() const { return level_.load(std::memory_order_relaxed); }

    // Writes `frames` interleaved stereo frames (overwriting). Allocates nothing.
    void render(float* out, int frames);

private:
    float nextNoise();
    float scratchSample();
    float tapSample();

    const float rate_;
    std::atomic<float> level_{0};
    std::atomic<uint32_t> plays_{0};
    std::atomic<uint32_t> taps_{0};
    std::atomic<uint32_t> stops_{0};

    // Audio thread only.
    uint32_t seenPlays_ = 0, seenTaps_ = 0, seenStops_ = 0;
    float sinceLastPlay_ = HOLD_SECONDS; // seconds
    float gain_ = 0;                     // the scratch's loudness, eased towards the level
    float tapEnvelope_ = 0;
    uint32_t noise_ = 0x9E3779B9u;
    float highState_ = 0, highInput_ = 0, lowState_ = 0;
    float tapLow_ = 0, tapPrev_ = 0;
    float grain_ = 1, grainTarget_ = 1;
    int grainLeft_ = 0; // samples until the grain picks a new depth
};

} // namespace desktop
