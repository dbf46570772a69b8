/*
 * Records calls in order of arrival and answers questions from a table, after checking the set of
 * missing methods.
 */
#include "host/RecordingHost.h"

#include <algorithm>

namespace host {

void RecordingHost::callVoid(const HostCall& call) {
    if (!missing_.contains(call.method)) {
        calls_.push_back(call);
    }
}

bool RecordingHost::callBool(const HostCall& call) {
    if (missing_.contains(call.method)) {
        return false;
    }
    calls_.push_back(call);
    // Looked up with find, since operator[] would add an entry for an unknown method.
    auto answer = answers_.find(call.method);
    return answer != answers_.end() && answer->second;
}

size_t RecordingHost::count(const std::string& method) const {
    return std::count_if(calls_.begin(), calls_.end(),
                         [&](const HostCall& c) { return c.method == method; });
}

} // namespace host
