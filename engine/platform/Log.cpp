/*
 * Formats each printf-style message into one string and hands it, under one mutex, to the
 * installed hook or else to standard error. log and logDebug differ only in the debug flag they
 * pass on, which decides nothing once a hook is set. The same mutex guards replacing the hook.
 */
#include "engine/platform/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

std::mutex& hookMutex() {
    // Built on first use, so logging also works while other files' globals are still being
    // initialised.
    static std::mutex m;
    return m;
}
LogHook& hook() {
    static LogHook h;
    return h;
}
std::atomic<bool>& verbose() {
    static std::atomic<bool> v = false;
    return v;
}

std::string format(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    // vsnprintf uses up its argument list, so measuring runs on a copy. "%d" with 42 gives n = 2;
    // a formatting error gives an empty line.
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) {
        std::vsnprintf(line.data(), line.size() + 1, format, args);
    }
    return line;
}

void write(const std::string& line, bool debug) {
    // A hook that itself logs (a bridge reporting its own failure) must not wait for the
    // lock its thread holds: such lines go to standard error.
    thread_local bool inHook = false;
    if (inHook) {
        if (!debug || verbose()) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        return;
    }
    std::lock_guard lock(hookMutex());
    if (hook()) {
        inHook = true;
        hook()(line);
        inHook = false;
    } else if (!debug || verbose()) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

} // namespace

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = format(fmt, args);
    va_end(args);
    write(line, false);
}

void logDebug(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = format(fmt, args);
    va_end(args);
    write(line, true);
}

void setVerbose(bool on) {
    verbose() = on;
}

void setLogHook(LogHook h) {
    std::lock_guard lock(hookMutex());
    hook() = std::move(h);
}

} // namespace engine
