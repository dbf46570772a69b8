// Puts every sound effect the app plays into the host log, then hands it to the real
// output (silent in headless runs, SDL in the window).
#pragma once

#include "engine/platform/AudioBackend.h"
#include "host/HostLogSink.h"

#include <memory>

namespace desktop {

class LoggedAudioBackend : public engine::AudioBackend {
public:
    LoggedAudioBackend(std::unique_ptr<engine::AudioBackend> output,
                       std::shared_ptr<host::HostLogSink> log)
        : output_(std::move(output)), log_(std::move(log)) {}

    bool preloadEffect(const std::string& path) override { return output_->preloadEffect(path); }
    // {"frame":3,"effect":"sounds/bin.wav"}, the name as the app asked for it.
    bool playEffect(int id, const std::string& path, const engine::EffectParams& params) override;
    void stopEffect(int id) override { output_->stopEffect(id); }
    void stopBackgroundMusic(bool releaseData) override {
        output_->stopBackgroundMusic(releaseData);
    }

    // The path without the resource root.
    static std::string requestedName(const std::string& fullPath);

private:
    std::unique_ptr<engine::AudioBackend> output_;
    std::shared_ptr<host::HostLogSink> log_;
};

} // namespace desktop
