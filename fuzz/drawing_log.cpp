// The drawing log's reader: any bytes in place of a log are read whole or refused, and
// a log that is read writes itself back to bytes that read as the same log.
#include "canvas/DrawingLog.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::optional<DrawingLog> log = DrawingLog::decode(data, size, error);
    if (!log) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    std::optional<DrawingLog> again = DrawingLog::decode(log->encode(), error);
    // NaN positions make no log equal to itself; compare what was written instead.
    if (!again || again->encode() != log->encode()) {
        std::abort();
    }
    return 0;
}
