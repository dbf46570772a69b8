// Resources as plain files: paths are file-system paths, read with POSIX calls so that a
// failure carries the system's own reason.
#pragma once

#include "engine/platform/ResourceReader.h"

namespace engine {

class DirectoryResourceReader final : public ResourceReader {
public:
    bool isFile(const std::string& path) const override;
    std::optional<std::vector<uint8_t>> read(const std::string& path, size_t maxBytes,
                                             bool cut) const override;
};

} // namespace engine
