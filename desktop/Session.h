// One run of the app on the desktop, windowed or headless: the files, language, sound
// and host log the command line asks for, the app launched at a frame size, and
// frames, touches, host reports and captures on request.
#pragma once

#include "desktop/CommandLine.h"
#include "desktop/InstanceLock.h"
#include "desktop/Script.h"
#include "engine/platform/AudioBackend.h"
#include "engine/render/gles2/GlContext.h"
#include "engine/runner/Application.h"
#include "host/HostBackend.h"
#include "host/HostLogSink.h"

#include <functional>
#include <memory>
#include <string>

namespace desktop {

class Session {
public:
    explicit Session(Options options);
    // Leaves no state behind: the runner, sound, device and files are reset.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Sets everything up and launches the app with a frame of that many pixels; `sound`
    // plays the effects (null: silent). False with the reason when it cannot start (no
    // resource tree, the data folder open elsewhere, …).
    bool launch(engine::Size framePixels, std::unique_ptr<engine::AudioBackend> sound,
                std::string& error);
    // Whether another program has the data folder open, asked before a window opens;
    // `folder` is the data folder.
    static bool isOpenElsewhere(const Options& options, std::string& folder);
    static std::string alreadyOpenMessage(const std::string& folder);
    // After a failed launch: another program has the data folder open.
    bool alreadyOpen() const { return alreadyOpen_; }
    // The exit code for that.
    static constexpr int ALREADY_OPEN = 4;

    // One frame of `dt` seconds: timers and actions (advance), then drawing (draw),
    // which says whether anything was redrawn. Nothing happens while the animation loop
    // is stopped (the app is in the background).
    bool frame(float dt) {
        advance(dt);
        return draw();
    }
    void advance(float dt);
    bool draw();
    // A touch at a point in board-screen points (y up from the bottom of the screen).
    void touch(ScriptStep::Kind phase, int id, engine::Vec2 boardPoint);
    // The window's drawable changed size: the app lays itself out again at the new frame
    // size, as it would have been laid out had it started at it.
    void resize(engine::Size framePixels);
    // The host's window-focus report, as the host activity delivers it.
    void focus(bool hasFocus);
    // Entering the background (true) or coming back (false); repeated reports are
    // ignored.
    void background(bool entering);
    bool isInBackground() const { return inBackground_; }
    // Every render target's pixels and handle are gone, as when a device drops its
    // graphics context (with the GLES2 renderer, the context and every GL object too).
    void loseContext();
    // The window is closing: the app keeps what must survive before the session ends.
    void close();

    // Both write atomically; false with a log line on failure.
    bool screenshot(const std::string& path);
    bool dumpScene(const std::string& path);
    // The --screenshot and --dump-scene files, when asked for. False if one failed.
    bool writeOutputs();

    // What opens an address for real (the window's xdgOpen); unset, addresses are
    // only logged. Set before launch.
    void setUrlOpener(std::function<bool(const std::string&)> opener) {
        urlOpener_ = std::move(opener);
    }
    // Makes the host backend from the session's host log (the window's own host); unset,
    // the headless host logs every call. Set before launch.
    using HostFactory =
        std::function<std::shared_ptr<host::HostBackend>(std::shared_ptr<host::HostLogSink>)>;
    void setHostFactory(HostFactory factory) { hostFactory_ = std::move(factory); }
    // Where the GLES2 renderer gets its contexts (the window's); unset, off screen through
    // EGL. Set before launch.
    void setGles2Contexts(engine::gles2::GlContextFactory contexts) {
        gles2Contexts_ = std::move(contexts);
    }
    const Options& options() const { return options_; }
    // The host log every outward call is written to (discarded without --host-log).
    const std::shared_ptr<host::HostLogSink>& hostLog() const { return hostLog_; }

private:
    // The writable directory the options name, made the engine's.
    static std::string dataFolder(const Options& options);

    Options options_;
    // Released last, once the store is closed.
    InstanceLock lock_;
    bool alreadyOpen_ = false;
    std::shared_ptr<host::HostLogSink> hostLog_;
    std::unique_ptr<engine::Application> app_;
    std::function<bool(const std::string&)> urlOpener_;
    HostFactory hostFactory_;
    engine::gles2::GlContextFactory gles2Contexts_;
    bool inBackground_ = false;
};

} // namespace desktop
