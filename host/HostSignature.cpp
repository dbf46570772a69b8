/*
 * Parses a descriptor by consuming it from the front, then compares a call's arguments with the
 * resulting types by count and position. For "(Ljava/lang/String;Z)V" the loop takes String, then
 * Boolean, stops at the closing bracket and reads V as a Void result.
 */
#include "host/HostSignature.h"

namespace host {
namespace {

constexpr std::string_view kString = "Ljava/lang/String;";

// Reads one field type from the front of `text`, consuming it.
std::optional<HostType> takeFieldType(std::string_view& text) {
    if (text.starts_with(kString)) {
        text.remove_prefix(kString.size());
        return HostType::String;
    }
    if (text.starts_with('Z') || text.starts_with('F')) {
        HostType type = text.front() == 'Z' ? HostType::Boolean : HostType::Float;
        text.remove_prefix(1);
        return type;
    }
    return std::nullopt;
}

bool argHasType(const HostArg& arg, HostType type) {
    switch (type) {
    case HostType::Boolean:
        return std::holds_alternative<bool>(arg);
    case HostType::Float:
        return std::holds_alternative<float>(arg);
    case HostType::String:
        return std::holds_alternative<std::string>(arg);
    // Void is a result only: takeFieldType does not return it, so parse puts none among the
    // parameters.
    case HostType::Void:
        break;
    }
    return false;
}

} // namespace

std::optional<HostSignature> HostSignature::parse(std::string_view descriptor) {
    if (!descriptor.starts_with('(')) {
        return std::nullopt;
    }
    descriptor.remove_prefix(1);
    HostSignature signature;
    // A descriptor without a closing bracket ends the loop as well: nothing can be taken from the
    // empty rest, so the parse fails.
    while (!descriptor.starts_with(')')) {
        std::optional<HostType> type = takeFieldType(descriptor);
        if (!type) {
            return std::nullopt;
        }
        signature.params.push_back(*type);
    }
    descriptor.remove_prefix(1);
    // The whole rest is compared, so trailing text as in "()VZ" is refused.
    if (descriptor == "V") {
        signature.result = HostType::Void;
    } else if (descriptor == "Z") {
        signature.result = HostType::Boolean;
    } else {
        return std::nullopt;
    }
    return signature;
}

bool HostSignature::accepts(const std::vector<HostArg>& args) const {
    if (args.size() != params.size()) {
        return false;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        if (!argHasType(args[i], params[i])) {
            return false;
        }
    }
    return true;
}

} // namespace host
