// The chalk sounds on the speakers: a ChalkSynth behind an SDL audio output of its own,
// opened at once so that the first stroke does not wait for it. Without an output the
// sounds stay silent.
#pragma once

#include "desktop/ChalkSynth.h"

#include <cstdint>

namespace desktop {

class ChalkSound {
public:
    static constexpr int SAMPLE_RATE = 48000;

    // `toSpeakers` false keeps the synth unheard (tests, machines without sound).
    explicit ChalkSound(bool toSpeakers);
    ~ChalkSound();
    ChalkSound(const ChalkSound&) = delete;
    ChalkSound& operator=(const ChalkSound&) = delete;

    void tap();
    void play(float level);
    void stop();

    const ChalkSynth& synth() const { return synth_; }

private:
    void openOutput();
    // SDL's audio call-back, on its audio thread.
    static void callback(void* self, uint8_t* stream, int length);

    uint32_t device_ = 0; // an SDL_AudioDeviceID
    // SDL converts from this rate if the output runs at another.
    ChalkSynth synth_{SAMPLE_RATE};
};

} // namespace desktop
