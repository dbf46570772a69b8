// Records what the user does in the window as a session script: each touch, focus and
// background change as a step, with waits for the time between them, so that the
// session replays headless.
#pragma once

#include "desktop/Script.h"

#include <string>

namespace desktop {

class SessionRecorder {
public:
    // `now` is seconds on any steady clock; points are board-screen points.
    void touch(ScriptStep::Kind kind, int id, engine::Vec2 point, double now);
    void focus(bool value, double now);
    void background(bool value, double now);

    const Script& script() const { return script_; }
    // Written atomically; false and a log line on failure.
    bool save(const std::string& path) const;

private:
    void add(ScriptStep step, double now);

    Script script_;
    double last_ = -1;
};

} // namespace desktop
