// The engine loop as a phone's renderer thread drives it: the app launches once the
// surface has a size, each frame is one call, touches arrive in surface pixels, and
// pausing and resuming go to the app. Start-up installs the engine's hooks from what
// the Java side passes: the files folder, the device language and the asset source.
#pragma once

#include "engine/runner/Application.h"
#include "host/HostBackend.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace host {

struct PhoneStart {
    // The app's private files folder (absolute): settings and drawings go there.
    std::string filesDir;
    // The device language ("fr", "en", …); anything else counts as English.
    std::string language;
    // Where the resource tree is: a directory, a zip archive (an app package), or an
    // archive and the folder in it, as "/path/base.apk!/assets".
    std::string assetSource;
};

enum class TouchPhase { Down, Move, Up, Cancel };

class PhoneEngine {
public:
    // The engine-side Java class's methods, called through `engineSide`.
    static constexpr const char* kOpenURLMethod = "fromCPPOpenURL";
    static constexpr const char* kOpenURLDescriptor = "(Ljava/lang/String;)Z";
    static constexpr const char* kLogMethod = "fromCPPLog";
    static constexpr const char* kLogDescriptor = "(Ljava/lang/String;)V";

    static PhoneEngine& instance();

    // The app the library runs, made when the library is loaded; launched later.
    void setApplication(std::unique_ptr<engine::Application> app);
    engine::Application* application() const { return app_.get(); }

    // Installs the hooks: writable directory, language, resources, and (with an engine
    // side) addresses opened and log lines written through it. Any thread: the engine's
    // main thread is the renderer's, which calls everything below. False, with a log
    // line, when the files folder is not absolute or the asset source cannot be opened;
    // only the engine side is installed then, so that the reason reaches the host.
    bool start(const PhoneStart& start, std::shared_ptr<HostBackend> engineSide);

    // A new surface means a new graphics context: after the first one, every render
    // target is rebuilt (the board restores its drawing when focus comes back).
    void surfaceCreated();
    // The surface's size in pixels; the first valid size launches the app.
    void surfaceChanged(int width, int height);
    // Fingers still down are cancelled: their view is gone.
    void surfaceLost();
    // One frame `seconds` after the previous one: timers, actions, then drawing. False
    // when nothing was drawn (not launched, no surface, paused, or nothing changed).
    bool drawFrame(float seconds);
    // Surface pixels, y down from the top edge, as the platform reports touches.
    void touch(TouchPhase phase, int id, float x, float y);
    // The app going to the background and coming back; repeated reports are ignored.
    // The host may cancel fingers still down before pausing, after it, or not at all (the
    // board ends a line still being drawn as it enters the background); a report for a
    // finger that has already ended is ignored.
    void pause();
    void resume();
    bool isLaunched() const { return launched_; }
    bool isPaused() const { return paused_; }

    // The last frame for a software surface: `count` must be its width × height. Rows
    // top first, one 0xAARRGGBB value a pixel (the platform's bitmap layout). False
    // when there is no frame of that size.
    bool readFrame(uint32_t* argb, size_t count) const;

    // Forgets the app and every state (tests start each run from a clean state).
    void reset();

private:
    PhoneEngine() = default;
    void launch();

    std::unique_ptr<engine::Application> app_;
    bool launched_ = false;
    bool hasSurface_ = false;
    bool hadSurface_ = false;
    bool paused_ = false;
};

} // namespace host
