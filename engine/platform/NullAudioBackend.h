// The silent backend of headless runs and tests: plays nothing and records every call,
// so a test can see which sounds the app asked for.
#pragma once

#include "engine/platform/AudioBackend.h"

#include <vector>

namespace engine {

class NullAudioBackend : public AudioBackend {
public:
    struct Call {
        enum class Kind { Preload, Play, Stop, StopBackgroundMusic };
        Kind kind;
        std::string path;
        int id = 0;
        EffectParams params;
        bool releaseData = false;
    };

    bool preloadEffect(const std::string& path) override;
    bool playEffect(int id, const std::string& path, const EffectParams& params) override;
    void stopEffect(int id) override;
    void stopBackgroundMusic(bool releaseData) override;

    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

private:
    std::vector<Call> calls_;
};

} // namespace engine
