// Numbers in the JSON the desktop writes: the shortest text that reads back as the same
// float or double (120 rather than 120.0, 0.3 rather than 0.30000001192092896).
#pragma once

#include <charconv>
#include <cmath>
#include <rapidjson/rapidjson.h>

namespace desktop {

template <typename Writer, typename T> void writeNumber(Writer& w, T value) {
    if (!std::isfinite(value)) {
        w.Null();
        return;
    }
    // "-0" would read back as the integer 0, so a negative zero is written as 0.
    if (value == 0) {
        value = 0;
    }
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    w.RawValue(buf, static_cast<size_t>(end - buf), rapidjson::kNumberType);
}

} // namespace desktop
