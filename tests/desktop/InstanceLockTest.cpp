// One Tabrio per data folder: a second lock on the folder is refused while the first is
// held, in this process as in another, and the folder is free again once it goes.
#include "desktop/InstanceLock.h"

#include "desktop/HeadlessRunner.h"
#include "desktop/Session.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using desktop::InstanceLock;

namespace {

TEST(InstanceLock, ASecondLockOnTheFolderIsRefusedUntilTheFirstGoes) {
    test::TempDir dir;
    std::string reason;
    // Held by pointer so that the test can let go of the lock halfway through.
    auto first = std::make_unique<InstanceLock>();
    ASSERT_EQ(first->acquire(dir.path(), reason), InstanceLock::Result::Held) << reason;

    InstanceLock second;
    EXPECT_EQ(second.acquire(dir.path(), reason), InstanceLock::Result::TakenElsewhere);
    // The child makes an attempt of its own while the parent still holds the first lock.
    pid_t child = ::fork();
    if (child == 0) {
        InstanceLock other;
        std::string ignored;
        // _Exit ends the child without running destructors or exit handlers, so it neither removes
        // the parent's folder nor goes on with the tests. Code 0 means that the lock was refused,
        // as it should be.
        std::_Exit(other.acquire(dir.path(), ignored) == InstanceLock::Result::TakenElsewhere ? 0
                                                                                              : 1);
    }
    // With -1 a failed wait does not read as a normal exit with code 0.
    int status = -1;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process got the lock";

    first.reset();
    // The same object that was refused before may try again and now gets the lock.
    EXPECT_EQ(second.acquire(dir.path(), reason), InstanceLock::Result::Held) << reason;
}

TEST(InstanceLock, AFolderWhereNoLockCanBeMadeSaysWhy) {
    test::TempDir dir;
    std::string reason;
    InstanceLock lock;
    // The folder does not exist and is not created for the lock. This is a different result from a
    // folder in use, and the reason names the path that failed.
    EXPECT_EQ(lock.acquire(dir.path() + "missing", reason), InstanceLock::Result::Unavailable);
    EXPECT_NE(reason.find("missing/tabrio.lock"), std::string::npos) << reason;
}

TEST(InstanceLock, ASessionOnAnOpenDataFolderStopsBeforeOpeningTheStore) {
    test::TempDir dir;
    InstanceLock held;
    std::string reason;
    // The test itself plays the Tabrio that is already running on this folder.
    ASSERT_EQ(held.acquire(dir.path(), reason), InstanceLock::Result::Held);

    desktop::Options o;
    o.mode = desktop::Options::Mode::Headless;
    o.dataDir = dir.path();
    std::string error;
    auto script = desktop::Script::parse(R"({"steps": []})", error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(desktop::HeadlessRunner::run(o, *script), desktop::Session::ALREADY_OPEN);
    // No settings file means that the session gave up before it touched the stored data.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "settings.sqlite"));
}

} // namespace
