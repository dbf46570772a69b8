/*
 * Answers resource queries from a zip archive through libzip and passes paths outside it to a
 * plain directory reader. open hands the libzip handle to the new object, whose destructor
 * releases it. A query first turns its path into an entry name, where an empty name means outside
 * the archive, and then holds the mutex for all work on the handle, entry streams included.
 */
#include "engine/platform/ZipResourceReader.h"

#include "engine/platform/Log.h"

#include <zip.h>

namespace engine {

std::shared_ptr<ZipResourceReader> ZipResourceReader::open(const std::string& archivePath) {
    int error = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_RDONLY, &error);
    if (!archive) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, error);
        log("FileUtils: cannot open the archive %s: %s", archivePath.c_str(),
            zip_error_strerror(&reason));
        zip_error_fini(&reason);
        return nullptr;
    }
    std::string path = archivePath;
    // entryName expects exactly one slash after the archive path, so "/app.zip//" is stored as
    // "/app.zip". A lone "/" is kept.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return std::shared_ptr<ZipResourceReader>(new ZipResourceReader(std::move(path), archive));
}

ZipResourceReader::~ZipResourceReader() {
    // Releases the handle without writing; the archive was opened read-only, so there is nothing
    // to save.
    zip_discard(archive_);
}

std::string ZipResourceReader::entryName(const std::string& path) const {
    // With the archive "/app.zip", "/app.zip2/a.png" fails the slash test and "/app.zip/" is too
    // short to name an entry; both are treated as plain files.
    if (path.size() <= archivePath_.size() + 1 ||
        path.compare(0, archivePath_.size(), archivePath_) != 0 ||
        path[archivePath_.size()] != '/') {
        return {};
    }
    return path.substr(archivePath_.size() + 1);
}

// The caller holds mutex_. A trailing slash marks a directory entry in a zip, so such names are
// turned away before the lookup.
int64_t ZipResourceReader::fileIndex(const std::string& entry) const {
    if (entry.empty() || entry.back() == '/') {
        return -1;
    }
    return zip_name_locate(archive_, entry.c_str(), 0);
}

std::optional<std::vector<uint8_t>>
ZipResourceReader::readHead(zip_file* file, const std::string& entry, size_t bytes) const {
    // Only the start of the entry: its CRC cannot be checked without the rest.
    std::vector<uint8_t> data(bytes);
    size_t total = 0;
    zip_int64_t n = 0;
    // zip_fread may deliver less than asked, hence the loop. An entry that ends early leaves total
    // short and is reported like a read error.
    while (total < bytes && (n = zip_fread(file, data.data() + total, bytes - total)) > 0) {
        total += static_cast<size_t>(n);
    }
    zip_fclose(file);
    if (n < 0 || total != bytes) {
        log("FileUtils: cannot read %s in %s: the entry is damaged", entry.c_str(),
            archivePath_.c_str());
        return std::nullopt;
    }
    return data;
}

bool ZipResourceReader::isFile(const std::string& path) const {
    std::string entry = entryName(path);
    if (entry.empty()) {
        return files_.isFile(path);
    }
    std::lock_guard lock(mutex_);
    return fileIndex(entry) >= 0;
}

std::optional<std::vector<uint8_t>> ZipResourceReader::read(const std::string& path,
                                                            size_t maxBytes, bool cut) const {
    std::string entry = entryName(path);
    if (entry.empty()) {
        return files_.read(path, maxBytes, cut);
    }
    std::lock_guard lock(mutex_);
    int64_t index = fileIndex(entry);
    zip_stat_t st;
    // The limits and the buffer below rest on st.size, so an entry without a known size counts as
    // not found.
    if (index < 0 || zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE)) {
        log("FileUtils: cannot find %s in %s", entry.c_str(), archivePath_.c_str());
        return std::nullopt;
    }
    if (st.size > maxBytes && !cut) {
        log("FileUtils: cannot read %s in %s: larger than %zu bytes", entry.c_str(),
            archivePath_.c_str(), maxBytes);
        return std::nullopt;
    }
    // Holds for cut reads as well, and whatever maxBytes allows: a 65 MiB entry is refused even
    // when only its start is wanted.
    if (st.size > kMaxEntryBytes) {
        log("FileUtils: %s in %s is too large (%llu bytes)", entry.c_str(), archivePath_.c_str(),
            static_cast<unsigned long long>(st.size));
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        log("FileUtils: cannot open %s in %s: %s", entry.c_str(), archivePath_.c_str(),
            zip_strerror(archive_));
        return std::nullopt;
    }
    if (cut && st.size > maxBytes) {
        return readHead(file, entry, maxBytes);
    }
    // Room for one byte more than announced, so that a longer entry is seen; reading on
    // to the end is what makes libzip check the entry's CRC.
    std::vector<uint8_t> data(static_cast<size_t>(st.size) + 1);
    zip_uint64_t total = 0;
    zip_int64_t n = 0;
    while (total < data.size() &&
           (n = zip_fread(file, data.data() + total, data.size() - total)) > 0) {
        total += static_cast<zip_uint64_t>(n);
    }
    // A positive n means the buffer filled before the entry ended: with 10 bytes announced, an
    // eleventh arrived.
    if (n > 0) {
        n = -1; // longer than announced
    }
    // Closed before the verdict, so that a failed read releases the entry too; an error on closing
    // also rejects the data.
    bool closed = zip_fclose(file) == 0;
    if (n < 0 || total != st.size || !closed) {
        log("FileUtils: cannot read %s in %s: the entry is damaged", entry.c_str(),
            archivePath_.c_str());
        return std::nullopt;
    }
    data.resize(static_cast<size_t>(st.size));
    return data;
}

} // namespace engine
