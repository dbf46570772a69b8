// Resolves effect names and hands out ids; the backend does the sound.
#include "engine/platform/AudioEngine.h"

#include "engine/core/Singleton.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/NullAudioBackend.h"

#include <limits>

namespace engine {

AudioEngine& AudioEngine::getInstance() {
    return Singleton<AudioEngine>::get(
        [] { return std::unique_ptr<AudioEngine>(new AudioEngine()); });
}

void AudioEngine::destroyInstance() {
    Singleton<AudioEngine>::destroy();
}

// The silent backend is there from the start and setBackend never stores null, so the other
// methods use backend_ without a check.
AudioEngine::AudioEngine() : backend_(std::make_unique<NullAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Assigning destroys the previous backend. nextId_ is left alone, so numbering goes on across
    // the swap instead of starting again at 1.
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

std::string AudioEngine::resolve(const std::string& file) const {
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) {
        log("AudioEngine: no sound named %s", file.c_str());
    }
    return path;
}

bool AudioEngine::preloadEffect(const std::string& file) {
    std::string path = resolve(file);
    if (path.empty()) {
        return false;
    }
    // A refusal is the backend's to explain: only it knows whether the file or the
    // sound output is at fault.
    return backend_->preloadEffect(path);
}

int AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                            float gain) {
    std::string path = resolve(file);
    if (path.empty()) {
        return 0;
    }
    // The id is used up before the backend answers. If 5 is refused, the caller gets 0 and the
    // next effect is offered 6.
    int id = nextId_;
    // After the largest int the count returns to 1, which avoids signed overflow and keeps 0 free
    // to mean "not played".
    nextId_ = nextId_ == std::numeric_limits<int>::max() ? 1 : nextId_ + 1;
    return backend_->playEffect(id, path, {loop, pitch, pan, gain}) ? id : 0;
}

void AudioEngine::stopEffect(int id) {
    // A caller may hand back the 0 of a failed playEffect; it stops here and does not reach the
    // backend.
    if (id > 0) {
        backend_->stopEffect(id);
    }
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    backend_->stopBackgroundMusic(releaseData);
}

} // namespace engine
