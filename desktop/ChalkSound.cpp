/*
 * Opens an SDL playback device whose callback pulls stereo float samples from the synth. The
 * control calls only leave requests in the synth; the sound is made later, when SDL asks for the
 * next buffer.
 */
#include "desktop/ChalkSound.h"

#include "desktop/AudioOutput.h"
#include "engine/platform/Log.h"

#include <SDL.h>

namespace desktop {

ChalkSound::~ChalkSound() {
    // Zero means no device was opened. Closing ends the callbacks, which use synth_, before the
    // members are destroyed.
    if (device_) {
        SDL_CloseAudioDevice(device_);
    }
}

ChalkSound::ChalkSound(bool toSpeakers) {
    if (toSpeakers) {
        openOutput();
    }
}

void ChalkSound::openOutput() {
    if (!AudioOutput::start()) {
        return;
    }
    SDL_AudioSpec want{};
    want.freq = SAMPLE_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512; // short, so the scratch starts and stops with the finger
    want.callback = &ChalkSound::callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!device_) {
        engine::log("sound: cannot open an audio output for the chalk (%s)", SDL_GetError());
        return;
    }
    // SDL opens a device paused; no callback runs before this.
    SDL_PauseAudioDevice(device_, 0);
}

void ChalkSound::tap() {
    synth_.tap();
}

void ChalkSound::play(float level) {
    synth_.play(level);
}

void ChalkSound::stop() {
    synth_.stop();
}

void ChalkSound::callback(void* self, uint8_t* stream, int length) {
    // The length is in bytes: 4096 bytes at 8 per stereo frame are 512 frames.
    static_cast<ChalkSound*>(self)->synth_.render(reinterpret_cast<float*>(stream),
                                                  length / static_cast<int>(sizeof(float) * 2));
}

} // namespace desktop
