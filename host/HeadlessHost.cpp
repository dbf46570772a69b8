/*
 * Builds one JSON record from a host call, stamped with the runner's frame count, and hands it to
 * the sink. For a question the answer is worked out first and added as the record's last field.
 */
#include "host/HeadlessHost.h"

#include "engine/runner/SceneRunner.h"
#include "host/JsonLine.h"

namespace host {
namespace {

JsonLine record(const HostCall& call) {
    JsonLine line;
    line.addInteger("frame", static_cast<int64_t>(engine::SceneRunner::instance().getFrameCount()))
        .addString("method", call.method)
        .addString("descriptor", call.descriptor)
        .addArgs("args", call.args);
    return line;
}

} // namespace

void HeadlessHost::callVoid(const HostCall& call) {
    sink_->writeLine(record(call).str());
}

bool HeadlessHost::callBool(const HostCall& call) {
    bool result = call.method == "fromCPPCanShare";
    sink_->writeLine(record(call).addBool("result", result).str());
    return result;
}

} // namespace host
