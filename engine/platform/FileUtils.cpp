// Search-path lookup, whole-file reads, the writable directory and atomic writes, on
// POSIX calls so that every failure carries the system's own reason.
#include "engine/platform/FileUtils.h"

#include "engine/core/Singleton.h"
#include "engine/platform/DirectoryResourceReader.h"
#include "engine/platform/Log.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// An empty string stays empty; adding a slash would turn "no directory" into the file-system root.
std::string withSeparator(std::string dir) {
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

// mkdir -p with private permissions: the directory holds a child's drawings.
bool makeDirectories(const std::string& dir) {
    // Starts at 1 to skip the root slash, then creates the part before each later slash: "/a/b/"
    // makes "/a", then "/a/b". The last directory is therefore made only when dir ends in a slash.
    for (size_t end = dir.find('/', 1); end != std::string::npos; end = dir.find('/', end + 1)) {
        std::string part = dir.substr(0, end);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            log("FileUtils: cannot create directory %s: %s", part.c_str(), std::strerror(errno));
            return false;
        }
    }
    // EEXIST is also what mkdir reports when a plain file has the name, so the final path is
    // checked to be a directory.
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        log("FileUtils: %s is not a directory", dir.c_str());
        return false;
    }
    return true;
}

// An empty HOME counts as unset and falls back to the user database. Empty when neither names a
// directory.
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
    // ERANGE means the buffer is too small, so it doubles from 256 to 512 and on; any other error
    // gives an empty string.
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
        if (errno != ERANGE) {
            return {};
        }
        buf.resize(buf.size() * 2);
    }
    // Going through c_str() ends the string at getcwd's terminator and leaves out the unused rest
    // of the buffer.
    return withSeparator(buf.c_str());
}

// Set while the program starts: temporary files older than this were left by an
// earlier run.
const std::chrono::system_clock::time_point processStart = std::chrono::system_clock::now();

// Shared by temporaryName and temporaryWriter; the two must agree on the format, or leftovers are
// no longer recognised.
constexpr const char TEMPORARY_MARK[] = ".tmp.";

// For directory "/d/", base "save.json", process 812 and serial 3 this gives
// "/d/.save.json.tmp.812.3".
std::string temporaryName(const std::string& dir, const std::string& base, unsigned serial) {
    return dir + "." + base + TEMPORARY_MARK + std::to_string(::getpid()) + "." +
           std::to_string(serial);
}

bool allDigits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// The writer's process id when `name` has the shape temporaryName gives, else 0.
long temporaryWriter(const std::string& name) {
    // Searching from the end finds the right mark even when the base name contains ".tmp." itself.
    // A mark before index 2 would leave no base name after the leading dot.
    size_t mark = name.rfind(TEMPORARY_MARK);
    if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 2) {
        return 0;
    }
    // sizeof counts the terminating zero, hence the - 1. For ".save.json.tmp.812.3" the rest is
    // "812.3".
    std::string rest = name.substr(mark + sizeof TEMPORARY_MARK - 1);
    size_t dot = rest.find('.');
    // Both halves must be digits, so "812.3.bak" is refused. At most nine digits are accepted for
    // the process id, which keeps std::stol from overflowing even where long has 32 bits.
    if (dot == std::string::npos || !allDigits(rest.substr(0, dot)) ||
        !allDigits(rest.substr(dot + 1)) || dot > 9) {
        return 0;
    }
    return std::stol(rest.substr(0, dot));
}

bool processIsRunning(long pid) {
    // Signal 0 delivers nothing and only checks that the process exists. EPERM means it exists but
    // may not be signalled by this user.
    return pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool olderThanProcess(const struct stat& st) {
    auto modified = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(st.st_mtim.tv_sec) +
            std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
    return modified < processStart;
}

// Completes the log line in writeFileAtomically, which asks only about things that are not regular
// files.
const char* fileKind(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISLNK(mode)) {
        return "a symbolic link";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "a special file";
}

// write may accept fewer bytes than asked, so the loop goes on from where it stopped. On failure
// errno is left for the caller to report; a size of 0 succeeds without a write.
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
    return Singleton<FileUtils>::get([] { return std::unique_ptr<FileUtils>(new FileUtils()); });
}

void FileUtils::setResourceRoot(const std::string& dir) {
    // With an empty root, relative names are looked up from the working directory.
    resourceRoot_ = withSeparator(dir);
}

void FileUtils::setResourceReader(std::shared_ptr<ResourceReader> reader) {
    // Null brings back the plain-file reader, so reader_ is never null and the lookups use it
    // unchecked.
    reader_ = reader ? std::move(reader) : std::make_shared<DirectoryResourceReader>();
}

// Replaces the whole list and keeps its order, which decides which directory wins. Relative
// entries are joined to the resource root at lookup, so a later setResourceRoot moves them too.
void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const std::string& p : paths) {
        searchPaths_.push_back(withSeparator(p));
    }
}

// Returns the first match, or an empty string. With root "/app/" and search path "hd/", the name
// "a.png" is tried as "/app/hd/a.png", then as "/app/a.png". An absolute name skips the search
// paths.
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

// Common path of the three public readers. cut decides what happens to a file longer than
// maxBytes: getFileHead passes true to get its beginning, the others pass false to have it
// refused.
std::optional<std::vector<uint8_t>> FileUtils::readFile(const std::string& nameOrPath,
                                                        size_t maxBytes, bool cut) const {
    std::string path = fullPathForFilename(nameOrPath);
    if (path.empty()) {
        log("FileUtils: cannot find %s", nameOrPath.c_str());
        return std::nullopt;
    }
    return reader_->read(path, maxBytes, cut);
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& nameOrPath,
                                                        size_t maxBytes) const {
    std::optional<std::vector<uint8_t>> data = readFile(nameOrPath, maxBytes, false);
    if (!data) {
        return std::nullopt;
    }
    return std::string(data->begin(), data->end());
}

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(const std::string& nameOrPath,
                                                               size_t maxBytes) const {
    return readFile(nameOrPath, maxBytes, false);
}

std::optional<std::vector<uint8_t>> FileUtils::getFileHead(const std::string& nameOrPath,
                                                           size_t bytes) const {
    return readFile(nameOrPath, bytes, true);
}

// The path is returned even when the directory could not be created; the reason is then in the
// log, and a write into it reports its own failure.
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
        // Made absolute at once, so that a later change of working directory does not move the
        // writable directory.
        writablePath_ = workingDirectory() + withSeparator(dir);
    }
}

// Writes a temporary file, syncs it, renames it over the target and syncs the directory, in that
// order, so that the target name shows either the old content or the complete new one. False
// usually means the old file is untouched, but after a failed directory sync the new file is
// already in place.
bool FileUtils::writeFileAtomically(const std::string& path, const void* data, size_t size) {
    // Atomic, so that calls from several threads get different serials and with them different
    // temporary names.
    static std::atomic<unsigned> counter{0};
    // "a/b.txt" splits into "a/" and "b.txt"; a bare "b.txt" gets "./" below; "a/" leaves no base
    // name and is refused.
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

    // The rename would put a regular file in the place of whatever is there: a device
    // such as /dev/null, a FIFO another program reads, or the link itself, not its target.
    struct stat existing;
    // lstat looks at a link itself where stat would follow it. When it fails, usually because
    // nothing is there yet, the write goes on.
    if (::lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        log("FileUtils: cannot write %s: it is %s, not a regular file", path.c_str(),
            fileKind(existing.st_mode));
        return false;
    }

    // Hidden, unique per process and call, and in the target's directory so the rename
    // stays on one file system.
    std::string temp;
    int fd = -1;
    // O_EXCL refuses a name that already exists, such as a leftover of an earlier process with the
    // same id. The next serial is then tried, up to eight times; any other error would only
    // repeat, so it ends the loop.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temp = temporaryName(dir, base, counter++);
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
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on an empty or partial file.
    if (!writeAll(fd, static_cast<const char*>(data), size)) {
        failedStep = "write";
    } else if (::fsync(fd) != 0) {
        failedStep = "fsync";
    }
    // Kept now because the close below may overwrite errno before the log line uses it.
    int savedErrno = errno;
    // An earlier failure keeps its own step and reason. An interrupted close is not counted, as
    // fsync has already succeeded by then.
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
    // The new content is already visible here, so nothing is undone; false tells the caller that
    // it may not survive a power loss.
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

// Returns how many files were removed; a directory that cannot be opened counts as 0, without a
// log line.
int FileUtils::removeStaleTemporaryFiles(const std::string& dir) {
    DIR* listing = ::opendir(dir.c_str());
    if (!listing) {
        return 0;
    }
    std::string prefix = withSeparator(dir);
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        long writer = temporaryWriter(name);
        struct stat st;
        std::string path = prefix + name;
        // A file goes only if its name has the temporary shape, it is a regular file, it predates
        // this run and its writer is gone. A process id taken over by another running program, or
        // by this one, makes the file stay for a later run.
        if (writer <= 0 || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            !olderThanProcess(st) || processIsRunning(writer)) {
            continue;
        }
        if (::unlink(path.c_str()) == 0) {
            ++removed;
        } else {
            log("FileUtils: cannot remove the unfinished file %s: %s", path.c_str(),
                std::strerror(errno));
        }
    }
    ::closedir(listing);
    if (removed > 0) {
        log("FileUtils: removed %d unfinished temporary file%s from %s", removed,
            removed == 1 ? "" : "s", prefix.c_str());
    }
    return removed;
}

// Returns to the state after construction; clearing createdWritablePath_ makes the next
// getWritablePath create its directory again if it has vanished.
void FileUtils::reset() {
    resourceRoot_.clear();
    searchPaths_.clear();
    writablePath_.clear();
    createdWritablePath_.clear();
    reader_ = std::make_shared<DirectoryResourceReader>();
}

} // namespace engine
