// Runs the Java VM tests in a process of their own and reads everything it prints:
// CheckJNI reports each JNI call that should have been followed by an exception check.
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string selfPath() {
    std::array<char, 4096> path{};
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return n > 0 ? std::string(path.data(), static_cast<size_t>(n)) : std::string();
}

TEST(JniCheckedRun, EveryBridgeCallChecksForExceptions) {
    std::string self = selfPath();
    ASSERT_FALSE(self.empty());
    std::string command =
        "'" + self + "' --gtest_filter='JniHostTest.*:JniFocusTest.*' --gtest_color=no 2>&1";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), child)) > 0) {
        output.append(buffer.data(), n);
    }
    int status = pclose(child);

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("[ RUN      ] JniHostTest."), std::string::npos) << output;
    EXPECT_NE(output.find("[ RUN      ] JniFocusTest."), std::string::npos) << output;
    EXPECT_EQ(output.find("JNI call made without checking exceptions when required"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("WARNING in native method"), std::string::npos) << output;
}

} // namespace
