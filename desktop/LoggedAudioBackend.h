// Puts every sound effect the app plays into the host log, then hands it to the real
// output (silent in headless runs, SDL in the window).
#pragma once

#include "desktop/HostLog.h"
#include "engine/platform/AudioBackend.h"

#include <memory>

namespace desktop {

class LoggedAudioBackend : public engine::AudioBackend {
public:
    LoggedAudioBackend(std::unique_ptr<engine::AudioBackend> output, HostLog& log)
        : output_(std::move(output)), log_(log) {}

    bool preloadEffect(const std::string& path) override { return output_->preloadEffect(path); }
    bool playEffect(int id, const std::string& path, const engine::EffectParams& params) override;
    void stopEffect(int id) override { output_->stopEffect(id); }
    void stopBackgroundMusic(bool releaseData) override {
        output_->stopBackgroundMusic(releaseData);
    }

    // The name the app asked for: the path without the resource root.
    static std::string requestedName(const std::string& fullPath);

private:
    std::unique_ptr<engine::AudioBackend> output_;
    HostLog& log_;
};

} // namespace desktop
