// One call into the host activity: a static method named with its JNI type descriptor,
// and the arguments it takes (a Java boolean, float or string each).
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace host {

using HostArg = std::variant<bool, float, std::string>;

struct HostCall {
    std::string method;
    std::string descriptor;
    std::vector<HostArg> args;

    bool operator==(const HostCall&) const = default;
};

} // namespace host
