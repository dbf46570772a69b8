// Log lines go to standard error; the app's debug lines only when verbose, though a hook
// (the tests' view of the log) always receives them.
#include "engine/platform/Log.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// What the logging calls `write` put on standard error.
template <typename F> std::string standardError(F write) {
    test::TempDir dir;
    std::string path = dir.path() + "stderr";
    std::fflush(stderr);
    int saved = ::dup(2);
    int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, 2);
    write();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(file);
    return test::readFile(path);
}

TEST(Log, DebugLinesReachStandardErrorOnlyWhenVerbose) {
    auto both = [] {
        engine::log("cannot write %s", "a.png");
        engine::logDebug("%d", 70);
    };
    EXPECT_EQ(standardError(both), "cannot write a.png\n");
    engine::setVerbose(true);
    EXPECT_EQ(standardError(both), "cannot write a.png\n70\n");
    engine::setVerbose(false);
}

TEST(Log, AHookReceivesDebugLinesAsWell) {
    test::LogCapture log;
    std::string shown = standardError([] { engine::logDebug("DidSelect"); });
    EXPECT_EQ(shown, "");
    EXPECT_TRUE(log.contains("DidSelect"));
}

} // namespace
