#include "desktop/WindowHost.h"

#include "desktop/CloseGate.h"
#include "desktop/DesktopHost.h"
#include "desktop/InputMapper.h"
#include "desktop/KeyCommands.h"
#include "desktop/SdlAudioBackend.h"
#include "desktop/SdlGlContext.h"
#include "desktop/Session.h"
#include "desktop/SessionRecorder.h"
#include "desktop/WindowIcon.h"
#include "desktop/XdgOpen.h"
#include "engine/platform/Log.h"
#include "engine/render/Image.h"
#include "engine/render/gles2/Gles2Backend.h"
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
const char* const TITLE = "Tabrio";
// Smaller than this, the board's tools would crowd out the drawing.
constexpr int MIN_WIDTH = 640;
constexpr int MIN_HEIGHT = 480;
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

struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int pixelsWide = 0, pixelsHigh = 0;
    // The GLES2 renderer draws into the window's own context instead.
    bool gles2 = false;

    ~SdlWindow() {
        if (texture) {
            SDL_DestroyTexture(texture);
        }
        if (renderer) {
            SDL_DestroyRenderer(renderer);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
    }

    bool open(const Options& o, std::string& error) {
        Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE |
                       (o.fullscreen || o.kiosk ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        gles2 = o.renderer == Options::Renderer::Gles2;
        if (gles2) {
            SdlGlContext::askForEs2();
            flags |= SDL_WINDOW_OPENGL;
        }
        window = SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                  o.height, flags);
        if (!window) {
            error = SDL_GetError();
            return false;
        }
        SDL_SetWindowMinimumSize(window, MIN_WIDTH, MIN_HEIGHT);
        if (o.kiosk) {
            // The desktop's shortcuts (switching windows, closing) reach the app instead.
            SDL_SetWindowKeyboardGrab(window, SDL_TRUE);
        }
        if (gles2) {
            return fitDrawable(error);
        }
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) {
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer) {
            error = SDL_GetError();
            return false;
        }
        return fitDrawable(error);
    }

    // Takes the drawable's size in pixels (more than the window's points on a high-DPI
    // screen) and a streaming texture as large. False when SDL cannot say or make one.
    bool fitDrawable(std::string& error) {
        int w = 0, h = 0;
        if (gles2) {
            // The GLES2 renderer draws into the window's own framebuffer: no texture.
            SDL_GL_GetDrawableSize(window, &pixelsWide, &pixelsHigh);
            return true;
        }
        if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
            error = SDL_GetError();
            return false;
        }
        if (texture && w == pixelsWide && h == pixelsHigh) {
            return true;
        }
        if (texture) {
            SDL_DestroyTexture(texture);
        }
        pixelsWide = w;
        pixelsHigh = h;
        // Bytes R, G, B, A in memory, as the engine keeps its pixels.
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                    pixelsWide, pixelsHigh);
        if (!texture) {
            error = SDL_GetError();
            return false;
        }
        return true;
    }

    bool isFullscreen() const { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }
    void setFullscreen(bool on) {
        SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }

    // Window coordinates (points) to drawable pixels.
    engine::Vec2 toPixels(float x, float y) const {
        int w = 1, h = 1;
        SDL_GetWindowSize(window, &w, &h);
        return {x * pixelsWide / std::max(w, 1), y * pixelsHigh / std::max(h, 1)};
    }

    // `frame` (bottom row first, as the engine keeps it) goes up only where `changed`
    // says, into a texture that keeps the same row order and is shown flipped.
    void show(const uint8_t* frame, const std::vector<engine::PixelRect>& changed) {
        if (gles2) {
            auto* gpu = dynamic_cast<engine::Gles2Backend*>(
                &engine::SceneRunner::instance().getRenderBackend());
            if (gpu) {
                gpu->presentFrame(pixelsWide, pixelsHigh);
            }
            SDL_GL_SwapWindow(window);
            return;
        }
        for (const engine::PixelRect& r : changed) {
            engine::PixelRect in = r.intersection({0, 0, pixelsWide, pixelsHigh});
            if (!frame || in.isEmpty()) {
                continue;
            }
            SDL_Rect area{in.x0, in.y0, in.width(), in.height()};
            SDL_UpdateTexture(texture, &area, frame + (size_t(in.y0) * pixelsWide + in.x0) * 4,
                              pixelsWide * 4);
        }
        SDL_RenderClear(renderer);
        SDL_RenderCopyEx(renderer, texture, nullptr, nullptr, 0, nullptr, SDL_FLIP_VERTICAL);
        SDL_RenderPresent(renderer);
    }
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
        present(session_.frame(0));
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
            bool drew = session_.draw();
            if (drew || exposed_) {
                present(drew);
            }
            if (snapshot_) {
                snapshot_ = false;
                session_.writeOutputs();
            }
        }
        runner.setMainThreadWakeup({});
        session_.close();
        return finish();
    }

private:
    // Sleeps until there is input, a timer is due, or (while something animates) the
    // next frame is due. With vsync a drawn frame has already waited for the screen, so
    // the wait is short; without it, this keeps an animation at the frame rate.
    void waitForWork(Clock::time_point last, std::vector<SDL_Event>& events) {
        double untilWork = engine::SceneRunner::instance().secondsUntilNextWork();
        double elapsed = std::chrono::duration<double>(Clock::now() - last).count();
        double wait = std::isinf(untilWork) ? untilWork : std::max(untilWork, FRAME_SECONDS);
        int timeoutMs =
            std::isinf(wait) ? -1 : static_cast<int>(std::ceil((wait - elapsed) * 1000));
        SDL_Event e;
        bool got;
        if (std::isinf(wait)) {
            got = SDL_WaitEvent(&e) == 1;
        } else if (timeoutMs <= 0) {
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
            engine::Vec2 p(e.tfinger.x * window_.pixelsWide, e.tfinger.y * window_.pixelsHigh);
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
        int oldWide = window_.pixelsWide, oldHigh = window_.pixelsHigh;
        if (!window_.fitDrawable(error)) {
            engine::log("WindowHost: the window's new size cannot be shown: %s", error.c_str());
            quit_ = true;
            return;
        }
        if (window_.pixelsWide != oldWide || window_.pixelsHigh != oldHigh) {
            // Fingers down were placed on the old layout.
            mapper_.cancelAll();
            session_.resize(
                {static_cast<float>(window_.pixelsWide), static_cast<float>(window_.pixelsHigh)});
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
    }

    // Only what the frame redrew goes to the window; an exposed window is shown again.
    void present(bool drew) {
        exposed_ = false;
        ++presented_;
        auto& runner = engine::SceneRunner::instance();
        static const std::vector<engine::PixelRect> nothing;
        bool fits = runner.getFrameSize() ==
                    engine::Size(float(window_.pixelsWide), float(window_.pixelsHigh));
        window_.show(window_.gles2 ? nullptr : runner.getFramePixels(),
                     drew && fits ? runner.getFrameStats().lastFrameRects : nothing);
    }

    int finish() {
        // For bench/window_frames.sh, which divides the CPU the window used by this.
        engine::logDebug("WindowHost: presented %llu frames", presented_);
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
    unsigned long long presented_ = 0;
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
            if (window.gles2) {
                session.setGles2Contexts(SdlGlContext::factoryFor(window.window));
            }
            if (!session.launch(
                    {static_cast<float>(window.pixelsWide), static_cast<float>(window.pixelsHigh)},
                    std::make_unique<SdlAudioBackend>(), error)) {
                std::cerr << "tabrio: " << error << "\n";
                code = session.alreadyOpen() ? Session::ALREADY_OPEN : 1;
            } else {
                WindowIcon::apply(window.window);
                code = Loop(session, window, options, userEvents).run();
            }
        }
    }
    signal.setEventType(0);
    SDL_Quit();
    return code;
}

} // namespace desktop
