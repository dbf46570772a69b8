// printf-style log lines to standard error, with a hook that lets tests read them.
// Debug lines (the app's trace of what it does) reach standard error only when verbose.
#pragma once

#include <functional>
#include <string>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Debug lines go to standard error too while on (the command line's --verbose).
void setVerbose(bool verbose);

// Receives every line, debug lines included, instead of standard error while set; an
// empty hook restores it.
using LogHook = std::function<void(const std::string& line)>;
void setLogHook(LogHook hook);

} // namespace engine
