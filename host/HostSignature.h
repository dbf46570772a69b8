// The parameter and result types of a JNI method descriptor, for the types host methods
// use: boolean, float and string arguments, a void or boolean result.
#pragma once

#include "host/HostCall.h"

#include <optional>
#include <string_view>
#include <vector>

namespace host {

enum class HostType { Void, Boolean, Float, String };

struct HostSignature {
    std::vector<HostType> params;
    HostType result = HostType::Void;

    // Empty for a malformed descriptor or one with other types.
    static std::optional<HostSignature> parse(std::string_view descriptor);
    bool accepts(const std::vector<HostArg>& args) const;
};

} // namespace host
