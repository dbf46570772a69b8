// Search-path lookup, whole-file reads, the writable directory and atomic writes, on
// POSIX calls so that every failure carries the system's own reason.
#include "engine/platform/FileUtils.h"

#include "engine/platform/DirectoryResourceReader.h"
#include "engine/platform/Log.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

std::string withSeparator(std::string dir) {
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

// mkdir -p with private permissions: the directory holds a child's drawings.
bool makeDirectories(const std::string& dir) {
    for (size_t end = dir.find('/', 1); end != std::string::npos; end = dir.find('/', end + 1)) {
        std::string part = dir.substr(0, end);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            log("FileUtils: cannot create directory %s: %s", part.c_str(), std::strerror(errno));
            return false;
        }
    }
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        log("FileUtils: %s is not a directory", dir.c_str());
        return false;
    }
    return true;
}

std::string homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) {
        return pw->pw_dir;
    }
    return {};
}

std::string defaultWritablePath() {
    // Relative values of XDG_DATA_HOME are invalid by the XDG rules and ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return withSeparator(xdg) + "tabrio/";
    }
    std::string home = homeDirectory();
    if (home.empty()) {
        log("FileUtils: no home directory; writing into /tmp/tabrio/");
        return "/tmp/tabrio/";
    }
    return withSeparator(home) + ".local/share/tabrio/";
}

std::string workingDirectory() {
    std::string buf(256, '\0');
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
        if (errno != ERANGE) {
            return {};
        }
        buf.resize(buf.size() * 2);
    }
    return withSeparator(buf.c_str());
}

bool writeAll(int fd, const char* p, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

FileUtils::FileUtils() : reader_(std::make_shared<DirectoryResourceReader>()) {}

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setResourceRoot(const std::string& dir) {
    resourceRoot_ = withSeparator(dir);
}

void FileUtils::setResourceReader(std::shared_ptr<ResourceReader> reader) {
    reader_ = reader ? std::move(reader) : std::make_shared<DirectoryResourceReader>();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const std::string& p : paths) {
        searchPaths_.push_back(withSeparator(p));
    }
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) {
        return {};
    }
    if (isAbsolutePath(name)) {
        return reader_->isFile(name) ? name : std::string();
    }
    for (const std::string& dir : searchPaths_) {
        std::string candidate = (isAbsolutePath(dir) ? dir : resourceRoot_ + dir) + name;
        if (reader_->isFile(candidate)) {
            return candidate;
        }
    }
    std::string candidate = resourceRoot_ + name;
    return reader_->isFile(candidate) ? candidate : std::string();
}

bool FileUtils::isFileExist(const std::string& nameOrPath) const {
    return !fullPathForFilename(nameOrPath).empty();
}

std::optional<std::vector<uint8_t>> FileUtils::readWholeFile(const std::string& nameOrPath) const {
    std::string path = fullPathForFilename(nameOrPath);
    if (path.empty()) {
        log("FileUtils: cannot find %s", nameOrPath.c_str());
        return std::nullopt;
    }
    return reader_->read(path);
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& nameOrPath) const {
    std::optional<std::vector<uint8_t>> data = readWholeFile(nameOrPath);
    if (!data) {
        return std::nullopt;
    }
    return std::string(data->begin(), data->end());
}

std::optional<std::vector<uint8_t>>
FileUtils::getDataFromFile(const std::string& nameOrPath) const {
    return readWholeFile(nameOrPath);
}

std::string FileUtils::getWritablePath() {
    std::string dir = writablePath_.empty() ? defaultWritablePath() : writablePath_;
    // Created once per directory; a failure is retried on the next call.
    if (dir != createdWritablePath_ && makeDirectories(dir)) {
        createdWritablePath_ = dir;
    }
    return dir;
}

void FileUtils::setWritablePath(const std::string& dir) {
    if (dir.empty() || isAbsolutePath(dir)) {
        writablePath_ = withSeparator(dir);
    } else {
        writablePath_ = workingDirectory() + withSeparator(dir);
    }
}

bool FileUtils::writeFileAtomically(const std::string& path, const void* data, size_t size) {
    static std::atomic<unsigned> counter{0};
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty()) {
        log("FileUtils: cannot write %s: no file name", path.c_str());
        return false;
    }
    if (slash == std::string::npos) {
        dir += '/';
    }

    // Hidden, unique per process and call, and in the target's directory so the rename
    // stays on one file system.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temp = dir + "." + base + ".tmp." + std::to_string(::getpid()) + "." +
               std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        log("FileUtils: cannot create a temporary file for %s: %s", path.c_str(),
            std::strerror(errno));
        return false;
    }

    const char* failedStep = nullptr;
    if (!writeAll(fd, static_cast<const char*>(data), size)) {
        failedStep = "write";
    } else if (::fsync(fd) != 0) {
        failedStep = "fsync";
    }
    int savedErrno = errno;
    if (::close(fd) != 0 && !failedStep && errno != EINTR) {
        failedStep = "close";
        savedErrno = errno;
    }
    if (!failedStep && ::rename(temp.c_str(), path.c_str()) != 0) {
        failedStep = "rename";
        savedErrno = errno;
    }
    if (failedStep) {
        log("FileUtils: cannot write %s (%s failed: %s); the old file is kept", path.c_str(),
            failedStep, std::strerror(savedErrno));
        ::unlink(temp.c_str());
        return false;
    }

    // The rename is only durable once the directory entry itself reaches the disk.
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || ::fsync(dirFd) != 0) {
        log("FileUtils: wrote %s but cannot sync its directory: %s", path.c_str(),
            std::strerror(errno));
        if (dirFd >= 0) {
            ::close(dirFd);
        }
        return false;
    }
    ::close(dirFd);
    return true;
}

void FileUtils::reset() {
    resourceRoot_.clear();
    searchPaths_.clear();
    writablePath_.clear();
    createdWritablePath_.clear();
    reader_ = std::make_shared<DirectoryResourceReader>();
}

} // namespace engine
