/*
 * Tests for regular files and reads them into memory under a byte limit given by the caller. The
 * read loop stops at the end of the file or at the limit; there it either cuts the result or
 * fails, as the caller chose. No state is kept between calls, and each read closes the descriptor
 * it opened.
 */
#include "engine/platform/DirectoryResourceReader.h"

#include "engine/platform/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

bool DirectoryResourceReader::isFile(const std::string& path) const {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::vector<uint8_t>> DirectoryResourceReader::read(const std::string& path,
                                                                  size_t maxBytes, bool cut) const {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        log("FileUtils: cannot open %s: %s", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    std::vector<uint8_t> data;
    struct stat st;
    // The size only serves to reserve memory. The loop goes by what read returns, so a file that
    // grows or shrinks meanwhile is still handled.
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && size_t(st.st_size) <= maxBytes) {
        data.reserve(static_cast<size_t>(st.st_size));
    }
    uint8_t chunk[16384];
    for (;;) {
        // Drops the extra byte the last read may have brought: with a limit of 10, a longer file
        // can yield 11 bytes, cut to 10 here.
        if (data.size() >= maxBytes && cut) {
            data.resize(maxBytes);
            break;
        }
        if (data.size() > maxBytes) {
            log("FileUtils: cannot read %s: larger than %zu bytes", path.c_str(), maxBytes);
            ::close(fd);
            return std::nullopt;
        }
        // One byte past the limit is enough to know the file is too long.
        size_t room = maxBytes - data.size();
        // Comparing before adding keeps room + 1 within the chunk and from overflowing when
        // maxBytes is the largest size_t.
        ssize_t n = ::read(fd, chunk, room < sizeof chunk ? room + 1 : sizeof chunk);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            log("FileUtils: cannot read %s: %s", path.c_str(), std::strerror(errno));
            ::close(fd);
            return std::nullopt;
        }
        data.insert(data.end(), chunk, chunk + n);
    }
    ::close(fd);
    return data;
}

} // namespace engine
