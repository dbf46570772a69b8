#include "desktop/ChalkSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace desktop {
namespace {

// One-pole coefficient for a corner frequency or a time constant.
float poleFor(float hertz, float rate) {
    return 1 - std::exp(-2 * std::numbers::pi_v<float> * hertz / rate);
}

constexpr float SCRATCH_GAIN = 0.22f;
constexpr float TAP_GAIN = 0.5f;
// Below this a fading sound is cut to exact silence.
constexpr float QUIET = 1e-4f;

} // namespace

ChalkSynth::ChalkSynth(int sampleRate) : rate_(static_cast<float>(std::max(sampleRate, 8000))) {}

void ChalkSynth::tap() {
    taps_.fetch_add(1, std::memory_order_release);
}

void ChalkSynth::play(float level) {
    level_.store(std::isnan(level) ? 0.0f : std::clamp(level, 0.0f, 1.0f),
                 std::memory_order_relaxed);
    plays_.fetch_add(1, std::memory_order_release);
}

void ChalkSynth::stop() {
    level_.store(0, std::memory_order_relaxed);
    stops_.fetch_add(1, std::memory_order_release);
}

float ChalkSynth::nextNoise() {
    // xorshift32: cheap, allocation-free and the same in every run.
    noise_ ^= noise_ << 13;
    noise_ ^= noise_ >> 17;
    noise_ ^= noise_ << 5;
    return static_cast<float>(noise_) / 2147483648.0f - 1;
}

float ChalkSynth::scratchSample() {
    // Band-limited noise (about 1.2–5 kHz) sounds like chalk on slate rather than hiss.
    float white = nextNoise();
    highState_ = (1 - poleFor(1200, rate_)) * (highState_ + white - highInput_);
    highInput_ = white;
    lowState_ += poleFor(5000, rate_) * (highState_ - lowState_);
    // The grain: the depth of the scratch changes every few milliseconds, as the stick
    // catches on the board's pores.
    if (--grainLeft_ <= 0) {
        grainLeft_ = static_cast<int>(rate_ * (0.006f + 0.012f * (nextNoise() + 1) / 2));
        grainTarget_ = 0.35f + 0.65f * (nextNoise() + 1) / 2;
    }
    grain_ += poleFor(90, rate_) * (grainTarget_ - grain_);
    return lowState_ * grain_;
}

float ChalkSynth::tapSample() {
    // A brief, darker knock: noise through a low-pass, decaying in a few milliseconds.
    float white = nextNoise();
    tapLow_ += poleFor(2500, rate_) * (white - tapLow_);
    float click = tapLow_ - 0.5f * tapPrev_;
    tapPrev_ = tapLow_;
    return click;
}

void ChalkSynth::render(float* out, int frames) {
    uint32_t plays = plays_.load(std::memory_order_acquire);
    uint32_t taps = taps_.load(std::memory_order_acquire);
    uint32_t stops = stops_.load(std::memory_order_acquire);
    if (taps != seenTaps_) {
        seenTaps_ = taps;
        tapEnvelope_ = 1;
    }
    if (stops != seenStops_) {
        seenStops_ = stops;
        sinceLastPlay_ = HOLD_SECONDS;
    }
    if (plays != seenPlays_) {
        seenPlays_ = plays;
        sinceLastPlay_ = 0;
    }
    float target = sinceLastPlay_ < HOLD_SECONDS ? level() : 0.0f;
    float ease = poleFor(1 / 0.02f, rate_); // about 20 ms, so changes never click
    float tapDecay = 1 - poleFor(1 / 0.012f, rate_);
    for (int i = 0; i < frames; ++i) {
        gain_ += ease * (target - gain_);
        if (target == 0 && gain_ < QUIET) {
            gain_ = 0;
        }
        if (tapEnvelope_ < QUIET) {
            tapEnvelope_ = 0;
        }
        float sample = 0;
        if (gain_ > 0) {
            sample += SCRATCH_GAIN * gain_ * scratchSample();
        }
        if (tapEnvelope_ > 0) {
            sample += TAP_GAIN * tapEnvelope_ * tapSample();
            tapEnvelope_ *= tapDecay;
        }
        sample = std::clamp(sample, -1.0f, 1.0f);
        out[2 * i] = sample;
        out[2 * i + 1] = sample;
    }
    sinceLastPlay_ = std::min(sinceLastPlay_ + static_cast<float>(frames) / rate_, HOLD_SECONDS);
}

} // namespace desktop
