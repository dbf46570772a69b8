// Recording instead of playing.
#include "engine/platform/NullAudioBackend.h"

namespace engine {

// Succeeds without looking at the file, so a missing sound passes as loaded.
bool NullAudioBackend::preloadEffect(const std::string& path) {
    calls_.push_back({Call::Kind::Preload, path, 0, {}, false});
    return true;
}

bool NullAudioBackend::playEffect(int id, const std::string& path, const EffectParams& params) {
    calls_.push_back({Call::Kind::Play, path, id, params, false});
    return true;
}

// Whether the id was ever played is not checked; a stop for an unknown id is recorded too, in call
// order.
void NullAudioBackend::stopEffect(int id) {
    calls_.push_back({Call::Kind::Stop, {}, id, {}, false});
}

void NullAudioBackend::stopBackgroundMusic(bool releaseData) {
    calls_.push_back({Call::Kind::StopBackgroundMusic, {}, 0, {}, releaseData});
}

} // namespace engine
