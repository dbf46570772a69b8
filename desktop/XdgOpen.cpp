/*
 * Hands an address to the desktop's opener without a shell: the address is checked, the program is
 * looked up on PATH, and a double fork executes it in a session of its own. The outcome comes back
 * over a pipe, where end of file means the exec went through and an errno value means it did not.
 * Success therefore says only that the program started, not that the address was opened.
 */
#include "desktop/XdgOpen.h"

#include "engine/platform/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace desktop {
namespace {

std::string findInPath(const std::string& program) {
    const char* env = std::getenv("PATH");
    std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t end = path.find(':', start);
        // For "/a:/b" the first round takes 2 characters from 0, the next starts at 3 and, with no
        // colon left, passes npos to take the rest. An empty entry stands for the current
        // directory.
        std::string dir = path.substr(start, end == std::string::npos ? end : end - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        struct stat st;
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (end == std::string::npos) {
            return {};
        }
        start = end + 1;
    }
}

// Runs program with the one argument in a grandchild process, so the app neither waits
// for the browser nor leaves a zombie behind. A close-on-exec pipe tells whether the
// exec itself worked.
bool runDetached(const std::string& program, const std::string& argument) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        engine::log("xdg-open: cannot start %s: %s", program.c_str(), std::strerror(errno));
        return false;
    }
    // Built before fork: the child may only make async-signal-safe calls.
    std::vector<char*> argv = {const_cast<char*>(program.c_str()),
                               const_cast<char*>(argument.c_str()), nullptr};
    pid_t child = ::fork();
    if (child < 0) {
        engine::log("xdg-open: cannot start %s: %s", program.c_str(), std::strerror(errno));
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (child == 0) {
        ::close(fds[0]);
        // The middle process exits as soon as it has forked, so waitpid below returns quickly and
        // the orphaned grandchild is reaped by the system.
        pid_t grandchild = ::fork();
        if (grandchild > 0) {
            ::_exit(0);
        }
        if (grandchild == 0) {
            ::setsid();
            ::execv(argv[0], argv.data());
        }
        // Reached on a failed fork or exec: report errno through the pipe.
        int err = errno;
        ssize_t ignored = ::write(fds[1], &err, sizeof err);
        (void)ignored;
        ::_exit(127);
    }
    ::close(fds[1]);
    int status;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t n;
    // Blocks until data or end of file arrives; the parent's own write end has to be closed first,
    // or end of file would never come.
    do {
        n = ::read(fds[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    ::close(fds[0]);
    // A successful exec closes the last write end and read returns 0, while a failed fork or exec
    // delivers one whole int.
    if (n == static_cast<ssize_t>(sizeof err)) {
        engine::log("xdg-open: cannot start %s: %s", program.c_str(), std::strerror(err));
        return false;
    }
    return true;
}

} // namespace

bool xdgOpen(const std::string& address) {
    if (address.empty() || address[0] == '-') {
        engine::log("xdg-open: refusing to open \"%s\": not an address", address.c_str());
        return false;
    }
    std::string program = findInPath("xdg-open");
    if (program.empty()) {
        engine::log("xdg-open: cannot open %s: xdg-open is not installed", address.c_str());
        return false;
    }
    return runDetached(program, address);
}

} // namespace desktop
