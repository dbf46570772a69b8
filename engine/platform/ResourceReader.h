// Where FileUtils reads resources from: the files of a directory tree (the desktop), the
// entries of a zip archive (an app package's assets), or a platform's own asset store.
#pragma once

#include <cstddef>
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
    // cannot be read or is longer than `maxBytes` (nothing beyond the limit is read).
    // With `cut`, a longer file gives its first `maxBytes` bytes instead.
    virtual std::optional<std::vector<uint8_t>> read(const std::string& path, size_t maxBytes,
                                                     bool cut) const = 0;
};

} // namespace engine
