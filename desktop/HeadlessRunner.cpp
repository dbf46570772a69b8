/*
 * Plays a script against a session without a window and turns the outcome into an exit code. The
 * session is launched at the size given in the options, each step is applied to it in script
 * order, and simulated frames are run in between. A file that cannot be written does not stop the
 * run; it only changes the exit code at the end.
 */
#include "desktop/HeadlessRunner.h"

#include "desktop/Session.h"

#include <cmath>
#include <iostream>

namespace desktop {

// 0.01 s is 0.6 of a frame and takes 1; 0 s takes none.
int HeadlessRunner::framesFor(double seconds) {
    // A hair of slack so 1.5 s is 90 frames however it was rounded.
    return static_cast<int>(std::ceil(seconds * 60 - 1e-9));
}

int HeadlessRunner::run(const Options& options) {
    std::string error;
    std::optional<Script> script = Script::load(options.scriptPath, error);
    if (!script) {
        std::string name = options.scriptPath == "-" ? "standard input" : options.scriptPath;
        std::cerr << "tabrio: script " << name << ": " << error << "\n";
        return 2;
    }
    return run(options, *script);
}

int HeadlessRunner::run(const Options& options, const Script& script) {
    Session session(options);
    std::string error;
    if (!session.launch({static_cast<float>(options.width), static_cast<float>(options.height)},
                        nullptr, error)) {
        std::cerr << "tabrio: " << error << "\n";
        // A session that is already open elsewhere has an exit code of its own, apart from the
        // general 1.
        return session.alreadyOpen() ? Session::ALREADY_OPEN : 1;
    }
    bool ok = true;
    session.frame(FRAME_SECONDS);
    for (const ScriptStep& step : script.steps()) {
        using Kind = ScriptStep::Kind;
        switch (step.kind) {
        case Kind::Down:
        case Kind::Move:
        case Kind::Up:
        case Kind::Cancel:
            session.touch(step.kind, step.id, step.point);
            break;
        case Kind::Wait:
            // The frame after the switch comes on top of these, so a wait of 1.5 s runs 90 + 1
            // frames.
            for (int i = framesFor(step.seconds); i > 0; --i) {
                session.frame(FRAME_SECONDS);
            }
            break;
        case Kind::Focus:
            session.focus(step.value);
            break;
        case Kind::Background:
            session.background(step.value);
            break;
        case Kind::LoseContext:
            session.loseContext();
            break;
        case Kind::Screenshot:
            // The call stands to the left of `&&` so that it is made even after an earlier
            // failure.
            ok = session.screenshot(step.path) && ok;
            break;
        case Kind::DumpScene:
            ok = session.dumpScene(step.path) && ok;
            break;
        }
        session.frame(FRAME_SECONDS);
    }
    ok = session.writeOutputs() && ok;
    session.close();
    if (!ok) {
        std::cerr << "tabrio: the session ran, but some of its files could not be written\n";
        return 1;
    }
    return 0;
}

} // namespace desktop
