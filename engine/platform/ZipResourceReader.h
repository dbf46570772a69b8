// Resources packed in a zip archive, as an app package holds its assets. The archive's
// own path stands for a directory of its entries ("/app.zip/images/a.png" is the entry
// "images/a.png"); any other path is a plain file, so absolute paths such as the
// writable directory's keep working.
#pragma once

#include "engine/platform/DirectoryResourceReader.h"
#include "engine/platform/ResourceReader.h"

#include <memory>
#include <mutex>

struct zip;
struct zip_file;

namespace engine {

class ZipResourceReader final : public ResourceReader {
public:
    // An entry larger than this is refused rather than inflated.
    static constexpr uint64_t kMaxEntryBytes = 64u << 20;

    // Null, with a log line, when the file is missing or is not an intact zip archive.
    static std::shared_ptr<ZipResourceReader> open(const std::string& archivePath);
    ~ZipResourceReader() override;

    const std::string& archivePath() const { return archivePath_; }

    bool isFile(const std::string& path) const override;
    std::optional<std::vector<uint8_t>> read(const std::string& path, size_t maxBytes,
                                             bool cut) const override;

    ZipResourceReader(const ZipResourceReader&) = delete;
    ZipResourceReader& operator=(const ZipResourceReader&) = delete;

private:
    ZipResourceReader(std::string archivePath, zip* archive)
        : archivePath_(std::move(archivePath)), archive_(archive) {}
    // The entry name of a path inside the archive; empty for any other path.
    std::string entryName(const std::string& path) const;
    // The index of a stored file (not a directory entry), or -1.
    int64_t fileIndex(const std::string& entry) const;
    // The first `bytes` of an open entry longer than that; closes it.
    std::optional<std::vector<uint8_t>> readHead(zip_file* file, const std::string& entry,
                                                 size_t bytes) const;

    std::string archivePath_;
    zip* archive_;
    DirectoryResourceReader files_;
    // libzip's archive handle is not safe to share between threads.
    mutable std::mutex mutex_;
};

} // namespace engine
