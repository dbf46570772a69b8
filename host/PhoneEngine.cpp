/*
 * Drives the app through the life of a phone's surface with four flags, which the calls below set
 * and test. start() points the engine's files, language and hooks at the host. The first valid
 * surface size leads to launch(), and only a launch the app reports as successful opens the way
 * for touches and frames. Pausing and losing the surface are tracked apart, so either one stops
 * drawing by itself. readFrame() copies the picture out for callers that draw it themselves.
 */
#include "host/PhoneEngine.h"

#include "engine/platform/Device.h"
#include "engine/platform/DirectoryResourceReader.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/ZipResourceReader.h"
#include "engine/runner/SceneRunner.h"

#include <cmath>
#include <sys/stat.h>

namespace host {
namespace {

// An empty `reader` means that opening failed; `root` has a meaning only beside a reader.
struct Resources {
    std::shared_ptr<engine::ResourceReader> reader;
    std::string root;
};

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A directory, an archive, or "archive!/folder"; empty reader, with a log line, when
// nothing can be read there.
Resources openAssetSource(const std::string& source) {
    // The first "!/" splits the source: "/data/base.apk!/assets" gives the archive
    // "/data/base.apk" and the folder "assets". Without it the whole text is the archive and the
    // folder is empty.
    size_t bang = source.find("!/");
    std::string archive = bang == std::string::npos ? source : source.substr(0, bang);
    std::string folder = bang == std::string::npos ? "" : source.substr(bang + 2);
    if (!engine::FileUtils::isAbsolutePath(archive)) {
        engine::log("Asset source \"%s\" is not an absolute path", source.c_str());
        return {};
    }
    if (bang == std::string::npos && isDirectory(source)) {
        return {std::make_shared<engine::DirectoryResourceReader>(), source};
    }
    std::shared_ptr<engine::ZipResourceReader> zip = engine::ZipResourceReader::open(archive);
    if (!zip) {
        return {};
    }
    // The folder is appended even when empty, so the root of a plain archive ends in "/".
    return {zip, zip->archivePath() + "/" + folder};
}

std::string languageCode(const std::string& language) {
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    // Only the first two characters are tested, as ASCII letters: "fr-CA" passes and is returned
    // whole, while "" and "1x" give "en".
    if (language.size() >= 2 && letter(language[0]) && letter(language[1])) {
        return language;
    }
    engine::log("Device language \"%s\" is not a language code; using en", language.c_str());
    return "en";
}

} // namespace

PhoneEngine& PhoneEngine::instance() {
    static PhoneEngine engine;
    return engine;
}

void PhoneEngine::setApplication(std::unique_ptr<engine::Application> app) {
    app_ = std::move(app);
    launched_ = false;
}

bool PhoneEngine::start(const PhoneStart& start, std::shared_ptr<HostBackend> engineSide) {
    // The hooks hold their own share of the host, which keeps it alive as long as they are
    // installed. Without a host, hooks from an earlier start stay in place.
    if (engineSide) {
        // Installed first, so that the reasons for a refusal below reach the host's logger.
        engine::setLogHook([engineSide](const std::string& line) {
            engineSide->callVoid({kLogMethod, kLogDescriptor, {line}});
        });
        engine::Device::setOpenURLHandler([engineSide](const std::string& url) {
            return engineSide->callBool({kOpenURLMethod, kOpenURLDescriptor, {url}});
        });
    }
    if (!engine::FileUtils::isAbsolutePath(start.filesDir)) {
        engine::log("Files folder \"%s\" is not an absolute path", start.filesDir.c_str());
        return false;
    }
    Resources resources = openAssetSource(start.assetSource);
    if (!resources.reader) {
        return false;
    }
    auto& files = engine::FileUtils::getInstance();
    files.setResourceReader(resources.reader);
    files.setResourceRoot(resources.root);
    files.setWritablePath(start.filesDir);
    engine::Device::setLanguageOverride(languageCode(start.language));
    return true;
}

void PhoneEngine::surfaceCreated() {
    // hadSurface_ survives surfaceLost(), which is how a second surface is told from the first.
    if (hadSurface_ && launched_) {
        engine::SceneRunner::instance().loseGraphicsContext();
    }
    hasSurface_ = hadSurface_ = true;
}

void PhoneEngine::surfaceChanged(int width, int height) {
    if (width <= 0 || height <= 0) {
        engine::log("Surface size %dx%d ignored", width, height);
        return;
    }
    // The size is set before launching, so that the app can lay itself out in it. If the app
    // refuses to launch, the next valid size tries again.
    engine::SceneRunner::instance().setFrameSize(
        {static_cast<float>(width), static_cast<float>(height)});
    if (!launched_) {
        launch();
    }
}

void PhoneEngine::launch() {
    if (!app_) {
        engine::log("No application to launch");
        return;
    }
    app_->initGLContextAttrs();
    launched_ = app_->applicationDidFinishLaunching();
    // pause() could not tell an app that was not launched yet, so it is told here; the later
    // resume() then has its counterpart.
    if (launched_ && paused_) {
        app_->applicationDidEnterBackground();
    }
}

void PhoneEngine::surfaceLost() {
    hasSurface_ = false;
    if (launched_) {
        // The view the fingers were on is gone: the host will not report their ends, and
        // a line left open would be wiped when the next surface repairs the board.
        engine::SceneRunner::instance().getEventDispatcher().cancelAllTouches();
    }
}

bool PhoneEngine::drawFrame(float seconds) {
    if (!launched_ || !hasSurface_ || paused_) {
        return false;
    }
    auto& runner = engine::SceneRunner::instance();
    // A step that is negative, NaN or infinite becomes 0, so the timers do not jump. The tick
    // comes before isAnimating() is asked, and runs whatever the answer.
    runner.tick(std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f);
    return runner.isAnimating() && runner.drawFrame();
}

void PhoneEngine::touch(TouchPhase phase, int id, float x, float y) {
    if (!launched_) {
        return;
    }
    auto& runner = engine::SceneRunner::instance();
    engine::Vec2 point = runner.convertFramePixelToPoint({x, y});
    auto& dispatcher = runner.getEventDispatcher();
    switch (phase) {
    case TouchPhase::Down:
        dispatcher.touchBegan(id, point);
        break;
    case TouchPhase::Move:
        dispatcher.touchMoved(id, point);
        break;
    case TouchPhase::Up:
        dispatcher.touchEnded(id, point);
        break;
    case TouchPhase::Cancel:
        dispatcher.touchCancelled(id, point);
        break;
    }
}

void PhoneEngine::pause() {
    if (paused_) {
        return;
    }
    paused_ = true;
    if (launched_) {
        app_->applicationDidEnterBackground();
    }
}

void PhoneEngine::resume() {
    if (!paused_) {
        return;
    }
    paused_ = false;
    if (launched_) {
        app_->applicationWillEnterForeground();
    }
}

bool PhoneEngine::readFrame(uint32_t* argb, size_t count) const {
    engine::SceneRunner* runner = engine::SceneRunner::existingInstance();
    if (!launched_ || !runner || !argb) {
        return false;
    }
    engine::Ptr<engine::Image> frame = runner->captureFrame();
    // The size is checked before anything is written, so a mismatch leaves the caller's buffer
    // untouched. The cast makes the product a size_t, not an int.
    if (!frame || count != static_cast<size_t>(frame->getWidth()) * frame->getHeight()) {
        return false;
    }
    const uint8_t* p = frame->getData();
    for (size_t i = 0; i < count; ++i, p += 4) {
        // The bytes come in the order red, green, blue, alpha: 11 22 33 FF becomes 0xFF112233. The
        // casts keep the shift by 24 out of signed int.
        argb[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    return true;
}

void PhoneEngine::reset() {
    // The hooks and the FileUtils settings made by start() are not undone here.
    app_.reset();
    launched_ = hasSurface_ = hadSurface_ = paused_ = false;
}

} // namespace host
