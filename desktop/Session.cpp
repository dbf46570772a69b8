/*
 * Wires the engine's process-wide services to one set of options, launches the app on them and
 * passes frames, touches and host reports through. launch goes from files and the folder lock to
 * language, host log, sound and renderer, and starts the app last, so that it finds them all in
 * place. After that most calls go to the SceneRunner singleton, while background changes and
 * closing go to app_. Because those services are global, the destructor has to undo them before
 * another session can start clean.
 */
#include "desktop/Session.h"

#include "app/BoardApp.h"
#include "desktop/DemoApp.h"
#include "desktop/LoggedAudioBackend.h"
#include "desktop/ResourceLocator.h"
#include "desktop/SceneDumper.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"
#include "engine/platform/NullAudioBackend.h"
#include "engine/render/Image.h"
#include "engine/render/gles2/Gles2Backend.h"
#include "engine/runner/ProcessState.h"
#include "engine/runner/SceneRunner.h"
#include "host/HeadlessHost.h"
#include "host/HostActivity.h"
#include "host/HostLogFile.h"
#include "host/JsonLine.h"

namespace desktop {
namespace {

// The host log of a session run without --host-log.
class DiscardedLog final : public host::HostLogSink {
public:
    void writeLine(std::string_view) override {}
};

// "/tmp/a" becomes "/tmp/a/"; an empty name stays empty instead of turning into the root
// directory.
std::string withSeparator(std::string dir) {
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

} // namespace

Session::Session(Options options) : options_(std::move(options)) {}

// Not a plain getter: a given dataDir becomes the engine's writable path for the whole process.
// Without one the engine's present path is returned.
std::string Session::dataFolder(const Options& options) {
    if (!options.dataDir.empty()) {
        engine::FileUtils::getInstance().setWritablePath(withSeparator(options.dataDir));
    }
    return engine::FileUtils::getInstance().getWritablePath();
}

std::string Session::alreadyOpenMessage(const std::string& folder) {
    return "the drawings in " + folder + " are already open in another Tabrio";
}

bool Session::isOpenElsewhere(const Options& options, std::string& folder) {
    folder = dataFolder(options);
    InstanceLock probe;
    std::string reason;
    // Only TakenElsewhere counts. A folder that cannot be locked answers false, and launch logs
    // that case. The probe is local to this call, so launch acquires its own lock and may still
    // find the folder taken.
    return probe.acquire(folder, reason) == InstanceLock::Result::TakenElsewhere;
}

// This body runs before the members are destroyed, so lock_ is still held while the runner, the
// app and the process state go.
Session::~Session() {
    engine::SceneRunner::destroyInstance();
    app_.reset();
    engine::resetProcessState();
}

// Steps done before a failure stay in effect until the session is destroyed.
bool Session::launch(engine::Size framePixels, std::unique_ptr<engine::AudioBackend> sound,
                     std::string& error) {
    std::string root =
        ResourceLocator::locate(ResourceLocator::forThisProgram(options_.resourceDir), error);
    if (root.empty()) {
        return false;
    }
    engine::FileUtils::getInstance().setResourceRoot(withSeparator(root));
    std::string data = dataFolder(options_);
    std::string reason;
    // The lock comes before the app is created, so a second program never launches its app on a
    // folder known to be in use.
    switch (lock_.acquire(data, reason)) {
    case InstanceLock::Result::Held:
        break;
    case InstanceLock::Result::TakenElsewhere:
        alreadyOpen_ = true;
        error = alreadyOpenMessage(data);
        return false;
    // Failing to lock is not fatal: the session runs on, only without protection from a second
    // program.
    case InstanceLock::Result::Unavailable:
        engine::log("data: %s; nothing keeps a second Tabrio from this folder", reason.c_str());
        break;
    }
    if (!options_.language.empty()) {
        engine::Device::setLanguageOverride(options_.language);
    }

    // Past this branch hostLog_ is never null, so the handler below can write without checking.
    if (options_.hostLogPath.empty()) {
        hostLog_ = std::make_shared<DiscardedLog>();
    } else if (!(hostLog_ = host::HostLogFile::create(options_.hostLogPath))) {
        error = "--host-log: cannot create " + options_.hostLogPath;
        return false;
    }
    // Host-activity calls are logged; headless, sharing counts as possible and nothing
    // else happens.
    host::HostActivity::setBackend(hostFactory_ ? hostFactory_(hostLog_)
                                                : std::make_shared<host::HeadlessHost>(hostLog_));
    // A real or silent backend gets the same logging wrapper, so the log does not depend on
    // whether sound is heard.
    if (!sound) {
        sound = std::make_unique<engine::NullAudioBackend>();
    }
    engine::AudioEngine::getInstance().setBackend(
        std::make_unique<LoggedAudioBackend>(std::move(sound), hostLog_));
    // Opened addresses are logged; without an opener (headless) they go nowhere else.
    engine::Device::setOpenURLHandler([this](const std::string& url) {
        // The handler captures this session, so it relies on hostLog_ and urlOpener_ still being
        // alive when an address is opened.
        host::JsonLine line;
        line.addInteger("frame",
                        static_cast<int64_t>(engine::SceneRunner::instance().getFrameCount()))
            .addString("open_url", url);
        hostLog_->writeLine(line.str());
        // Without an opener the app is told the address was opened; otherwise it gets the opener's
        // own answer.
        return !urlOpener_ || urlOpener_(url);
    });

    auto& runner = engine::SceneRunner::instance();
    if (options_.renderer == Options::Renderer::Gles2) {
        // An unset gles2Contexts_ is passed on as an empty factory, which selects the off-screen
        // contexts.
        std::unique_ptr<engine::Gles2Backend> gles2 = engine::Gles2Backend::create(gles2Contexts_);
        if (!gles2) {
            error = "--renderer gles2: no OpenGL ES 2 context could be made";
            return false;
        }
        runner.setRenderBackend(std::move(gles2));
    }
    // Set before the app launches, so its first layout already uses this size.
    runner.setFrameSize(framePixels);
    if (options_.demo) {
        app_ = std::make_unique<DemoApp>();
    } else {
        app_ = std::make_unique<BoardApp>();
    }
    app_->initGLContextAttrs();
    if (!app_->applicationDidFinishLaunching()) {
        error = "the app did not finish launching";
        return false;
    }
    return true;
}

void Session::advance(float dt) {
    engine::SceneRunner::instance().tick(dt);
}

bool Session::draw() {
    auto& runner = engine::SceneRunner::instance();
    // While the animation is stopped, drawFrame is not called and the result is false.
    return runner.isAnimating() && runner.drawFrame();
}

void Session::touch(ScriptStep::Kind phase, int id, engine::Vec2 boardPoint) {
    auto& runner = engine::SceneRunner::instance();
    // Board points start at the visible corner, the dispatcher's at the scene origin: with a
    // visible origin of (0, 84), (100, 50) becomes (100, 134).
    engine::Vec2 p = boardPoint + runner.getVisibleOrigin();
    auto& d = runner.getEventDispatcher();
    switch (phase) {
    case ScriptStep::Kind::Down:
        d.touchBegan(id, p);
        break;
    case ScriptStep::Kind::Move:
        d.touchMoved(id, p);
        break;
    case ScriptStep::Kind::Up:
        d.touchEnded(id, p);
        break;
    // Takes Cancel, and would treat a kind that is not a touch the same way.
    default:
        d.touchCancelled(id, p);
        break;
    }
}

void Session::resize(engine::Size framePixels) {
    // Before launch there is no layout to redo; launch sets its own frame size.
    if (app_) {
        engine::SceneRunner::instance().resizeFrame(framePixels);
    }
}

void Session::focus(bool hasFocus) {
    host::HostActivity::windowFocusChanged(hasFocus);
}

void Session::background(bool entering) {
    // Without an app the flag stays as it was, so a report before launch is not remembered.
    if (entering == inBackground_ || !app_) {
        return;
    }
    inBackground_ = entering;
    if (entering) {
        app_->applicationDidEnterBackground();
    } else {
        app_->applicationWillEnterForeground();
    }
}

void Session::close() {
    if (app_) {
        app_->applicationWillTerminate();
    }
}

void Session::loseContext() {
    engine::SceneRunner::instance().loseGraphicsContext();
}

bool Session::screenshot(const std::string& path) {
    engine::Ptr<engine::Image> frame = engine::SceneRunner::instance().captureFrame();
    if (!frame) {
        engine::log("screenshot: no frame to write to %s", path.c_str());
        return false;
    }
    return frame->saveToFile(path, false);
}

bool Session::dumpScene(const std::string& path) {
    return SceneDumper::writeToFile(engine::SceneRunner::instance().getRunningScene(), path);
}

bool Session::writeOutputs() {
    bool ok = true;
    if (!options_.screenshotPath.empty()) {
        // The call stands before "&& ok" so that it runs regardless; in the next block this lets
        // the scene dump be written even after a failed screenshot.
        ok = screenshot(options_.screenshotPath) && ok;
    }
    if (!options_.dumpScenePath.empty()) {
        ok = dumpScene(options_.dumpScenePath) && ok;
    }
    return ok;
}

} // namespace desktop
