// A settings folder whose database is out of reach in one of the ways a device can put
// it there: a full disk (a small tmpfs, mounted where the system allows it), a read-only
// file or folder (binding root as well, by lowering its permission override on this
// thread), or a lock held by another process as an SQLite writer would hold it.
#pragma once

#include "support/TempDir.h"

#include <optional>
#include <string>
#include <sys/types.h>

namespace test {

class StoreFault {
public:
    enum Kind {
        FullDisk,
        ReadOnlyFile,
        ReadOnlyFolder,
        // Another process is writing: readers go on, writers wait.
        LockedForWriting,
        // Another process is committing: nobody may even read.
        LockedWholly,
    };
    static const char* name(Kind kind);

    explicit StoreFault(Kind kind);
    ~StoreFault();
    StoreFault(const StoreFault&) = delete;
    StoreFault& operator=(const StoreFault&) = delete;

    // Why the fault cannot be made on this machine; empty when it can.
    const std::string& unavailable() const { return unavailable_; }
    // The settings folder (ends with a separator) and the database in it.
    const std::string& folder() const { return dir_.path(); }
    std::string database() const { return folder() + "settings.sqlite"; }

    // Puts the fault in place over the existing database, and takes it away again.
    void begin();
    void end();

private:
    void lock();
    void unlock();
    void enforcePermissions();
    void restorePermissions();

    Kind kind_;
    TempDir dir_;
    std::string unavailable_;
    bool mounted_ = false;
    bool active_ = false;
    pid_t holder_ = -1;
    int release_ = -1;
    // The thread's effective capabilities before they were lowered, when they were.
    std::optional<unsigned long long> savedCapabilities_;
};

} // namespace test
