// printf-style log lines to standard error, with a hook that lets tests read them.
#pragma once

#include <functional>
#include <string>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Receives every line instead of standard error while set; an empty hook restores it.
using LogHook = std::function<void(const std::string& line)>;
void setLogHook(LogHook hook);

} // namespace engine
