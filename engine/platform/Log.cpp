#include "engine/platform/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

std::mutex& hookMutex() {
    static std::mutex m;
    return m;
}
LogHook& hook() {
    static LogHook h;
    return h;
}

} // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) {
        std::vsnprintf(line.data(), line.size() + 1, format, args);
    }
    va_end(args);

    // A hook that itself logs (a bridge reporting its own failure) must not wait for the
    // lock its thread holds: such lines go to standard error.
    thread_local bool inHook = false;
    if (inHook) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    std::lock_guard lock(hookMutex());
    if (hook()) {
        inHook = true;
        hook()(line);
        inHook = false;
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void setLogHook(LogHook h) {
    std::lock_guard lock(hookMutex());
    hook() = std::move(h);
}

} // namespace engine
