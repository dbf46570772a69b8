/*
 * Plays WAV effects by decoding each file once into stereo floats at the device's rate and summing
 * the active voices in SDL's audio callback. preloadEffect and playEffect both go through load,
 * which opens the output on demand and fills cache_. playEffect then queues a Voice, which
 * callback hands to mix until it runs out or stopEffect removes it. The audio thread reads
 * voices_, so the other methods touch it under the device lock, while cache_ stays outside that
 * lock because mix never looks at it.
 */
#include "desktop/SdlAudioBackend.h"

#include "desktop/AudioOutput.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace desktop {

SdlAudioBackend::~SdlAudioBackend() {
    // Closing the device ends the callback before voices_ is destroyed, so mix cannot run on a
    // dead object.
    if (device_) {
        SDL_CloseAudioDevice(device_);
    }
}

bool SdlAudioBackend::openOutput() {
    // Opening is tried once: a failure is remembered, so later effects return at once without
    // another attempt or log line.
    if (device_ || openFailed_) {
        return device_ != 0;
    }
    if (!AudioOutput::start()) {
        openFailed_ = true;
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioBackend::callback;
    want.userdata = this;
    // Only the frequency may differ from the request, so mix can rely on float stereo; load
    // resamples to whatever spec_.freq came back, say 44100.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) {
        engine::log("sound: cannot open the audio output (%s); effects stay silent",
                    SDL_GetError());
        openFailed_ = true;
        return false;
    }
    // SDL opens devices paused; without this the callback would never be called.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

std::shared_ptr<const SdlAudioBackend::Sound> SdlAudioBackend::load(const std::string& path) {
    // A hit may be null, for a file that failed before, and then counts as a failure again without
    // touching the disk.
    if (auto it = cache_.find(path); it != cache_.end()) {
        return it->second;
    }
    // Without an output nothing can be heard, whatever the file: openOutput said so once.
    if (!openOutput()) {
        return nullptr;
    }
    SDL_AudioSpec wav{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &data, &length)) {
        engine::log("sound: cannot read %s: %s", path.c_str(), SDL_GetError());
        cache_[path] = nullptr;
        return nullptr;
    }
    auto sound = std::make_shared<Sound>();
    SDL_AudioStream* stream =
        SDL_NewAudioStream(wav.format, wav.channels, wav.freq, AUDIO_F32SYS, 2, spec_.freq);
    // The flush makes the converter release the tail it holds back for resampling; without it the
    // end of the sound could be missing.
    bool ok = stream && SDL_AudioStreamPut(stream, data, static_cast<int>(length)) == 0 &&
              SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        sound->samples.resize(SDL_AudioStreamAvailable(stream) / sizeof(float));
        int got = SDL_AudioStreamGet(stream, sound->samples.data(),
                                     static_cast<int>(sound->samples.size() * sizeof(float)));
        ok = got >= 0;
        // Keeps whole stereo frames only: 4100 bytes are 1025 floats, cut to 1024. A failed read
        // (-1) leaves it empty.
        sound->samples.resize(std::max(got, 0) / sizeof(float) / 2 * 2);
    }
    if (stream) {
        SDL_FreeAudioStream(stream);
    }
    SDL_FreeWAV(data);
    if (!ok || sound->samples.empty()) {
        engine::log("sound: cannot convert %s: %s", path.c_str(), SDL_GetError());
        cache_[path] = nullptr;
        return nullptr;
    }
    cache_[path] = sound;
    return sound;
}

bool SdlAudioBackend::preloadEffect(const std::string& path) {
    return load(path) != nullptr;
}

bool SdlAudioBackend::playEffect(int id, const std::string& path,
                                 const engine::EffectParams& params) {
    std::shared_ptr<const Sound> sound = load(path);
    if (!sound) {
        return false;
    }
    float gain = std::clamp(params.gain, 0.0f, 1.0f);
    float pan = std::clamp(params.pan, -1.0f, 1.0f);
    // Pan only lowers the far side: gain 0.8 with pan 0.5 gives left 0.4 and right 0.8, and centre
    // keeps full gain on both. Pitch becomes the source frames advanced per output frame, so 2
    // plays twice as fast.
    Voice v{id,
            std::move(sound),
            0,
            std::clamp(static_cast<double>(params.pitch), 0.25, 4.0),
            gain * std::min(1.0f, 1 - pan),
            gain * std::min(1.0f, 1 + pan),
            params.loop};
    SDL_LockAudioDevice(device_);
    if (voices_.size() >= MAX_VOICES) {
        // New voices go to the back, so the first one is the oldest.
        voices_.erase(voices_.begin());
    }
    voices_.push_back(std::move(v));
    SDL_UnlockAudioDevice(device_);
    return true;
}

void SdlAudioBackend::stopEffect(int id) {
    // Without a device no voice was ever queued, and there is nothing to lock.
    if (!device_) {
        return;
    }
    SDL_LockAudioDevice(device_);
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
    SDL_UnlockAudioDevice(device_);
}

void SdlAudioBackend::callback(void* self, Uint8* stream, int length) {
    // mix adds to the buffer, so it must start as silence.
    std::memset(stream, 0, static_cast<size_t>(length));
    static_cast<SdlAudioBackend*>(self)->mix(reinterpret_cast<float*>(stream),
                                             length / static_cast<int>(sizeof(float) * 2));
}

// Runs while SDL holds the device lock, so it must not lock again itself.
void SdlAudioBackend::mix(float* out, int frames) {
    for (Voice& v : voices_) {
        const std::vector<float>& s = v.sound->samples;
        double n = static_cast<double>(v.sound->frames());
        for (int i = 0; i < frames && v.position < n; ++i) {
            size_t a = static_cast<size_t>(v.position);
            // The last frame has no successor: a loop blends into its first frame, a single play
            // repeats the last one.
            size_t b = a + 1 < v.sound->frames() ? a + 1 : (v.loop ? 0 : a);
            // Linear interpolation: position 10.25 takes three quarters of frame 10 and one
            // quarter of frame 11.
            float f = static_cast<float>(v.position - static_cast<double>(a));
            out[2 * i] += v.left * (s[2 * a] + (s[2 * b] - s[2 * a]) * f);
            out[2 * i + 1] += v.right * (s[2 * a + 1] + (s[2 * b + 1] - s[2 * a + 1]) * f);
            v.position += v.step;
            if (v.loop && v.position >= n) {
                // Subtracting the length keeps the fraction, so the loop point causes no jump in
                // timing.
                v.position -= n;
            }
        }
    }
    std::erase_if(voices_, [](const Voice& v) {
        return v.position >= static_cast<double>(v.sound->frames());
    });
    // Several loud voices can add up beyond full scale, so the sum is limited once all are in.
    for (int i = 0; i < frames * 2; ++i) {
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

} // namespace desktop
