// Where the desktop host's log lines go: the headless host's calls and the desktop's
// sound effects and opened URLs share one sink, so one file holds them in order.
#pragma once

#include <string_view>

namespace host {

class HostLogSink {
public:
    virtual ~HostLogSink() = default;
    // One record, without its line break.
    virtual void writeLine(std::string_view line) = 0;
};

} // namespace host
