// Finding resources through ordered search paths, reading whole files, the app's
// writable directory, and atomic writes for every file the app saves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& getInstance();

    // The directory relative search paths start from (ends with a separator).
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return resourceRoot_; }
    // Directories tried in order, relative to the resource root unless absolute.
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The first search path that holds the file wins; an absolute path is used as is.
    // Empty when the file is nowhere.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& nameOrPath) const;
    std::optional<std::string> getStringFromFile(const std::string& nameOrPath) const;
    std::optional<std::vector<uint8_t>> getDataFromFile(const std::string& nameOrPath) const;

    // Ends with a separator; created on first use. Desktop default:
    // $XDG_DATA_HOME/tabrio/, else ~/.local/share/tabrio/.
    std::string getWritablePath();
    void setWritablePath(const std::string& dir);

    // Temporary file in the same directory, flushed, fsynced, renamed over the target,
    // then the directory fsynced. On failure the old file is untouched, the reason is
    // logged and false returned.
    static bool writeFileAtomically(const std::string& path, const void* data, size_t size);
    static bool writeFileAtomically(const std::string& path, const std::string& text) {
        return writeFileAtomically(path, text.data(), text.size());
    }

    // Restores the defaults (tests start each run from a clean state).
    void reset();

private:
    FileUtils() = default;
    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

} // namespace engine
