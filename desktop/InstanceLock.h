// One Tabrio per data folder: a lock on "tabrio.lock" in the folder, held for the life
// of the object, so that two programs never open the same drawings and settings store.
// The lock goes with the process, however it ends.
#pragma once

#include <string>

namespace desktop {

class InstanceLock {
public:
    static constexpr char FILE_NAME[] = "tabrio.lock";
    enum class Result { Held, TakenElsewhere, Unavailable };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // TakenElsewhere when another program (or another lock in this one) holds the
    // folder; Unavailable, with the reason, when no lock file can be made there (a
    // read-only folder: the store then keeps its values in memory anyway).
    Result acquire(const std::string& folder, std::string& reason);

private:
    int fd_ = -1;
};

} // namespace desktop
