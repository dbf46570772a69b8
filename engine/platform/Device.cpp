// Desktop answers for the device: the language from the locale variables, and
// addresses opened through xdg-open in a detached process.
#include "engine/platform/Device.h"

#include "engine/core/Singleton.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace engine {
namespace {

struct State {
    std::string languageOverride;
    Device::OpenURLHandler openURLHandler;
};

State& state() {
    return Singleton<State>::get([] { return std::make_unique<State>(); });
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "fr_FR.UTF-8" gives "fr"; "C", "C.UTF-8", "POSIX" and anything not starting with two
// letters give nothing.
std::optional<std::string> languageOf(const std::string& value) {
    if (value == "C" || value == "POSIX" || value.rfind("C.", 0) == 0 || value.size() < 2 ||
        !isAsciiLetter(value[0]) || !isAsciiLetter(value[1])) {
        return std::nullopt;
    }
    std::string code = value.substr(0, 2);
    for (char& c : code) {
        c = static_cast<char>(c | 0x20);
    }
    return code;
}

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The locale of messages as POSIX resolves it: LC_ALL, else LC_MESSAGES, else LANG;
// an empty variable counts as unset.
std::string messagesLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (std::string value = variable(name); !value.empty()) {
            return value;
        }
    }
    return {};
}

std::string findInPath(const std::string& program) {
    const char* env = std::getenv("PATH");
    std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t end = path.find(':', start);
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
        log("Device: cannot start %s: %s", program.c_str(), std::strerror(errno));
        return false;
    }
    // Built before fork: the child may only make async-signal-safe calls.
    std::vector<char*> argv = {const_cast<char*>(program.c_str()),
                               const_cast<char*>(argument.c_str()), nullptr};
    pid_t child = ::fork();
    if (child < 0) {
        log("Device: cannot start %s: %s", program.c_str(), std::strerror(errno));
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (child == 0) {
        ::close(fds[0]);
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
    do {
        n = ::read(fds[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    ::close(fds[0]);
    if (n == static_cast<ssize_t>(sizeof err)) {
        log("Device: cannot start %s: %s", program.c_str(), std::strerror(err));
        return false;
    }
    return true;
}

} // namespace

std::string Device::getLanguageCode() {
    if (!state().languageOverride.empty()) {
        return state().languageOverride;
    }
    // The C locale means the default language; GNU's LANGUAGE list is ignored there, as
    // gettext ignores it.
    std::optional<std::string> locale = languageOf(messagesLocale());
    if (!locale) {
        return "en";
    }
    std::string preferred = variable("LANGUAGE");
    for (size_t start = 0; start < preferred.size();) {
        size_t end = std::min(preferred.find(':', start), preferred.size());
        if (auto code = languageOf(preferred.substr(start, end - start))) {
            return *code;
        }
        start = end + 1;
    }
    return *locale;
}

void Device::setLanguageOverride(const std::string& code) {
    if (code.empty()) {
        state().languageOverride.clear();
        return;
    }
    auto language = languageOf(code);
    if (!language) {
        log("Device: ignoring language \"%s\": not a two-letter language code", code.c_str());
        return;
    }
    state().languageOverride = *language;
}

bool Device::openURL(const std::string& url) {
    // An address starting with "-" would reach xdg-open as an option.
    if (url.empty() || url[0] == '-') {
        log("Device: refusing to open \"%s\": not an address", url.c_str());
        return false;
    }
    if (state().openURLHandler) {
        return state().openURLHandler(url);
    }
    std::string opener = findInPath("xdg-open");
    if (opener.empty()) {
        log("Device: cannot open %s: xdg-open is not installed", url.c_str());
        return false;
    }
    return runDetached(opener, url);
}

void Device::setOpenURLHandler(OpenURLHandler handler) {
    state().openURLHandler = std::move(handler);
}

void Device::reset() {
    state() = State{};
}

} // namespace engine
