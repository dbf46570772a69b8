/*
 * Writes a log line for an effect before passing the call to the wrapped output, whose result is
 * returned unchanged, so the line records the request and not whether it was played.
 */
#include "desktop/LoggedAudioBackend.h"

#include "engine/platform/FileUtils.h"
#include "engine/runner/SceneRunner.h"
#include "host/JsonLine.h"

namespace desktop {

std::string LoggedAudioBackend::requestedName(const std::string& fullPath) {
    const std::string& root = engine::FileUtils::getInstance().getResourceRoot();
    // rfind with position 0 tests only the start of the path; the root's text found deeper in it
    // is left alone.
    if (!root.empty() && fullPath.rfind(root, 0) == 0) {
        return fullPath.substr(root.size());
    }
    return fullPath;
}

bool LoggedAudioBackend::playEffect(int id, const std::string& path,
                                    const engine::EffectParams& params) {
    if (log_) {
        host::JsonLine line;
        line.addInteger("frame",
                        static_cast<int64_t>(engine::SceneRunner::instance().getFrameCount()))
            .addString("effect", requestedName(path));
        log_->writeLine(line.str());
    }
    return output_->playEffect(id, path, params);
}

} // namespace desktop
