/*
 * Registers a hook that stores the engine's log lines, for searching by substring.
 */
#include "support/LogCapture.h"

#include "engine/platform/Log.h"

#include <algorithm>

namespace test {

LogCapture::LogCapture() {
    engine::setLogHook([this](const std::string& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() {
    // The hook holds this object's address, so it must not outlive it.
    engine::setLogHook({});
}

bool LogCapture::contains(const std::string& text) const {
    return count(text) > 0;
}

size_t LogCapture::count(const std::string& text) const {
    return std::count_if(lines_.begin(), lines_.end(),
                         [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

} // namespace test
