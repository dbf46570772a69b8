#include "desktop/SessionRecorder.h"

#include "engine/platform/FileUtils.h"

#include <cmath>

namespace desktop {
namespace {

constexpr double FRAME = 1.0 / 60;

} // namespace

void SessionRecorder::add(ScriptStep step, double now) {
    if (last_ >= 0) {
        // A replayed step is followed by one frame; the wait makes up the rest of the gap,
        // in milliseconds so the file stays readable.
        double gap = std::round((now - last_ - FRAME) * 1000) / 1000;
        if (gap >= FRAME / 2) {
            ScriptStep wait;
            wait.kind = ScriptStep::Kind::Wait;
            wait.seconds = std::min(gap, Script::MAX_WAIT);
            script_.add(wait);
        }
    }
    last_ = now;
    script_.add(std::move(step));
}

void SessionRecorder::touch(ScriptStep::Kind kind, int id, engine::Vec2 point, double now) {
    ScriptStep s;
    s.kind = kind;
    s.id = id;
    s.point = point;
    add(std::move(s), now);
}

void SessionRecorder::focus(bool value, double now) {
    ScriptStep s;
    s.kind = ScriptStep::Kind::Focus;
    s.value = value;
    add(std::move(s), now);
}

void SessionRecorder::background(bool value, double now) {
    ScriptStep s;
    s.kind = ScriptStep::Kind::Background;
    s.value = value;
    add(std::move(s), now);
}

bool SessionRecorder::save(const std::string& path) const {
    return engine::FileUtils::writeFileAtomically(path, script_.toJson());
}

} // namespace desktop
