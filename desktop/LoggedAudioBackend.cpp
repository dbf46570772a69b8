#include "desktop/LoggedAudioBackend.h"

#include "engine/platform/FileUtils.h"

namespace desktop {

std::string LoggedAudioBackend::requestedName(const std::string& fullPath) {
    const std::string& root = engine::FileUtils::getInstance().getResourceRoot();
    if (!root.empty() && fullPath.rfind(root, 0) == 0) {
        return fullPath.substr(root.size());
    }
    return fullPath;
}

bool LoggedAudioBackend::playEffect(int id, const std::string& path,
                                    const engine::EffectParams& params) {
    log_.soundEffect(requestedName(path));
    return output_->playEffect(id, path, params);
}

} // namespace desktop
