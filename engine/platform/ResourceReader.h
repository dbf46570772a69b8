// Where FileUtils reads resources from: the files of a directory tree (the desktop), the
// entries of a zip archive (an app package's assets), or a platform's own asset store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ResourceReader {
public:
    virtual ~ResourceReader() = default;

    // True when `path` names a regular file (directories never count).
    virtual bool isFile(const std::string& path) const = 0;
    // The whole file; empty, with a log line naming the path and the reason, when it
    // cannot be read.
    virtual std::optional<std::vector<uint8_t>> read(const std::string& path) const = 0;
};

} // namespace engine
