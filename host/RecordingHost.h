// A host for tests: remembers every call it receives, answers questions as told, and
// can play a host that lacks some methods.
#pragma once

#include "host/HostBackend.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace host {

class RecordingHost final : public HostBackend {
public:
    void callVoid(const HostCall& call) override;
    // The answer set for the method, false otherwise.
    bool callBool(const HostCall& call) override;

    void setAnswer(const std::string& method, bool answer) { answers_[method] = answer; }
    // A missing method is neither recorded nor answered, as on a host without it.
    void setMissing(const std::string& method) { missing_.insert(method); }

    const std::vector<HostCall>& calls() const { return calls_; }
    size_t count(const std::string& method) const;
    void clear() { calls_.clear(); }

private:
    std::vector<HostCall> calls_;
    std::map<std::string, bool> answers_;
    std::set<std::string> missing_;
};

} // namespace host
