// What a sound output must do for the audio engine. The engine resolves file names
// and hands out effect ids; a backend only loads and plays.
#pragma once

#include <string>

namespace engine {

struct EffectParams {
    bool loop = false;
    float pitch = 1; // playback rate, 1 = as recorded
    float pan = 0;   // -1 left … 1 right
    float gain = 1;  // 0 silent … 1 as recorded
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Paths are full paths of existing files. False when the sound cannot be loaded; the
    // backend logs why, once, naming the file only when the file is at fault.
    virtual bool preloadEffect(const std::string& path) = 0;
    // Starts the effect under the engine's id; false when it cannot be played.
    virtual bool playEffect(int id, const std::string& path, const EffectParams& params) = 0;
    virtual void stopEffect(int id) = 0;
    // Keeps the music's data for a later start unless releaseData is true.
    virtual void stopBackgroundMusic(bool releaseData) = 0;
};

} // namespace engine
