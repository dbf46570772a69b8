// Sound effects for the app: names found through the search paths, ids for stopping,
// and a pluggable output (silent and recording until a host plugs in a real one).
#pragma once

#include "engine/platform/AudioBackend.h"

#include <memory>
#include <string>

namespace engine {

// Used from the main thread only.
class AudioEngine {
public:
    static AudioEngine& getInstance();
    // Drops the engine and its backend; the next getInstance starts silent again.
    static void destroyInstance();

    // False when the file is nowhere (a log line) or the backend cannot load it (the
    // backend says why).
    bool preloadEffect(const std::string& file);
    // An id for stopEffect; 0 when the effect cannot be played.
    int playEffect(const std::string& file, bool loop = false, float pitch = 1, float pan = 0,
                   float gain = 1);
    void stopEffect(int id);
    // Keeps the music's data by default, so that it can start again quickly.
    void stopBackgroundMusic(bool releaseData = false);

    // An empty backend puts the silent, recording one back.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& getBackend() { return *backend_; }

private:
    AudioEngine();
    std::string resolve(const std::string& file) const;

    std::unique_ptr<AudioBackend> backend_;
    int nextId_ = 1;
};

} // namespace engine
