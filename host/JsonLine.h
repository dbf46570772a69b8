// One JSON object on one line, the record format of the host log. Any text goes in:
// quotes, backslashes and control characters are escaped, ill-formed UTF-8 becomes U+FFFD.
#pragma once

#include "host/HostCall.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class JsonLine {
public:
    JsonLine& addInteger(std::string_view key, int64_t value);
    JsonLine& addBool(std::string_view key, bool value);
    JsonLine& addString(std::string_view key, std::string_view text);
    // An array of the call's arguments; a float that is not finite is written as null.
    JsonLine& addArgs(std::string_view key, const std::vector<HostArg>& args);
    // The object, without a line break.
    std::string str() const { return text_ + "}"; }

    // The JSON string literal for `text`, quotes included.
    static std::string quote(std::string_view text);

private:
    void beginField(std::string_view key);
    std::string text_ = "{";
};

} // namespace host
