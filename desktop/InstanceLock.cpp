#include "desktop/InstanceLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace desktop {

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

InstanceLock::Result InstanceLock::acquire(const std::string& folder, std::string& reason) {
    std::string path = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + FILE_NAME;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        reason = "cannot make " + path + ": " + std::strerror(errno);
        return Result::Unavailable;
    }
    // Locks belong to an open file, not to the process: a second open of the same
    // file is refused as another program would be.
    int locked;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            return Result::TakenElsewhere;
        }
        reason = "cannot lock " + path + ": " + std::strerror(err);
        return Result::Unavailable;
    }
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = fd;
    return Result::Held;
}

} // namespace desktop
