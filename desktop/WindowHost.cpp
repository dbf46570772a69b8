#include "desktop/WindowHost.h"

#include "desktop/CloseGate.h"
#include "desktop/DesktopHost.h"
#include "desktop/FrameTimings.h"
#include "desktop/InputMapper.h"
#include "desktop/KeyCommands.h"
#include "desktop/SdlAudioBackend.h"
#include "desktop/SdlGlContext.h"
#include "desktop/SdlWindow.h"
#include "desktop/Session.h"
#include "desktop/SessionRecorder.h"
#include "desktop/WindowIcon.h"
#include "desktop/XdgOpen.h"
#include "engine/platform/Log.h"
#include "engine/runner/FramePainter.h"
#include "engine/runner/SceneRunner.h"

#include <SDL.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <pthread.h>
#include <thread>
#include <vector>

namespace desktop {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double FRAME_SECONDS = 1.0 / 60;
// Presents that do not wait for the screen come no closer together than this: twice a
// frame of the screen, so that each of its refreshes shows input at most half a frame
// old, while input faster than that (a mouse of 1000 Hz) is drawn in batches.
constexpr double PRESENT_SECONDS = FRAME_SECONDS / 2;
// The desktop entry's StartupWMClass (X11) and its name (Wayland's application id).
const char* const WINDOW_CLASS = "tabrio";
const char* const DESKTOP_ID = "org.tabrio.Tabrio";

// SIGUSR1 is taken by a thread of its own (it is blocked everywhere else) and turned
// into an SDL event, since nothing else is safe to call from a signal handler.
class SnapshotSignal {
public:
    // Before SDL starts any thread, so that every later thread inherits the block.
    SnapshotSignal() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGUSR1);
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        thread_ = std::thread([this, set] {
            for (;;) {
                int sig = 0;
                if (sigwait(&set, &sig) != 0 || stopping_) {
                    return;
                }
                if (Uint32 type = eventType_) {
                    SDL_Event e{};
                    e.type = type;
                    SDL_PushEvent(&e);
                }
            }
        });
    }
    ~SnapshotSignal() {
        stopping_ = true;
        pthread_kill(thread_.native_handle(), SIGUSR1);
        thread_.join();
    }

    // Signals before this is set (SDL not started yet) are dropped.
    void setEventType(Uint32 type) { eventType_ = type; }

private:
    std::atomic<Uint32> eventType_ = 0;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

class Loop {
public:
    Loop(Session& session, SdlWindow& window, const Options& options, Uint32 userEvents)
        : session_(session), window_(window), options_(options), wakeEvent_(userEvents),
          snapshotEvent_(userEvents + 1),
          mapper_([this](InputMapper::Phase p, int id, engine::Vec2 px) { touch(p, id, px); }) {}

    int run() {
        auto& runner = engine::SceneRunner::instance();
        // Real time: a frame does not wait for a background save; its completion wakes
        // the loop instead.
        runner.setFrameWaitsForBackgroundWork(false);
        runner.setMainThreadWakeup([type = wakeEvent_] {
            SDL_Event e{};
            e.type = type;
            SDL_PushEvent(&e);
        });
        auto last = Clock::now();
        show(session_.frame(0), last);
        std::vector<SDL_Event> events;
        while (!quit_) {
            waitForWork(last, events);
            auto now = Clock::now();
            // The clock catches up before input is handled: timers fire on time, and an
            // animation started by this input begins with the next frame, not mid-jump.
            session_.advance(static_cast<float>(std::chrono::duration<double>(now - last).count()));
            last = now;
            for (const SDL_Event& e : events) {
                handle(e);
            }
            events.clear();
            show(session_.draw(), now);
            if (snapshot_) {
                snapshot_ = false;
                session_.writeOutputs();
            }
        }
        runner.setMainThreadWakeup({});
        // A line still being drawn is on the board: it ends here and is kept with it.
        mapper_.cancelAll();
        session_.close();
        return finish();
    }

private:
    // Sleeps until there is input, a timer is due, or (while something animates) the
    // next frame is due. A swap with vsync has already waited for the screen, so the
    // wait is short; without it, this keeps an animation at the frame rate.
    void waitForWork(Clock::time_point last, std::vector<SDL_Event>& events) {
        double untilWork = engine::SceneRunner::instance().secondsUntilNextWork();
        double elapsed = std::chrono::duration<double>(Clock::now() - last).count();
        double wait = std::isinf(untilWork) ? untilWork : std::max(untilWork, FRAME_SECONDS);
        takeEvents(std::isinf(wait) ? -1 : std::max(0, int(std::ceil((wait - elapsed) * 1000))),
                   events);
        // Without vsync input would be drawn as fast as it comes: what comes soon after
        // the last present waits for the next and is drawn with it.
        if (window_.presentWaitsForScreen()) {
            return;
        }
        auto due = lastPresent_ + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(PRESENT_SECONDS));
        for (auto now = Clock::now(); !events.empty() && now < due; now = Clock::now()) {
            takeEvents(static_cast<int>(
                           std::ceil(std::chrono::duration<double, std::milli>(due - now).count())),
                       events);
        }
    }

    // Waits up to `timeoutMs` (for ever if negative, not at all if 0) for an event, then
    // takes every event queued.
    static void takeEvents(int timeoutMs, std::vector<SDL_Event>& events) {
        SDL_Event e;
        bool got;
        if (timeoutMs < 0) {
            got = SDL_WaitEvent(&e) == 1;
        } else if (timeoutMs == 0) {
            got = SDL_PollEvent(&e) == 1;
        } else {
            got = SDL_WaitEventTimeout(&e, timeoutMs) == 1;
        }
        if (got) {
            events.push_back(e);
            while (SDL_PollEvent(&e) == 1) {
                events.push_back(e);
            }
        }
    }

    double now() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

    void handle(const SDL_Event& e) {
        eventArrived_ = e.common.timestamp;
        switch (e.type) {
        case SDL_QUIT:
            // Closing the window, or SIGINT/SIGTERM; in the kiosk only the signals.
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            window(e.window.event);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touch screens also send mouse events; their fingers arrive on their own.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                mapper_.mouseDown(window_.toPixels(e.button.x, e.button.y),
                                  (SDL_GetModState() & KMOD_CTRL) != 0);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                mapper_.mouseMove(window_.toPixels(e.motion.x, e.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                mapper_.mouseUp(window_.toPixels(e.button.x, e.button.y));
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (!e.key.repeat &&
                (e.key.keysym.sym == SDLK_LCTRL || e.key.keysym.sym == SDLK_RCTRL)) {
                mapper_.ctrlChanged(e.type == SDL_KEYDOWN, mousePixel());
            }
            if (e.type == SDL_KEYDOWN) {
                command(keyCommandFor(e.key.keysym.sym, e.key.keysym.mod));
            }
            break;
        case SDL_MOUSEWHEEL:
            command(wheelCommandFor(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y
                                                                                : e.wheel.y,
                                    SDL_GetModState()));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            engine::Vec2 p(e.tfinger.x * window_.pixelsWide(), e.tfinger.y * window_.pixelsHigh());
            if (e.type == SDL_FINGERDOWN) {
                mapper_.fingerDown(e.tfinger.touchId, e.tfinger.fingerId, p);
            } else if (e.type == SDL_FINGERMOTION) {
                mapper_.fingerMove(e.tfinger.touchId, e.tfinger.fingerId, p);
            } else {
                mapper_.fingerUp(e.tfinger.touchId, e.tfinger.fingerId, p);
            }
            break;
        }
        default:
            if (e.type == snapshotEvent_) {
                snapshot_ = true;
            }
            break;
        }
    }

    engine::Vec2 mousePixel() const {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        return window_.toPixels(static_cast<float>(x), static_cast<float>(y));
    }

    void command(KeyCommand c) {
        switch (c) {
        case KeyCommand::None:
            return;
        case KeyCommand::ToggleFullscreen:
            // The kiosk stays fullscreen.
            if (!options_.kiosk) {
                window_.setFullscreen(!window_.isFullscreen());
            }
            return;
        case KeyCommand::Back:
            // Escape does what a tap outside the topmost overlay does; with none open
            // it leaves fullscreen (not in the kiosk).
            if (!KeyCommands::run(c, boardPoint(mousePixel())) && window_.isFullscreen() &&
                !options_.kiosk) {
                window_.setFullscreen(false);
            }
            return;
        default:
            KeyCommands::run(c, boardPoint(mousePixel()));
            return;
        }
    }

    static engine::Vec2 boardPoint(engine::Vec2 pixel) {
        auto& runner = engine::SceneRunner::instance();
        return runner.convertFramePixelToPoint(pixel) - runner.getVisibleOrigin();
    }

    // The window took a new size (dragged, maximised, fullscreen on F11 or at the window
    // manager's request): the board is laid out again for it, never stretched.
    void resized() {
        std::string error;
        int oldWide = window_.pixelsWide(), oldHigh = window_.pixelsHigh();
        if (!window_.fitDrawable(error)) {
            engine::log("WindowHost: the window's new size cannot be shown: %s", error.c_str());
            quit_ = true;
            return;
        }
        if (window_.pixelsWide() != oldWide || window_.pixelsHigh() != oldHigh) {
            // Fingers down were placed on the old layout.
            mapper_.cancelAll();
            session_.resize({static_cast<float>(window_.pixelsWide()),
                             static_cast<float>(window_.pixelsHigh())});
        }
        exposed_ = true;
    }

    void window(Uint8 event) {
        switch (event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            resized();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            bool focused = event == SDL_WINDOWEVENT_FOCUS_GAINED;
            if (!focused) {
                // A gesture whose release the window will never see.
                mapper_.cancelAll();
            }
            recorder_.focus(focused, now());
            session_.focus(focused);
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            if (session_.isInBackground() != (event == SDL_WINDOWEVENT_MINIMIZED)) {
                recorder_.background(event == SDL_WINDOWEVENT_MINIMIZED, now());
                session_.background(event == SDL_WINDOWEVENT_MINIMIZED);
            }
            exposed_ = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            exposed_ = true;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            if (options_.kiosk) {
                closeGate_.ask([this] { quit_ = true; });
            }
            break;
        default:
            break;
        }
    }

    void touch(InputMapper::Phase phase, int id, engine::Vec2 pixel) {
        engine::Vec2 board = boardPoint(pixel);
        static constexpr ScriptStep::Kind kinds[] = {ScriptStep::Kind::Down, ScriptStep::Kind::Move,
                                                     ScriptStep::Kind::Up,
                                                     ScriptStep::Kind::Cancel};
        ScriptStep::Kind kind = kinds[static_cast<int>(phase)];
        recorder_.touch(kind, id, board, now());
        session_.touch(kind, id, board);
        touchesArrived_.push_back(eventArrived_);
        if (phase == InputMapper::Phase::Down) {
            strokeStarted_ = strokeStarted_ || fingersDown_ == 0;
            ++fingersDown_;
        } else if (phase != InputMapper::Phase::Move && --fingersDown_ == 0) {
            strokeEnded_ = true;
        }
    }

    // Only what the frame redrew goes to the window; an exposed window is shown again.
    // The work of the pass that began at `start` is timed up to the present, and each
    // touch of the pass is timed to the end of the present that shows it.
    void show(bool drew, Clock::time_point start) {
        static const std::vector<engine::PixelRect> nothing;
        if (strokeStarted_) {
            strokeStarted_ = false;
            timings_.strokeStarted();
        }
        bool all = exposed_;
        if (drew || all) {
            exposed_ = false;
            auto& runner = engine::SceneRunner::instance();
            bool fits = runner.getFrameSize() ==
                        engine::Size(float(window_.pixelsWide()), float(window_.pixelsHigh()));
            window_.upload(fits ? runner.getFramePixels() : nullptr,
                           drew ? runner.getFrameStats().lastFrameRects : nothing);
        }
        timings_.addWork(std::chrono::duration<double>(Clock::now() - start).count());
        if (drew || all) {
            window_.present(all);
            lastPresent_ = Clock::now();
            timings_.framePresented();
        }
        // A touch that changed nothing on the screen was never shown.
        if (drew) {
            Uint32 shown = SDL_GetTicks();
            for (Uint32 arrived : touchesArrived_) {
                timings_.touchShown(shown - arrived);
            }
        }
        touchesArrived_.clear();
        if (strokeEnded_) {
            strokeEnded_ = false;
            timings_.strokeEnded();
        }
    }

    int finish() {
        timings_.logFrames();
        int code = 0;
        if (!session_.writeOutputs()) {
            code = 1;
        }
        if (!options_.recordPath.empty()) {
            if (recorder_.save(options_.recordPath)) {
                std::cerr << "tabrio: recorded the session in " << options_.recordPath << "\n";
            } else {
                code = 1;
            }
        }
        return code;
    }

    Session& session_;
    SdlWindow& window_;
    const Options& options_;
    Uint32 wakeEvent_, snapshotEvent_;
    InputMapper mapper_;
    SessionRecorder recorder_;
    CloseGate closeGate_;
    Clock::time_point start_ = Clock::now();
    bool quit_ = false;
    bool exposed_ = false;
    bool snapshot_ = false;
    FrameTimings timings_;
    Clock::time_point lastPresent_;
    // When SDL received each touch of this pass (SDL_GetTicks).
    std::vector<Uint32> touchesArrived_;
    Uint32 eventArrived_ = 0;
    int fingersDown_ = 0;
    bool strokeStarted_ = false, strokeEnded_ = false;
};

// Before SDL starts: the desktop matches the window to its entry by the class, and
// in the kiosk closing the window asks the gate instead of quitting.
void setHints(const Options& options) {
    ::setenv("SDL_VIDEO_X11_WMCLASS", WINDOW_CLASS, 0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", DESKTOP_ID, 0);
    if (options.kiosk) {
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
        SDL_SetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED, "0");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    }
}

} // namespace

int WindowHost::run(const Options& options) {
    SnapshotSignal signal;
    setHints(options);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "tabrio: no display to open a window on (" << SDL_GetError() << ")\n";
        return NO_DISPLAY;
    }
    // Without a display SDL falls back to drivers that show nothing; a window nobody can
    // see or close would run for ever, unless such a driver was asked for by name.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
        std::cerr << "tabrio: no display to open a window on (SDL found only its " << driver
                  << " driver)\n";
        SDL_Quit();
        return NO_DISPLAY;
    }
    if (driver == "x11") {
        // The window's surface goes to the X server as it is (shared memory, only the
        // rectangles put), not through a texture the size of the window.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    Uint32 userEvents = SDL_RegisterEvents(2);
    signal.setEventType(userEvents + 1);
    int code;
    {
        SdlWindow window;
        std::string error;
        if (!window.open(options, error)) {
            std::cerr << "tabrio: cannot open a window: " << error << "\n";
            code = NO_DISPLAY;
        } else {
            Session session(options);
            session.setUrlOpener(xdgOpen);
            session.setHostFactory([](std::shared_ptr<host::HostLogSink> log) {
                return DesktopHost::create(std::move(log));
            });
            if (window.gles2()) {
                session.setGles2Contexts(SdlGlContext::factoryFor(window.sdl()));
            }
            if (!session.launch({static_cast<float>(window.pixelsWide()),
                                 static_cast<float>(window.pixelsHigh())},
                                std::make_unique<SdlAudioBackend>(), error)) {
                std::cerr << "tabrio: " << error << "\n";
                code = session.alreadyOpen() ? Session::ALREADY_OPEN : 1;
            } else {
                WindowIcon::apply(window.sdl());
                code = Loop(session, window, options, userEvents).run();
            }
        }
    }
    signal.setEventType(0);
    SDL_Quit();
    return code;
}

} // namespace desktop
