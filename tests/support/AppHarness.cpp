/*
 * Resets the engine's process-wide state, sets paths, language and frame size, then launches the
 * application and runs one frame. Tests afterwards send touches to the shared runner and step its
 * clock in fixed frames. The beforeLaunch hook runs once the settings are in place but before the
 * application is made.
 */
#include "support/AppHarness.h"

#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/runner/ProcessState.h"

#include <cmath>
#include <cstdlib>

namespace test {

AppHarness::AppHarness(HarnessOptions options) {
    engine::resetProcessState();
    if (options.writableDir.empty()) {
        tempDir_.emplace();
        writableDir_ = tempDir_->path();
    } else {
        writableDir_ = options.writableDir;
    }
    auto& files = engine::FileUtils::getInstance();
    files.setWritablePath(writableDir_);
    std::string resources = options.resourceRoot;
    if (resources.empty()) {
        const char* env = std::getenv("TABRIO_RESOURCES");
        resources = env ? env : "";
    }
    // With neither the option nor the variable, the root stays as the reset left it.
    if (!resources.empty()) {
        files.setResourceRoot(resources);
    }
    engine::Device::setLanguageOverride(options.language);
    runner().setFrameSize(options.frameSize);

    if (options.beforeLaunch) {
        options.beforeLaunch();
    }
    app_ = options.makeApplication();
    app_->initGLContextAttrs();
    app_->applicationDidFinishLaunching();
    frames(1);
}

AppHarness::~AppHarness() {
    // The application goes first, while the engine state it was using still stands.
    app_.reset();
    engine::resetProcessState();
}

engine::Vec2 AppHarness::toScreen(float x, float y) const {
    return engine::Vec2(x, y) + engine::SceneRunner::instance().getVisibleOrigin();
}

void AppHarness::down(int id, float x, float y) {
    runner().getEventDispatcher().touchBegan(id, toScreen(x, y));
}
void AppHarness::move(int id, float x, float y) {
    runner().getEventDispatcher().touchMoved(id, toScreen(x, y));
}
void AppHarness::up(int id, float x, float y) {
    runner().getEventDispatcher().touchEnded(id, toScreen(x, y));
}
void AppHarness::cancel(int id, float x, float y) {
    runner().getEventDispatcher().touchCancelled(id, toScreen(x, y));
}

void AppHarness::frames(int n) {
    for (int i = 0; i < n; ++i) {
        runner().tick(1.0f / 60);
        runner().drawFrame();
    }
}

void AppHarness::seconds(double s) {
    // The small subtraction keeps a product that rounding left just above a whole number from
    // costing an extra frame: 0.5 gives 30 frames, 0.51 gives 31.
    frames(static_cast<int>(std::ceil(s * 60 - 1e-9)));
}

} // namespace test
