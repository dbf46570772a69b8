// Finding resources through ordered search paths, reading whole files, the app's
// writable directory, and atomic writes for every file the app saves.
#pragma once

#include "engine/platform/ResourceReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& getInstance();

    // The directory relative search paths start from (ends with a separator; empty
    // means the working directory).
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return resourceRoot_; }
    // Directories tried in order, relative to the resource root unless absolute. The
    // resource root itself is tried after them, so "fonts/a.ttf" resolves whatever the
    // list holds. Stored with a trailing separator.
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // Where resource files are looked up and read; the default reads plain files. Paths
    // are composed as below whatever the reader (a zip reader takes the archive's path
    // as the directory that holds its entries). Null restores the default.
    void setResourceReader(std::shared_ptr<ResourceReader> reader);

    // The first search path that holds the file wins; an absolute path is used as is.
    // Empty when the file is nowhere (only regular files count).
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& nameOrPath) const;
    // Whole-file reads; empty optional and a log line when missing, unreadable or longer
    // than `maxBytes` (nothing beyond the limit is read).
    static constexpr size_t NO_LIMIT = SIZE_MAX;
    std::optional<std::string> getStringFromFile(const std::string& nameOrPath,
                                                 size_t maxBytes = NO_LIMIT) const;
    std::optional<std::vector<uint8_t>> getDataFromFile(const std::string& nameOrPath,
                                                        size_t maxBytes = NO_LIMIT) const;
    // The first `bytes` of a file (all of a shorter one), to look at a header without
    // reading the rest.
    std::optional<std::vector<uint8_t>> getFileHead(const std::string& nameOrPath,
                                                    size_t bytes) const;

    // Ends with a separator; created on first use. Desktop default:
    // $XDG_DATA_HOME/tabrio/, else ~/.local/share/tabrio/. A relative override is
    // taken from the working directory; an empty one restores the default.
    std::string getWritablePath();
    void setWritablePath(const std::string& dir);

    // Temporary file in the same directory, written, fsynced, renamed over the target,
    // then the directory fsynced. Only a regular file (or nothing) is replaced: a
    // directory, symbolic link, FIFO, socket or device at the path is refused. Every failing step
    // is logged with the system's reason and gives false; before the rename the old file is
    // untouched and the temporary file is removed. Safe from any thread (image encoding writes from
    // a worker).
    static bool writeFileAtomically(const std::string& path, const void* data, size_t size);
    static bool writeFileAtomically(const std::string& path, const std::string& text) {
        return writeFileAtomically(path, text.data(), text.size());
    }

    // Removes the temporary files that interrupted atomic writes left in `dir`: those
    // older than this process whose writer is no longer running. Gives how many went.
    static int removeStaleTemporaryFiles(const std::string& dir);

    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

    // Restores the defaults (tests start each run from a clean state).
    void reset();

private:
    FileUtils();
    // A file longer than maxBytes is refused, or cut there when `cut` is true.
    std::optional<std::vector<uint8_t>> readFile(const std::string& nameOrPath, size_t maxBytes,
                                                 bool cut) const;

    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    std::string createdWritablePath_;
    std::shared_ptr<ResourceReader> reader_;
};

} // namespace engine
