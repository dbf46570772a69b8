// Sound effects through SDL audio: WAV files converted once to the output's format and
// mixed in the audio thread, with pitch, pan and gain. The output opens on first use.
#pragma once

#include "engine/platform/AudioBackend.h"

#include <SDL.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace desktop {

class SdlAudioBackend : public engine::AudioBackend {
public:
    // Most effects heard at once; a new one beyond this ends the oldest.
    static constexpr size_t MAX_VOICES = 32;

    SdlAudioBackend() = default;
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    bool preloadEffect(const std::string& path) override;
    bool playEffect(int id, const std::string& path, const engine::EffectParams& params) override;
    void stopEffect(int id) override;
    // There is no background music on the desktop.
    void stopBackgroundMusic(bool) override {}

private:
    struct Sound {
        std::vector<float> samples; // interleaved stereo at the output's rate
        size_t frames() const { return samples.size() / 2; }
    };
    struct Voice {
        int id;
        std::shared_ptr<const Sound> sound;
        double position;
        double step;
        float left, right;
        bool loop;
    };

    bool openOutput();
    std::shared_ptr<const Sound> load(const std::string& path);
    static void callback(void* self, Uint8* stream, int length);
    void mix(float* out, int frames);

    SDL_AudioDeviceID device_ = 0;
    bool openFailed_ = false;
    SDL_AudioSpec spec_{};
    // A file that could not be read is kept as null, so it is reported once.
    std::map<std::string, std::shared_ptr<const Sound>> cache_;
    // Shared with the audio thread; changed only with the device locked.
    std::vector<Voice> voices_;
};

} // namespace desktop
