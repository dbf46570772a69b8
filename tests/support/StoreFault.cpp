/*
 * Makes a settings database fail in a chosen way between begin() and end(): no space, no write
 * permission, or a lock held by another process. The full-disk kind mounts its small file system
 * in the constructor, so the database can be created there before the fault starts. If the mount
 * or the lock cannot be had, unavailable_ keeps the reason.
 */
#include "support/StoreFault.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test {
namespace {

// SQLite's lock bytes, past the end of any settings file: the pending byte, the
// reserved byte, then the 510 bytes readers share.
constexpr off_t PENDING_BYTE = 0x40000000;
constexpr off_t RESERVED_BYTE = PENDING_BYTE + 1;
// One pending, one reserved and 510 shared bytes.
constexpr off_t LOCK_AREA = 512;

// Root's file permission override, which would make read-only modes meaningless.
constexpr unsigned long long OVERRIDES =
    1ull << CAP_DAC_OVERRIDE | 1ull << CAP_DAC_READ_SEARCH | 1ull << CAP_FOWNER;

// Reads or replaces the calling thread's effective capabilities, which the kernel splits into two
// 32-bit halves. The current sets are fetched even when setting, so the permitted set goes back
// unchanged and a lowered capability can be raised again.
bool capabilities(bool set, unsigned long long& effective) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    if (!set) {
        effective = data[0].effective | static_cast<unsigned long long>(data[1].effective) << 32;
        return true;
    }
    data[0].effective = static_cast<__u32>(effective);
    data[1].effective = static_cast<__u32>(effective >> 32);
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

const char* StoreFault::name(Kind kind) {
    switch (kind) {
    case FullDisk:
        return "full disk";
    case ReadOnlyFile:
        return "read-only file";
    case ReadOnlyFolder:
        return "read-only folder";
    case LockedForWriting:
        return "locked for writing";
    case LockedWholly:
        return "locked wholly";
    }
    return "?";
}

StoreFault::StoreFault(Kind kind) : kind_(kind) {
    if (kind_ == FullDisk) {
        // A separate 256 KiB file system can be filled without touching the real disk.
        if (::mount("tmpfs", folder().c_str(), "tmpfs", 0, "size=256k,mode=0700") == 0) {
            mounted_ = true;
        } else {
            unavailable_ = std::string("cannot mount a small tmpfs: ") + std::strerror(errno);
        }
    }
}

StoreFault::~StoreFault() {
    // The fault is lifted before the folder is unmounted.
    end();
    if (mounted_) {
        ::umount2(folder().c_str(), MNT_DETACH);
    }
}

void StoreFault::begin() {
    if (active_ || !unavailable_.empty()) {
        return;
    }
    active_ = true;
    switch (kind_) {
    case FullDisk: {
        int fd = ::open((folder() + "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        char block[4096] = {};
        // Writes until no block fits, at most 64 of 4 KiB.
        while (fd >= 0 && ::write(fd, block, sizeof block) > 0) {
        }
        ::close(fd);
        break;
    }
    case ReadOnlyFile:
        ::chmod(database().c_str(), 0444);
        // Follows the chmod, which may itself need one of the capabilities dropped here.
        enforcePermissions();
        break;
    case ReadOnlyFolder:
        ::chmod(folder().c_str(), 0555);
        enforcePermissions();
        break;
    case LockedForWriting:
    case LockedWholly:
        lock();
        break;
    }
}

void StoreFault::end() {
    if (!active_) {
        return;
    }
    active_ = false;
    switch (kind_) {
    case FullDisk:
        ::unlink((folder() + "filler").c_str());
        break;
    case ReadOnlyFile:
        // The reverse order of begin(): capabilities first, then the mode.
        restorePermissions();
        ::chmod(database().c_str(), 0644);
        break;
    case ReadOnlyFolder:
        restorePermissions();
        ::chmod(folder().c_str(), 0700);
        break;
    case LockedForWriting:
    case LockedWholly:
        unlock();
        break;
    }
}

void StoreFault::enforcePermissions() {
    unsigned long long effective = 0;
    // Without any of the overrides, file modes already bind this process.
    if (!capabilities(false, effective) || !(effective & OVERRIDES)) {
        return;
    }
    unsigned long long lowered = effective & ~OVERRIDES;
    if (capabilities(true, lowered)) {
        savedCapabilities_ = effective;
    }
}

void StoreFault::restorePermissions() {
    if (savedCapabilities_) {
        capabilities(true, *savedCapabilities_);
        savedCapabilities_.reset();
    }
}

// A child process takes the lock and holds it until its release pipe closes.
void StoreFault::lock() {
    // The child reports through ready. Nothing is written to release; closing its write end is the
    // signal to stop.
    int ready[2], release[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        return;
    }
    if (::pipe2(release, O_CLOEXEC) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    // Built before the fork, so the child need not allocate memory.
    const std::string path = database();
    // POSIX record locks do not conflict within one process, so another process has to hold this
    // one.
    holder_ = ::fork();
    if (holder_ == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        // The whole area shuts out readers and writers; the reserved byte alone stops writers
        // while reading still works.
        l.l_start = kind_ == LockedWholly ? PENDING_BYTE : RESERVED_BYTE;
        l.l_len = kind_ == LockedWholly ? LOCK_AREA : 1;
        char locked = fd >= 0 && ::fcntl(fd, F_SETLK, &l) == 0 ? 1 : 0;
        (void)!::write(ready[1], &locked, 1);
        // Blocks until the parent closes its end or dies.
        char c;
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    // Waiting for the child's answer means the lock is held before begin() returns.
    char locked = 0;
    if (holder_ < 0 || ::read(ready[0], &locked, 1) != 1 || !locked) {
        unavailable_ = "cannot hold the lock from another process";
    }
    ::close(ready[0]);
}

void StoreFault::unlock() {
    if (release_ >= 0) {
        ::close(release_);
        release_ = -1;
    }
    // Waiting for the child's exit makes sure its lock is gone and leaves no zombie.
    if (holder_ > 0) {
        ::waitpid(holder_, nullptr, 0);
        holder_ = -1;
    }
}

} // namespace test
