// The host of scripted sessions: every call becomes one line of the host log, with the
// frame it was made in. Sharing is possible; nothing else happens.
#pragma once

#include "host/HostBackend.h"
#include "host/HostLogSink.h"

#include <memory>

namespace host {

class HeadlessHost final : public HostBackend {
public:
    explicit HeadlessHost(std::shared_ptr<HostLogSink> sink) : sink_(std::move(sink)) {}

    // {"frame":12,"method":…,"descriptor":…,"args":[…]}
    void callVoid(const HostCall& call) override;
    // The same with "result"; true for fromCPPCanShare, false for any other question.
    bool callBool(const HostCall& call) override;

private:
    std::shared_ptr<HostLogSink> sink_;
};

} // namespace host
